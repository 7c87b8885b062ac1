// Bitmap storage, pixel access and pixel-format changes.
#include "core/gdi/bitmap.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/error.h"
#include "core/limits.h"

namespace gs {

// Gives the bits each pixel takes in memory. 15- and 16-bit pixels both use a 16-bit word, and the
// three 32-bit kinds share one layout. The final return covers values outside the enumerators.
int storageBits(PixelFormat pf) {
    switch (pf) {
    case PixelFormat::pf1bit: return 1;
    case PixelFormat::pf4bit: return 4;
    case PixelFormat::pf8bit: return 8;
    case PixelFormat::pf15bit:
    case PixelFormat::pf16bit: return 16;
    case PixelFormat::pf24bit: return 24;
    case PixelFormat::pf32bit:
    case PixelFormat::pfDevice:
    case PixelFormat::pfCustom: return 32;
    }
    return 32;
}

// Unlike storageBits, this reports pf15bit as 24 while pf16bit stays 16. pfDevice and pfCustom
// report 24 although they are stored at 32 bits.
int bitCountOf(PixelFormat pf) {
    switch (pf) {
    case PixelFormat::pf1bit: return 1;
    case PixelFormat::pf4bit: return 4;
    case PixelFormat::pf8bit: return 8;
    case PixelFormat::pf16bit: return 16;
    case PixelFormat::pf32bit: return 32;
    case PixelFormat::pf15bit:
    case PixelFormat::pf24bit:
    case PixelFormat::pfDevice:
    case PixelFormat::pfCustom: return 24;
    }
    return 24;
}

// Undoes bitCountOf for the counts it returns, so 15 is not mapped to pf15bit and gives pfDevice.
PixelFormat pixelFormatOfBitCount(int bits) {
    switch (bits) {
    case 1: return PixelFormat::pf1bit;
    case 4: return PixelFormat::pf4bit;
    case 8: return PixelFormat::pf8bit;
    case 16: return PixelFormat::pf16bit;
    case 24: return PixelFormat::pf24bit;
    case 32: return PixelFormat::pf32bit;
    default: return PixelFormat::pfDevice;
    }
}

namespace {

bool isPaletted(PixelFormat pf) {
    return pf == PixelFormat::pf1bit || pf == PixelFormat::pf4bit || pf == PixelFormat::pf8bit;
}

std::vector<RgbQuad> greyRamp() {
    std::vector<RgbQuad> p(256);
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<uint8_t>(i);
        p[i] = {v, v, v, 0};
    }
    return p;
}

// The table a new or converted bitmap of a paletted format starts with. New 8-bit
// bitmaps are black, hence all grey, and take the grey ramp as a conversion would.
std::vector<RgbQuad> initialPalette(PixelFormat pf) {
    switch (pf) {
    case PixelFormat::pf1bit: return {RgbQuad{0, 0, 0, 0}, RgbQuad{255, 255, 255, 0}};
    case PixelFormat::pf4bit: return {standardPalette16().begin(), standardPalette16().end()};
    case PixelFormat::pf8bit: return greyRamp();
    default: return {};
    }
}

// Zero sides pass without a check because an empty picture allocates nothing. The pixel count is
// multiplied in 64 bits, so it cannot wrap before it is compared with the limit.
void checkSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (width > limits::kMaxPictureSide || height > limits::kMaxPictureSide ||
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > limits::kMaxPicturePixels)
        throw Error("Out of system resources");
}

