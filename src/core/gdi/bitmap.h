#pragma once
// Bitmap: the picture type of the whole program, after the form library's TBitmap.
//
// Pixels are held as device-independent rows, top row first, each row padded to a
// multiple of 4 bytes at the format's storage depth. 24-bit pixels are blue, green,
// red; 32-bit pixels blue, green, red, alpha (straight, 255 opaque); 16-bit pixels
// 5-6-5 and 15-bit 5-5-5 little-endian words; 1/4/8-bit pixels index the palette,
// the most significant bits of a byte being the leftmost pixel.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/gdi/colors.h"

namespace gs {

enum class PixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

// Bits per pixel in memory. pfDevice and pfCustom are held as 32-bit pixels.
int storageBits(PixelFormat pf);
// The bit count a pixel format shows as: pfDevice, pf15bit and pfCustom count as 24.
int bitCountOf(PixelFormat pf);
// The pixel format of a bit count: 1, 4, 8, 16, 24, 32; anything else is pfDevice.
PixelFormat pixelFormatOfBitCount(int bits);
// Row size of a DIB: ((width x bits + 31) div 32) x 4, in 64 bits so no product overflows.
constexpr uint64_t dibRowBytes(uint64_t width, uint64_t bits) { return ((width * bits + 31) / 32) * 4; }

class Bitmap {
public:
    Bitmap() = default;  // empty, pfDevice
    // A black bitmap. Paletted formats start with their standard table: black and
    // white at 1 bit, standardPalette16() at 4 bits, and at 8 bits the grey ramp
    // (entry i = grey i), as setPixelFormat gives an all-black picture. A size over
    // the limits of limits.h throws gs::Error; negative sizes count as 0.
    Bitmap(int width, int height, PixelFormat pf = PixelFormat::pf24bit);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    PixelFormat pixelFormat() const { return format_; }
    int bitsPerPixel() const { return storageBits(format_); }
    size_t rowBytes() const { return rowBytes_; }

    // New size; the pixels that stay inside keep their place, new pixels are black
    // (alpha 0 at 32 bits).
    void setSize(int width, int height);
    // A change of pixel format that keeps the picture as well as the new depth can:
    // 24 <-> 32 keeps every colour (24 -> 32 gives alpha 0, 32 -> 24 drops alpha);
    // to 16 or 15 bits truncates each channel; to 1/4/8 bits maps each pixel to the
    // nearest entry of the format's standard table (colors.h), except that a picture
    // whose pixels are all grey goes to 8 bits with a grey ramp, so a mask keeps its
    // grey values exactly. Paletted -> deeper resolves the palette.
    void setPixelFormat(PixelFormat pf);

    // The colour table of a 1/4/8-bit bitmap (2, 16 or 256 entries); empty otherwise.
    std::vector<RgbQuad>& palette() { return palette_; }
    const std::vector<RgbQuad>& palette() const { return palette_; }

    uint8_t* scanLine(int y) { return bits_.data() + static_cast<size_t>(y) * rowBytes_; }
    const uint8_t* scanLine(int y) const { return bits_.data() + static_cast<size_t>(y) * rowBytes_; }
    std::span<uint8_t> bits() { return bits_; }
    std::span<const uint8_t> bits() const { return bits_; }

    // The colour at (x, y) as 0x00BBGGRR with palettes resolved; kNoColor outside.
    TColor pixel(int x, int y) const;
    // Sets (x, y) to a colour; outside is ignored. Paletted formats take the nearest
    // entry; at 32 bits the alpha becomes 255.
    void setPixel(int x, int y, TColor color);
    // The pixel as B, G, R, A (A = 255 below 32 bits).
    RgbQuad pixelQuad(int x, int y) const;
    void setPixelQuad(int x, int y, RgbQuad q);
    // Row y as width() quads, as pixelQuad gives them, into `out`; y must be inside.
    void rowQuads(int y, RgbQuad* out) const;

    // Every pixel to one colour (alpha 255 at 32 bits).
    void fill(TColor color);

    friend bool operator==(const Bitmap&, const Bitmap&) = default;

private:
    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::pfDevice;
    size_t rowBytes_ = 0;
    std::vector<uint8_t> bits_;
    std::vector<RgbQuad> palette_;
};

// True when `bmp` is 32-bit and some alpha byte is not 0.
bool hasAnyAlpha(const Bitmap& bmp);
// A 32-bit copy of any bitmap. Only a pf32bit source brings its alpha; the others get
// alpha 0, as a picture converted to the screen's 32-bit format does.
Bitmap toColor32(const Bitmap& src);

}  // namespace gs
