/*
 * Turns pictures into the work bitmap the editor wizard opens, gives a 32-bit colour image its
 * alpha from its mask, and exports an icon either drawn over a background colour or as a PNG
 * picture with alpha.
 */
#include "core/iconfile/import_export.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/editor/mask.h"
#include "core/editor/resample.h"
#include "core/file_io.h"
#include "core/gdi/canvas.h"
#include "core/limits.h"
#include "core/pictures/png_codec.h"

namespace gs {

// A negative side gives 0 and a larger one gives kMaxIconSide.
int workBitmapSide(int side) { return std::clamp(side, 0, limits::kMaxIconSide); }

Bitmap prepareWorkBitmap(const Bitmap& source) {
    if (source.empty()) return {};
    const int sw = source.width(), sh = source.height();
    const int dw = workBitmapSide(sw), dh = workBitmapSide(sh);
    const bool sourceHasAlpha = hasRealAlpha(source);
    Bitmap d;
    if (sourceHasAlpha) {
        // Averaged weighted by alpha: clear pixels lend the soft edges no colour.
        d = resample(source, dw, dh, ResampleMode::AverageByAlpha);
    } else {
        d = Bitmap(dw, dh, PixelFormat::pf32bit);
        Canvas(d).StretchDraw(TRect{0, 0, dw, dh}, source, StretchMode::Halftone);
    }
    // Source column for each destination column, computed once; 64-bit multiplication keeps sw x x
    // from overflowing. For example, sw 512, dw 256, x 3 gives column 6.
    std::vector<int> columns(static_cast<size_t>(dw));
    for (int x = 0; x < dw; ++x) columns[static_cast<size_t>(x)] = static_cast<int>(static_cast<int64_t>(sw) * x / dw);
    for (int y = 0; y < dh; ++y) {
        uint8_t* row = d.scanLine(y);
        const int sy = static_cast<int>(static_cast<int64_t>(sh) * y / dh);
        const uint8_t* srow = source.scanLine(sy);
        for (int x = 0; x < dw; ++x)
            row[4 * x + 3] = sourceHasAlpha ? srow[4 * columns[static_cast<size_t>(x)] + 3] : 0;
    }
    return d;
}

bool alphaFromMaskUnlessClear(Bitmap& color, const Bitmap& mask) {
    if (color.pixelFormat() != PixelFormat::pf32bit) return false;
    // Scans the whole image before writing anything, so a false return leaves color untouched.
    for (int y = 0; y < color.height(); ++y) {
        const uint8_t* row = color.scanLine(y);
        for (int x = 0; x < color.width(); ++x)
            if (row[4 * x + 3] == 0) return false;
    }
    for (int y = 0; y < color.height(); ++y) {
        uint8_t* row = color.scanLine(y);
        for (int x = 0; x < color.width(); ++x) {
            const bool inside = x < mask.width() && y < mask.height();
            // The mask's red channel is its 8-bit value: 255 (clear) gives alpha 0, and 0 gives
            // 255.
            row[4 * x + 3] = static_cast<uint8_t>(255 - (inside ? mask.pixelQuad(x, y).r : 0));
        }
    }
    return true;
}

Result<Bitmap> iconOverBackground(const IconHandle& icon, int width, int height, TColor background) {
    if (!icon.valid()) return Failure(Fault::CannotDraw, Format::Icon);
    // Checked before the bitmap is allocated, so an oversized request allocates nothing.
    if (width <= 0 || height <= 0 || width > limits::kMaxIconSide || height > limits::kMaxIconSide)
        return Failure(Fault::NotValid, Format::Bitmap);
    Bitmap picture(width, height, PixelFormat::pf24bit);
    picture.fill(background);
    drawIconEx(picture, 0, 0, icon, width, height);
    return picture;
}

Bitmap iconToRgba(const IconHandle& icon, int bitCount) {
    // The colour bitmap must match the icon's stated size, because pixels are read by those
    // bounds.
    if (!icon.valid() || icon.color.width() != icon.width || icon.color.height() != icon.height) return {};
    Bitmap out(icon.width, icon.height, PixelFormat::pf32bit);
    // A PNG image decodes to 32 bits with its alpha whatever depth its file states.
    const bool keepAlpha = bitCount == 32 || icon.bitCount == 32;
    for (int y = 0; y < icon.height; ++y) {
        uint8_t* dst = out.scanLine(y);
        for (int x = 0; x < icon.width; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(icon.width) + static_cast<size_t>(x);
            // The mask is row-major; pixels beyond a short mask count as not transparent.
            const bool transparent = i < icon.mask.size() && icon.mask[i];
            RgbQuad q{0, 0, 0, 0};
            if (!transparent) {
                q = icon.color.pixelQuad(x, y);
                if (!keepAlpha) q.reserved = 255;
            }
            // Bytes are written in blue, green, red, alpha order, and transparent pixels are all
            // 0.
            dst[4 * x] = q.b;
            dst[4 * x + 1] = q.g;
            dst[4 * x + 2] = q.r;
            dst[4 * x + 3] = q.reserved;
        }
    }
    return out;
}

std::vector<uint8_t> iconToPngBytes(const IconHandle& icon, int bitCount) {
    const Bitmap rgba = iconToRgba(icon, bitCount);
    if (rgba.empty()) return {};
    return encodePng(rgba);
}

Status IconToPng(const IconHandle& icon, int bitCount, const std::filesystem::path& pngPath) {
    const std::vector<uint8_t> png = iconToPngBytes(icon, bitCount);
    // An empty PNG, from an invalid icon or a failed encode, is reported as CannotEncode before
    // anything is written.
    if (png.empty()) return Failure(Fault::CannotEncode, Format::Png, pngPath);
    if (auto written = writeFileAtomic(pngPath, png); !written)
        return written.failure().because(Fault::CannotWrite, Format::Png, pngPath);
    return {};
}

}  // namespace gs