// Keeps the top 5, 6 and 5 bits of red, green and blue. For example, r 255, g 128, b 0 gives (31
// << 11) | (32 << 5) = 0xFC00.
inline uint16_t pack565(RgbQuad q) {
    return static_cast<uint16_t>(((q.r >> 3) << 11) | ((q.g >> 2) << 5) | (q.b >> 3));
}
inline uint16_t pack555(RgbQuad q) {
    return static_cast<uint16_t>(((q.r >> 3) << 10) | ((q.g >> 3) << 5) | (q.b >> 3));
}
// Widens the value by repeating its top bits in the gap, so 31 becomes 255, 0 stays 0 and 16
// becomes 132.
inline uint8_t expand5(unsigned v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }
inline uint8_t expand6(unsigned v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

// Maps colours into the 256-entry default table: each channel reduced to 5 bits and
// re-centred first, so 32768 possible keys, each looked up once.
class Table8Mapper {
public:
    // The lookup uses the centre of each 8-wide bucket (200 becomes 204). Every colour that shares
    // a key therefore gets the same answer, and the cache can be filled on first use.
    uint8_t map(RgbQuad q) {
        const unsigned key = ((q.r >> 3) << 10) | ((q.g >> 3) << 5) | (q.b >> 3);
        if (!known_[key]) {
            const auto& t = defaultColorTable256();
            cache_[key] = static_cast<uint8_t>(nearestPaletteIndex(t, static_cast<uint8_t>((q.r & 0xF8) | 4),
                                                                   static_cast<uint8_t>((q.g & 0xF8) | 4),
                                                                   static_cast<uint8_t>((q.b & 0xF8) | 4)));
            known_[key] = true;
        }
        return cache_[key];
    }

private:
    std::vector<uint8_t> cache_ = std::vector<uint8_t>(32768);
    // This is kept apart from cache_ because index 0 is a valid answer and cannot mark an empty
    // slot.
    std::vector<bool> known_ = std::vector<bool>(32768);
};

}  // namespace

// palette_ is set before setSize so that the black index for paletted formats can be looked up.
Bitmap::Bitmap(int width, int height, PixelFormat pf) : format_(pf), palette_(initialPalette(pf)) {
    setSize(width, height);
}

void Bitmap::setSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    checkSize(width, height);
    if (width == width_ && height == height_) return;
    // Width 3 at 24 bits gives (72 + 31) / 32 x 4 = 12 bytes per row.
    const size_t newRow = static_cast<size_t>(dibRowBytes(static_cast<uint64_t>(width),
                                                          static_cast<uint64_t>(storageBits(format_))));
    // The buffer is zero-filled, which already makes new direct-colour pixels black with alpha 0
    // and every padding byte zero. An empty picture gets no buffer.
    std::vector<uint8_t> bits(width > 0 && height > 0 ? newRow * static_cast<size_t>(height) : 0);
    const int bpp = storageBits(format_);
    // This is the overlap of the old and new sizes. On a fresh bitmap both are 0, so nothing is
    // copied.
    const int keepW = std::min(width, width_), keepH = std::min(height, height_);
    // Paletted pixels outside the old picture take the entry nearest to black.
    uint8_t blackIndex = 0;
    if (isPaletted(format_) && !palette_.empty())
        blackIndex = static_cast<uint8_t>(nearestPaletteIndex(palette_, 0, 0, 0));
    if (!bits.empty()) {
        for (int y = 0; y < height; ++y) {
            uint8_t* dst = bits.data() + static_cast<size_t>(y) * newRow;
            int from = 0;
            if (y < keepH && keepW > 0) {
                // This reads the old buffer, and bits_ is only replaced at the end, so the copy
                // must finish before the swap.
                const uint8_t* src = scanLine(y);
                // Counts the whole bytes of kept pixels. At 1 bit with keepW 10 this is 1 byte and
                // from becomes 8; byte 1 is then copied whole and its pixels from 10 on are reset
                // below. Direct formats always end on a whole byte.
                const size_t fullBytes = static_cast<size_t>(keepW) * bpp / 8;
                std::memcpy(dst, src, fullBytes);
                from = static_cast<int>(fullBytes * 8 / bpp);
                // A partly kept byte (1 and 4 bits): copy it; the pixels after keepW are set below.
                if (from < keepW) {
                    dst[fullBytes] = src[fullBytes];
                }
            }
            if (isPaletted(format_)) {
                // Rows inside the old height start at keepW and new rows start at 0, so every new
                // paletted pixel gets blackIndex.
                for (int x = (y < keepH ? keepW : 0); x < width; ++x) {
                    switch (bpp) {
                    case 1: dst[x >> 3] = static_cast<uint8_t>((dst[x >> 3] & ~(0x80 >> (x & 7))) |
                                                               ((blackIndex & 1) << (7 - (x & 7))));
                        break;
                    case 4: dst[x >> 1] = (x & 1) ? static_cast<uint8_t>((dst[x >> 1] & 0xF0) | (blackIndex & 0x0F))
                                                  : static_cast<uint8_t>((dst[x >> 1] & 0x0F) | (blackIndex << 4));
                        break;
                    default: dst[x] = blackIndex;
                    }
                }
                // Keep the row padding zero so equal pictures compare equal.
                const size_t used = (static_cast<size_t>(width) * bpp + 7) / 8;
                // At width 10 and 1 bit, usedBits is 2 and the mask 0xC0 clears the six tail bits
                // copied from the old row. 8-bit rows never write past the width, so their padding
                // stays zero.
                if (bpp < 8 && (static_cast<size_t>(width) * bpp) % 8 != 0) {
                    const int usedBits = static_cast<int>((static_cast<size_t>(width) * bpp) % 8);
                    dst[used - 1] &= static_cast<uint8_t>(0xFF << (8 - usedBits));
                }
            }
        }
    }
    width_ = width;
    height_ = height;
    rowBytes_ = newRow;
    bits_ = std::move(bits);
}

