// Which image of a set Windows shows at each size it asks for.
#include <cstdlib>
#include <tuple>

#include "core/gdi/icon_image.h"
#include "core/iconfile/icon_check.h"
#include "core/iconfile/icon_decode.h"

namespace gs {

namespace {

constexpr int kScreenBits = 32;

// The documented rule: a score from the differences in width, height and depth, an
// image smaller than asked costing double and the depth always counting double; the
// lowest score wins, the larger image on a tie, then the first. It reads the directory
// (an entry without a depth counts with its image's).
std::optional<size_t> windowsPick(const std::vector<CheckedImage>& images, int size) {
    std::optional<size_t> best;
    std::tuple<int64_t, int64_t> bestKey{};
    for (size_t i = 0; i < images.size(); ++i) {
        const CheckedImage& image = images[i];
        if (!image.head) continue;
        const int w = image.entryWidth(), h = image.entryHeight();
        const int bits = image.entry.bitCount != 0 ? image.entry.bitCount : image.bitCount();
        const auto cost = [size](int side) { return side < size ? 2 * (size - side) : side - size; };
        const int64_t score = 2 * std::abs(kScreenBits - bits) + cost(w) + cost(h);
        const std::tuple<int64_t, int64_t> key{score, -int64_t{w} * h};
        if (!best || key < bestKey) {
            best = i;
            bestKey = key;
        }
    }
    return best;
}

// Wine's rule: the nearest size (the sum of the differences in width and height), then
// the nearest depth, the first on a tie; sizes and depths from the images' own headers.
// For cursors: the largest image not larger than asked, else the smallest.
std::optional<size_t> winePick(const std::vector<CheckedImage>& images, int size, bool cursor) {
    std::optional<size_t> best;
    std::tuple<int64_t, int64_t> bestKey{};
    for (size_t i = 0; i < images.size(); ++i) {
        const CheckedImage& image = images[i];
        if (!image.head) continue;
        const int64_t w = image.width(), h = image.height();
        std::tuple<int64_t, int64_t> key;
        if (cursor) {
            key = w <= size && h <= size ? std::tuple<int64_t, int64_t>{0, -w * h}
                                         : std::tuple<int64_t, int64_t>{1, w * h};
        } else {
            key = {std::abs(w - size) + std::abs(h - size), std::abs(image.bitCount() - kScreenBits)};
        }
        if (!best || key < bestKey) {
            best = i;
            bestKey = key;
        }
    }
    return best;
}

PickRow pickRow(const std::vector<CheckedImage>& images, bool cursor, int size, int base, int scale) {
    PickRow row;
    row.size = size;
    row.base = base;
    row.scale = scale;
    row.windows = windowsPick(images, size);
    row.wine = winePick(images, size, cursor);
    if (row.windows) row.windowsUpscaled = images[*row.windows].width() < size || images[*row.windows].height() < size;
    if (row.wine) row.wineUpscaled = images[*row.wine].width() < size || images[*row.wine].height() < size;
    return row;
}

}  // namespace

std::vector<PickRow> pickRows(const std::vector<CheckedImage>& images, bool cursor) {
    std::vector<PickRow> rows;
    for (int size : kWindowsAllSizes) rows.push_back(pickRow(images, cursor, size, size, 0));
    for (int base : kScaledBases)
        for (int scale : kScales) rows.push_back(pickRow(images, cursor, base * scale / 100, base, scale));
    return rows;
}

Bitmap drawnIconImage(std::span<const uint8_t> bytes, size_t position, int width, int height, TColor background) {
    constexpr int kLargest = 1024;
    if (width < 1 || height < 1 || width > kLargest || height > kLargest) return {};
    const auto dir = readIconDirectory(bytes, ImageLimit::All);
    if (!dir || position >= dir->entries.size()) return {};
    const auto data = entryImageBytes(bytes, dir->entries[position]);
    const auto icon = data ? decodeIconImage(*data) : std::nullopt;
    if (!icon || !icon->valid()) return {};
    Bitmap drawn(width, height, PixelFormat::pf24bit);
    drawn.fill(background);
    drawIconEx(drawn, 0, 0, *icon, width, height);
    return drawn;
}

}  // namespace gs
