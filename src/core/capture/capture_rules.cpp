#include "core/capture/capture_rules.h"

#include <algorithm>
#include <filesystem>

namespace gs::capture {

namespace {

int clampTo(int64_t v, int64_t lo, int64_t hi) {
    return static_cast<int>(std::min(std::max(v, lo), std::max(lo, hi)));
}

// The picture at 32 bits with every pixel opaque.
Bitmap opaque32(const Bitmap& picture) {
    Bitmap out = picture;
    if (out.pixelFormat() != PixelFormat::pf24bit) out.setPixelFormat(PixelFormat::pf24bit);
    out.setPixelFormat(PixelFormat::pf32bit);
    for (int row = 0; row < out.height(); ++row) {
        uint8_t* p = out.scanLine(row);
        for (int col = 0; col < out.width(); ++col) p[4 * col + 3] = 255;
    }
    return out;
}

}  // namespace

TRect captureFrame(int x, int y, int w, int h) {
    const TRect a = captureArea(x, y, w, h);
    return {a.Left - 1, a.Top - 1, a.Left + w, a.Top + h};
}

TRect captureArea(int x, int y, int w, int h) {
    // Integer division truncates toward zero, as the sizes are never negative.
    const int left = x - w / 2, top = y - h / 2;
    return {left, top, left + w, top + h};
}

Offset panBy(Offset offset, int dx, int dy, int pictureWidth, int pictureHeight, int previewWidth,
             int previewHeight) {
    return {clampTo(int64_t{offset.x} + dx, -int64_t{pictureWidth}, previewWidth),
            clampTo(int64_t{offset.y} + dy, -int64_t{pictureHeight}, previewHeight)};
}

PastedSize sizeForPastedPicture(int width, int height) {
    if (width > kPreviewSide || height > kPreviewSide) return {kLargePasteSide, kLargePasteSide, false};
    return {width, height, width != height};
}

Bitmap composeCapture(const TRect& area, std::span<const ScreenPiece> pieces) {
    Bitmap out(area.width(), area.height(), PixelFormat::pf32bit);
    if (out.empty()) return out;
    out.fill(clRed);
    Canvas canvas(out);
    for (const ScreenPiece& piece : pieces) {
        if (piece.pixels.empty()) continue;
        // Where the piece lands in the picture; pieces far from the area fall outside it.
        const int64_t x = int64_t{piece.bounds.Left} - area.Left, y = int64_t{piece.bounds.Top} - area.Top;
        if (x >= out.width() || y >= out.height() || x + piece.pixels.width() <= 0 ||
            y + piece.pixels.height() <= 0)
            continue;
        // A screen has no transparency: its pixels come out opaque whatever their fourth byte.
        canvas.Draw(static_cast<int>(x), static_cast<int>(y), opaque32(piece.pixels));
    }
    return out;
}

Bitmap previewPicture(const Bitmap& picture, int w, int h, Offset offset, TColor background) {
    Bitmap out(w, h, PixelFormat::pf32bit);
    if (out.empty()) return out;
    out.fill(background);
    if (picture.empty()) return out;
    Canvas canvas(out);
    // A 32-bit picture brings its alpha; anything else is opaque.
    canvas.Draw(offset.x, offset.y, picture.bitsPerPixel() == 32 && picture.pixelFormat() == PixelFormat::pf32bit
                                        ? picture
                                        : opaque32(picture));
    return out;
}

std::string bitmapFileName(const std::string& name) {
    return std::filesystem::path(name).replace_extension(".bmp").string();
}

}  // namespace gs::capture