// Coordinates outside the picture give all zeros, which is transparent black at 32 bits. Resolved
// palette colours, and direct pixels below 32 bits, are opaque.
RgbQuad Bitmap::pixelQuad(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const uint8_t* row = scanLine(y);
    auto fromIndex = [this](unsigned i) {
        // An index past a short table reads as opaque black instead of reading out of bounds.
        if (i >= palette_.size()) return RgbQuad{0, 0, 0, 255};
        RgbQuad q = palette_[i];
        q.reserved = 255;
        return q;
    };
    switch (format_) {
    // Pixel x sits at bit 7 - (x & 7) of byte x >> 3, so x 10 is byte 1 with mask 0x20. At 4 bits
    // an even x is the high nibble.
    case PixelFormat::pf1bit: return fromIndex((row[x >> 3] >> (7 - (x & 7))) & 1);
    case PixelFormat::pf4bit: return fromIndex((x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4));
    case PixelFormat::pf8bit: return fromIndex(row[x]);
    case PixelFormat::pf15bit: {
        // The 5-5-5 word holds blue in bits 0-4, green in 5-9 and red in 10-14; bit 15 is ignored.
        const unsigned w = row[2 * x] | (row[2 * x + 1] << 8);
        return {expand5(w & 31), expand5((w >> 5) & 31), expand5((w >> 10) & 31), 255};
    }
    case PixelFormat::pf16bit: {
        const unsigned w = row[2 * x] | (row[2 * x + 1] << 8);
        return {expand5(w & 31), expand6((w >> 5) & 63), expand5((w >> 11) & 31), 255};
    }
    case PixelFormat::pf24bit: return {row[3 * x], row[3 * x + 1], row[3 * x + 2], 255};
    default: return {row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
    }
}

// The fast paths for 24, 32 and 8 bits give the same quads as pixelQuad; other formats go through
// it one pixel at a time. A row outside the picture leaves `out` untouched.
void Bitmap::rowQuads(int y, RgbQuad* out) const {
    if (y < 0 || y >= height_) return;
    const uint8_t* row = scanLine(y);
    switch (format_) {
    case PixelFormat::pf24bit:
        for (int x = 0; x < width_; ++x, row += 3) out[x] = RgbQuad{row[0], row[1], row[2], 255};
        return;
    case PixelFormat::pf32bit:
    case PixelFormat::pfDevice:
    case PixelFormat::pfCustom:
        for (int x = 0; x < width_; ++x, row += 4) out[x] = RgbQuad{row[0], row[1], row[2], row[3]};
        return;
    case PixelFormat::pf8bit:
        for (int x = 0; x < width_; ++x) {
            out[x] = row[x] < palette_.size() ? palette_[row[x]] : RgbQuad{};
            out[x].reserved = 255;
        }
        return;
    default:
        for (int x = 0; x < width_; ++x) out[x] = pixelQuad(x, y);
    }
}

// The bounds are checked here as well because pixelQuad answers black outside the picture, not
// kNoColor. Alpha is dropped.
TColor Bitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kNoColor;
    const RgbQuad q = pixelQuad(x, y);
    return RGB(q.r, q.g, q.b);
}

