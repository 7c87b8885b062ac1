/*
 * Turns PNG data into the bitmap import uses. decodePng gives 32-bit straight-alpha pixels; these
 * are kept as they are for colour types with an alpha channel and otherwise flattened onto
 * kPngBackground. PngToBitmap wraps file reading and writing around that.
 */
#include "core/pictures/png_picture.h"

#include <string>

#include "core/file_io.h"
#include "core/gdi/bitmap_file.h"
#include "core/pictures/png_codec.h"

namespace gs {

namespace {

bool hasAlphaChannel(const PngInfo& info) { return info.colorType == 4 || info.colorType == 6; }

// The decoded picture drawn over the background: binary transparency keeps the
// background, partial transparency blends with it.
Bitmap overBackground(const Bitmap& rgba) {
    const int w = rgba.width(), h = rgba.height();
    Bitmap out(w, h, PixelFormat::pf24bit);
    const int bg[3] = {GetBValue(kPngBackground), GetGValue(kPngBackground), GetRValue(kPngBackground)};
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = rgba.scanLine(y);
        uint8_t* dst = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const int a = src[4 * x + 3];
            // A rounded blend per channel: with a = 128, source 0 and background 255, (0 + 255 *
            // 127 + 127) / 255 = 127. Opaque pixels (a = 255) come out unchanged.
            for (int c = 0; c < 3; ++c) dst[3 * x + c] = static_cast<uint8_t>((src[4 * x + c] * a + bg[c] * (255 - a) + 127) / 255);
        }
    }
    return out;
}

}  // namespace

Result<Bitmap> decodePngPicture(std::span<const uint8_t> bytes) {
    PngInfo info;
    auto decoded = decodePng(bytes, &info);
    // Anything but pf32bit is refused, since overBackground reads four bytes a pixel.
    if (!decoded || decoded->pixelFormat() != PixelFormat::pf32bit) return Failure(Fault::NotAPicture, Format::Png);
    if (hasAlphaChannel(info)) return decoded;
    return overBackground(*decoded);
}

Status PngToBitmap(const std::filesystem::path& pngPath, const std::filesystem::path& bitmapPath) {
    const auto bytes = readFileBytes(pngPath);
    if (!bytes) return bytes.failure().as(Fault::CannotOpen, Format::Png, pngPath);
    const auto picture = decodePngPicture(*bytes);
    if (!picture) return picture.failure().as(Fault::NotValid, Format::Png, pngPath);
    return saveBitmapFile(*picture, bitmapPath);
}

}  // namespace gs
