/*
 * Works out, without any window, where the GIF picker's strip of stacked frames stands in its box,
 * which frame a strip row falls in and which frames a scroll position shows. It also draws a frame
 * over a background using straight alpha, and builds the file names and notices for saving frames.
 * Heights are worked in 64 bits, so h x frames cannot overflow an int. placeStrip, frameAt and
 * framesInView share one band rule: frame i covers rows h x i up to h x (i + 1). The notices read
 * the end state of GifFrames to tell when a frame or pixel limit cut the file short.
 */
#include "core/gifpicker/frame_strip.h"

#include <algorithm>
#include <filesystem>

namespace gs::gifpicker {

StripPlacement placeStrip(int w, int h, int frames, int boxWidth, int boxHeight) {
    StripPlacement p;
    p.width = std::max(0, w);
    p.height = int64_t{std::max(0, h)} * std::max(0, frames);
    // Centring needs 4 pixels to spare. In a box 200 wide, a strip 100 wide gets left = 50 (100 <
    // 196), while a strip 197 wide stays at 0.
    if (p.width < boxWidth - 4) p.left = static_cast<int>((boxWidth - p.width) / 2);
    if (p.height < boxHeight - 4) p.top = static_cast<int>((boxHeight - p.height) / 2);
    return p;
}

int frameAt(int64_t y, int h, int frames) {
    if (h < 1 || frames < 1) return -1;
    const int64_t i = y / h;  // truncating toward zero, as the strip's rows are never far above 0
    return static_cast<int>(std::clamp<int64_t>(i, 0, frames - 1));
}

FrameRange framesInView(int64_t viewTop, int64_t viewHeight, int64_t stripTop, int h, int frames) {
    if (h < 1 || frames < 1 || viewHeight <= 0) return {};
    const int64_t top = viewTop - stripTop, bottom = top + viewHeight;  // strip rows [top, bottom)
    const int64_t stripHeight = int64_t{h} * frames;
    if (bottom <= 0 || top >= stripHeight) return {};
    // first is the band holding the top visible row. last rounds the clipped bottom up, so a
    // partly visible band is still drawn. With h = 10, frames = 5 and rows [15, 35), first = 1 and
    // last = (35 + 9) / 10 = 4, giving frames 1 to 3.
    const int64_t first = std::max<int64_t>(0, top) / h;
    const int64_t last = (std::min(bottom, stripHeight) + h - 1) / h;
    return {static_cast<int>(first), static_cast<int>(last)};
}

Origin centredIn(int boxWidth, int boxHeight, int w, int h) {
    return {static_cast<int>((int64_t{boxWidth} - w) / 2), static_cast<int>((int64_t{boxHeight} - h) / 2)};
}

void drawOver(Bitmap& dst, int x, int y, const Bitmap& src) {
    if (dst.empty() || src.empty()) return;
    const int64_t x0 = std::max<int64_t>(0, x), y0 = std::max<int64_t>(0, y);
    const int64_t x1 = std::min<int64_t>(dst.width(), int64_t{x} + src.width());
    const int64_t y1 = std::min<int64_t>(dst.height(), int64_t{y} + src.height());
    const bool alpha = src.pixelFormat() == PixelFormat::pf32bit;
    for (int64_t dy = y0; dy < y1; ++dy)
        for (int64_t dx = x0; dx < x1; ++dx) {
            const int px = static_cast<int>(dx), py = static_cast<int>(dy);
            const RgbQuad s = src.pixelQuad(static_cast<int>(dx - x), static_cast<int>(dy - y));
            // Pictures that are not 32-bit count as fully opaque. A pixel with zero alpha leaves
            // dst as it was.
            const unsigned a = alpha ? s.reserved : 255;
            if (a == 0) continue;
            RgbQuad d = dst.pixelQuad(px, py);
            const auto mix = [a](unsigned over, unsigned under) {
                // Adding 127 rounds to the nearest value. With a = 128, over = 255 and under = 0,
                // the result is (32640 + 127) / 255 = 128.
                return static_cast<uint8_t>((over * a + under * (255 - a) + 127) / 255);
            };
            // dst's own alpha byte is put back unchanged, so blending alters only its colour.
            const uint8_t keepAlpha = d.reserved;
            d = {mix(s.b, d.b), mix(s.g, d.g), mix(s.r, d.r), keepAlpha};
            dst.setPixelQuad(px, py, d);
        }
}

std::string frameBaseName(const std::string& chosen) {
    // replace_extension() with no argument drops the extension, so "dir/anim.gif" becomes
    // "dir/anim".
    return std::filesystem::path(chosen).replace_extension().string();
}

std::string frameFileName(const std::string& base, int index) { return base + std::to_string(index) + ".bmp"; }

std::string framesSavedMessage(const std::string& base) {
    return "Gif frames has been saved as:\n" + base + "0.bmp\n" + base + "1.bmp\n...\n...\nand so on.";
}

namespace {

bool limited(const GifFrames& gif) { return gif.end == GifEnd::tooManyFrames || gif.end == GifEnd::tooManyPixels; }

// Why the frames end where they do, when a limit ended them.
std::string limitReason(const GifFrames& gif) {
    if (gif.end == GifEnd::tooManyFrames)
        return "a GIF picture is read up to " + std::to_string(gif.limits.maxFrames) +
               (gif.limits.maxFrames == 1 ? " frame." : " frames.");
    const uint64_t pixels = gif.limits.maxDecodedPixels;
    // The limit is given in Mpixels only when it is a whole number of 2^20. For example, 16777216
    // reads "16 Mpixels", while 1000000 reads "1000000 pixels".
    const bool mega = pixels >= (1u << 20) && pixels % (1u << 20) == 0;
    return "a GIF picture is read up to " + std::to_string(mega ? pixels >> 20 : pixels) +
           (mega ? " Mpixels" : " pixels") + " decoded.";
}

}  // namespace

std::string framesSavedMessage(const std::string& base, int saved, const GifFrames& gif) {
    // With fewer than two frames saved, the text starts empty and the limit sentence, if any,
    // comes without the blank line in front of it.
    std::string text = saved >= 2 ? framesSavedMessage(base) : std::string();
    if (limited(gif))
        text += (text.empty() ? "" : "\n\n") + std::to_string(saved) + " of the file's " +
                std::to_string(gif.imagesInFile) + (saved == 1 ? " frames was saved: " : " frames were saved: ") +
                limitReason(gif);
    return text;
}

std::string framesShownNote(const GifFrames& gif) {
    if (!limited(gif)) return {};
    return "Showing the first " + std::to_string(gif.frameCount()) + " of the file's " +
           std::to_string(gif.imagesInFile) + " frames: " + limitReason(gif);
}

}  // namespace gs::gifpicker