namespace {

// Writes a palette index at x of a 1/4/8-bit row.
inline void putIndex(uint8_t* row, int x, int bpp, unsigned index) {
    // The index is cut to the field width: at 1 bit only its low bit is written, and at 4 bits
    // only the low nibble. The neighbouring pixels in the same byte keep their bits.
    switch (bpp) {
    case 1: {
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = (index & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
        break;
    }
    case 4:
        row[x >> 1] = (x & 1) ? static_cast<uint8_t>((row[x >> 1] & 0xF0) | (index & 0x0F))
                              : static_cast<uint8_t>((row[x >> 1] & 0x0F) | ((index & 0x0F) << 4));
        break;
    default: row[x] = static_cast<uint8_t>(index);
    }
}

// Writes a direct colour at x of a 15/16/24/32-bit row.
inline void putDirect(uint8_t* row, int x, PixelFormat pf, RgbQuad q) {
    // 15 and 16 bits truncate each channel and store the word low byte first. A 32-bit target
    // takes q.reserved as its alpha, and a 24-bit target drops it.
    switch (pf) {
    case PixelFormat::pf15bit: {
        const uint16_t w = pack555(q);
        row[2 * x] = static_cast<uint8_t>(w & 0xFF);
        row[2 * x + 1] = static_cast<uint8_t>(w >> 8);
        break;
    }
    case PixelFormat::pf16bit: {
        const uint16_t w = pack565(q);
        row[2 * x] = static_cast<uint8_t>(w & 0xFF);
        row[2 * x + 1] = static_cast<uint8_t>(w >> 8);
        break;
    }
    case PixelFormat::pf24bit:
        row[3 * x] = q.b;
        row[3 * x + 1] = q.g;
        row[3 * x + 2] = q.r;
        break;
    default:
        row[4 * x] = q.b;
        row[4 * x + 1] = q.g;
        row[4 * x + 2] = q.r;
        row[4 * x + 3] = q.reserved;
    }
}

}  // namespace

void Bitmap::setPixelQuad(int x, int y, RgbQuad q) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* row = scanLine(y);
    if (isPaletted(format_)) {
        // Alpha plays no part in the nearest-entry search. A bitmap with an empty table writes
        // index 0.
        const int i = palette_.empty() ? 0 : nearestPaletteIndex(palette_, q.r, q.g, q.b);
        putIndex(row, x, storageBits(format_), static_cast<unsigned>(i));
    } else {
        putDirect(row, x, format_, q);
    }
}

void Bitmap::setPixel(int x, int y, TColor color) {
    // The quad order is blue, green, red, alpha. The 255 becomes the stored alpha only at 32 bits.
    setPixelQuad(x, y, RgbQuad{GetBValue(color), GetGValue(color), GetRValue(color), 255});
}

void Bitmap::fill(TColor color) {
    if (empty()) return;
    const RgbQuad q{GetBValue(color), GetGValue(color), GetRValue(color), 255};
    // Set the first row pixel by pixel, then copy it to every row.
    for (int x = 0; x < width_; ++x) setPixelQuad(x, 0, q);
    // Whole rows, padding included, can be copied because every row is rowBytes_ long. This way
    // the nearest-entry search runs once per column rather than once per pixel.
    for (int y = 1; y < height_; ++y) std::memcpy(scanLine(y), scanLine(0), rowBytes_);
}

