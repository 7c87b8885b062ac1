#include "core/pictures/png_picture.h"

#include <string>

#include "core/error.h"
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
            for (int c = 0; c < 3; ++c) dst[3 * x + c] = static_cast<uint8_t>((src[4 * x + c] * a + bg[c] * (255 - a) + 127) / 255);
        }
    }
    return out;
}

}  // namespace

std::optional<Bitmap> pngToBitmap(std::span<const uint8_t> bytes) {
    PngInfo info;
    auto decoded = decodePng(bytes, &info);
    if (!decoded || decoded->pixelFormat() != PixelFormat::pf32bit) return std::nullopt;
    if (hasAlphaChannel(info)) return decoded;
    return overBackground(*decoded);
}

void PngToBitmap(const std::filesystem::path& pngPath, const std::filesystem::path& bitmapPath) {
    const auto bytes = readFileBytes(pngPath);
    if (!bytes) throw Error("Can not open file " + pngPath.string());
    const auto picture = pngToBitmap(*bytes);
    if (!picture) throw Error("PNG picture is not valid: " + pngPath.string());
    saveBitmapFile(*picture, bitmapPath);
}

Bitmap iconToRgba(const IconHandle& icon, int bitCount) {
    if (!icon.valid() || icon.color.width() != icon.width || icon.color.height() != icon.height) return {};
    Bitmap out(icon.width, icon.height, PixelFormat::pf32bit);
    // A PNG image decodes to 32 bits with its alpha whatever depth its file states.
    const bool keepAlpha = bitCount == 32 || icon.bitCount == 32;
    for (int y = 0; y < icon.height; ++y) {
        uint8_t* dst = out.scanLine(y);
        for (int x = 0; x < icon.width; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(icon.width) + static_cast<size_t>(x);
            const bool transparent = i < icon.mask.size() && icon.mask[i];
            RgbQuad q{0, 0, 0, 0};
            if (!transparent) {
                q = icon.color.pixelQuad(x, y);
                if (!keepAlpha) q.reserved = 255;
            }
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

void IconToPng(const IconHandle& icon, int bitCount, const std::filesystem::path& pngPath) {
    const std::vector<uint8_t> png = iconToPngBytes(icon, bitCount);
    if (png.empty()) throw Error("The icon can not be written as PNG");
    std::string why;
    if (!writeFileAtomic(pngPath, png, &why)) throw Error("Can not write file " + pngPath.string() + ": " + why);
}

}  // namespace gs
