// GIF frames composed when they are asked for, from the images kept as palette indices.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/pictures/gif.h"

namespace gs {

namespace {

// A screen is kept on the way after this many screens' worth of pixels drawn or
// cleared, so no frame costs more than that to compose.
constexpr uint64_t kScreensBetweenKeys = 16;

// What stepping over an image costs, in pixels.
uint64_t stepCost(const GifFrames::Image& image) {
    if (image.disposal == GifFrames::Disposal::previous) return 0;
    return static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height);
}

}  // namespace

GifFrames::GifFrames(int w, int h) : width(w), height(h), cached_(w, h, PixelFormat::pf32bit) {}

void GifFrames::drawImage(const Image& image, Bitmap& screen) const {
    const uint8_t* from = image.indices.data();
    for (int y = 0; y < image.height; ++y, from += image.width) {
        uint8_t* to = screen.scanLine(image.top + y) + 4 * static_cast<size_t>(image.left);
        for (int x = 0; x < image.width; ++x, to += 4) {
            const uint8_t index = from[x];
            if (index == image.transparent) continue;
            std::memcpy(to, &image.colors[index], 4);  // blue, green, red, alpha: as the screen holds them
        }
    }
}

void GifFrames::stepOver(int i) const {
    const Image& image = images_[static_cast<size_t>(i)];
    switch (image.disposal) {
        case Disposal::keep:
            drawImage(image, cached_);
            break;
        case Disposal::background:  // drawn, then cleared: the area ends clear
            for (int y = 0; y < image.height; ++y)
                std::memset(cached_.scanLine(image.top + y) + 4 * static_cast<size_t>(image.left), 0,
                            4 * static_cast<size_t>(image.width));
            break;
        case Disposal::previous:  // drawn, then restored: the screen ends as it was
            break;
    }
}

const Bitmap& GifFrames::screenBefore(int i) const {
    // The nearest kept screen at or before i, or the clear screen at the start.
    const auto key = std::upper_bound(keys_.begin(), keys_.end(), i,
                                      [](int at, const Keyframe& k) { return at < k.before; });
    const Keyframe* from = key == keys_.begin() ? nullptr : &*std::prev(key);
    const int start = from ? from->before : 0;
    if (cachedBefore_ > i || cachedBefore_ < start) {
        if (from) {
            cached_ = from->screen;
        } else {
            std::ranges::fill(cached_.bits(), uint8_t{0});
        }
        cachedBefore_ = start;
    }
    for (; cachedBefore_ < i; ++cachedBefore_) stepOver(cachedBefore_);
    return cached_;
}

bool GifFrames::append(Image image) {
    // Drawing indexes the screen by the image's place: it must lie on the screen.
    const bool fits = image.left >= 0 && image.top >= 0 && image.width >= 0 && image.height >= 0 &&
                      image.width <= width - std::min(image.left, width) &&
                      image.height <= height - std::min(image.top, height) &&
                      image.indices.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    if (!fits) return false;
    const int i = frameCount();
    const uint64_t screenPixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    const Bitmap& before = screenBefore(i);
    if (i > 0 && drawnSinceKey_ >= kScreensBetweenKeys * screenPixels) {
        keys_.push_back({i, before});
        drawnSinceKey_ = 0;
    }
    drawnSinceKey_ += stepCost(image);
    images_.push_back(std::move(image));
    return true;
}

Result<Bitmap> GifFrames::frame(int i) const {
    if (i < 0 || i >= frameCount()) return Failure(Fault::NoFrame, Format::Gif).withCount(i);
    Bitmap out = screenBefore(i);
    drawImage(images_[static_cast<size_t>(i)], out);
    return out;
}

uint64_t GifFrames::keptBytes() const {
    uint64_t bytes = cached_.bits().size();
    for (const Image& image : images_) bytes += sizeof(Image) + image.indices.size();
    for (const Keyframe& key : keys_) bytes += sizeof(Keyframe) + key.screen.bits().size();
    return bytes;
}

}  // namespace gs