void Bitmap::setPixelFormat(PixelFormat pf) {
    if (pf == format_) return;
    const bool same32 = storageBits(pf) == 32 && storageBits(format_) == 32;
    if (same32) {  // pfDevice, pfCustom and pf32bit share one layout
        format_ = pf;
        return;
    }
    // Converting into a second bitmap keeps the source rows readable through rowQuads until the
    // final move replaces *this.
    Bitmap out;
    out.format_ = pf;
    out.palette_ = initialPalette(pf);
    out.setSize(width_, height_);  // all-zero pixels: index 0 or black

    const bool fromThirtyTwo = storageBits(format_) == 32;
    if (isPaletted(pf)) {
        const int bpp = storageBits(pf);
        std::vector<RgbQuad> line(static_cast<size_t>(width_));
        // Only 8-bit targets are tested for grey, and the test stops at the first row with a
        // coloured pixel. An empty picture counts as all grey.
        bool allGrey = pf == PixelFormat::pf8bit;
        for (int y = 0; y < height_ && allGrey; ++y) {
            rowQuads(y, line.data());
            allGrey = std::all_of(line.begin(), line.end(), [](RgbQuad q) { return q.r == q.g && q.g == q.b; });
        }
        // A coloured picture swaps the grey ramp for the default 256-entry table that Table8Mapper
        // searches.
        if (pf == PixelFormat::pf8bit && !allGrey)
            out.palette_.assign(defaultColorTable256().begin(), defaultColorTable256().end());
        Table8Mapper mapper8;
        for (int y = 0; y < height_; ++y) {
            uint8_t* row = out.scanLine(y);
            rowQuads(y, line.data());
            for (int x = 0; x < width_; ++x) {
                const RgbQuad q = line[x];
                unsigned index;
                // Grey pixels index the ramp by their value, so grey 137 becomes entry 137. At 1
                // bit the squared distances to black and white decide, and a tie goes to index 0.
                // For example, (127, 127, 127) gives 48387 against 49152 and becomes 0, while
                // (128, 128, 128) gives 49152 against 48387 and becomes 1.
                if (bpp == 8)
                    index = allGrey ? q.g : mapper8.map(q);
                else if (bpp == 4)
                    index = static_cast<unsigned>(nearestPaletteIndex(out.palette_, q.r, q.g, q.b));
                else  // nearest of black and white
                    index = (q.r * q.r + q.g * q.g + q.b * q.b) <=
                                    ((255 - q.r) * (255 - q.r) + (255 - q.g) * (255 - q.g) + (255 - q.b) * (255 - q.b))
                                ? 0u : 1u;
                putIndex(row, x, bpp, index);
            }
        }
    } else {
        std::vector<RgbQuad> line(static_cast<size_t>(width_));
        for (int y = 0; y < height_; ++y) {
            rowQuads(y, line.data());
            uint8_t* row = out.scanLine(y);
            if (pf == PixelFormat::pf24bit) {
                for (int x = 0; x < width_; ++x, row += 3) {
                    row[0] = line[x].b;
                    row[1] = line[x].g;
                    row[2] = line[x].r;
                }
                continue;
            }
            for (int x = 0; x < width_; ++x) {
                RgbQuad q = line[x];
                // A 32-bit source can only reach this point with a 15- or 16-bit target, because
                // 32 to 32 returned early, so its alpha is never stored.
                if (!fromThirtyTwo) q.reserved = 0;  // deeper formats gain alpha 0
                putDirect(row, x, pf, q);
            }
        }
    }
    *this = std::move(out);
}

// Only pf32bit is tested, so pfDevice and pfCustom answer false even though they hold an alpha
// byte. An empty bitmap has no pixels and also answers false.
bool hasAnyAlpha(const Bitmap& bmp) {
    if (bmp.pixelFormat() != PixelFormat::pf32bit) return false;
    for (int y = 0; y < bmp.height(); ++y) {
        const uint8_t* row = bmp.scanLine(y);
        for (int x = 0; x < bmp.width(); ++x)
            if (row[4 * x + 3] != 0) return true;
    }
    return false;
}

Bitmap toColor32(const Bitmap& src) {
    if (src.pixelFormat() == PixelFormat::pf32bit) return src;
    Bitmap out(src.width(), src.height(), PixelFormat::pf32bit);
    std::vector<RgbQuad> quads(static_cast<size_t>(src.width()));
    for (int y = 0; y < src.height(); ++y) {
        src.rowQuads(y, quads.data());
        uint8_t* row = out.scanLine(y);
        for (int x = 0; x < src.width(); ++x) {
            row[4 * x] = quads[x].b;
            row[4 * x + 1] = quads[x].g;
            row[4 * x + 2] = quads[x].r;
            // Alpha is written as 0 because rowQuads reports either 255 or the fourth byte a
            // pfDevice or pfCustom pixel holds.
            row[4 * x + 3] = 0;
        }
    }
    return out;
}

}  // namespace gs
