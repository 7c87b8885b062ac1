#include "core/iconfile/import_export.h"

#include <algorithm>
#include <cstdint>

#include "core/error.h"
#include "core/gdi/canvas.h"
#include "core/limits.h"

namespace gs {

int workBitmapSide(int side) { return std::clamp(side, 0, limits::kMaxIconSide); }

Bitmap prepareWorkBitmap(const Bitmap& source) {
    if (source.empty()) return {};
    const int sw = source.width(), sh = source.height();
    const int dw = workBitmapSide(sw), dh = workBitmapSide(sh);
    Bitmap d(dw, dh, PixelFormat::pf32bit);
    Canvas(d).StretchDraw(TRect{0, 0, dw, dh}, source, StretchMode::Halftone);
    const bool sourceHasAlpha = source.pixelFormat() == PixelFormat::pf32bit;
    for (int y = 0; y < dh; ++y) {
        uint8_t* row = d.scanLine(y);
        const int sy = static_cast<int>(static_cast<int64_t>(sh) * y / dh);
        const uint8_t* srow = source.scanLine(sy);
        for (int x = 0; x < dw; ++x) {
            const int sx = static_cast<int>(static_cast<int64_t>(sw) * x / dw);
            row[4 * x + 3] = sourceHasAlpha ? srow[4 * sx + 3] : 0;
        }
    }
    return d;
}

bool alphaFromMaskUnlessClear(Bitmap& color, const Bitmap& mask) {
    if (color.pixelFormat() != PixelFormat::pf32bit) return false;
    for (int y = 0; y < color.height(); ++y) {
        const uint8_t* row = color.scanLine(y);
        for (int x = 0; x < color.width(); ++x)
            if (row[4 * x + 3] == 0) return false;
    }
    for (int y = 0; y < color.height(); ++y) {
        uint8_t* row = color.scanLine(y);
        for (int x = 0; x < color.width(); ++x) {
            const bool inside = x < mask.width() && y < mask.height();
            row[4 * x + 3] = static_cast<uint8_t>(255 - (inside ? mask.pixelQuad(x, y).r : 0));
        }
    }
    return true;
}

Bitmap iconOverBackground(const IconHandle& icon, int width, int height, TColor background) {
    if (!icon.valid()) throw Error("The icon cannot be drawn");
    if (width <= 0 || height <= 0 || width > limits::kMaxIconSide || height > limits::kMaxIconSide)
        throw Error("Bitmap image is not valid");
    Bitmap picture(width, height, PixelFormat::pf24bit);
    picture.fill(background);
    drawIconEx(picture, 0, 0, icon, width, height);
    return picture;
}

}  // namespace gs
