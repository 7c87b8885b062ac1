/*
 * Turns a Bitmap into the two parts of a DIB: a header block (BITMAPINFOHEADER plus a colour table
 * or 5-6-5 masks) and the pixel rows, bottom row first. PrepareDibHeader picks the depth and
 * compression, and both GetDibSizes and GetDibBits build on it, so the sizes reported match the
 * bytes written. Rows are copied byte for byte when the source already stores that layout.
 * Otherwise they are converted pixel by pixel through PixelSource, and paletted depths map each
 * pixel to the nearest entry of the table that dibHeaderBytes writes.
 */
#include "core/gdi/dib_encode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/gdi/colors.h"

namespace gs {

namespace {

bool isStorage32(PixelFormat pf) { return storageBits(pf) == 32; }

// How a source pixel's colour is found, whatever the source format.
class PixelSource {
public:
    explicit PixelSource(const Bitmap& bmp) : bmp_(bmp) {}
    // Source bytes are read in blue, green, red order. 24-bit pixels get alpha 255, the 32-bit
    // storage formats keep their fourth byte, and every other format goes through pixelQuad.
    RgbQuad at(int x, int y) const {
        const uint8_t* row = bmp_.scanLine(y);
        switch (bmp_.pixelFormat()) {
            case PixelFormat::pf24bit: return {row[3 * x], row[3 * x + 1], row[3 * x + 2], 255};
            case PixelFormat::pf32bit:
            case PixelFormat::pfDevice:
            case PixelFormat::pfCustom: return {row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
            default: return bmp_.pixelQuad(x, y);
        }
    }

private:
    const Bitmap& bmp_;
};

// Nearest-entry lookup into the standard 8-bit table, each channel first reduced to
// its top five bits and re-centred; remembered per reduced colour.
class Nearest8 {
public:
    // -1 marks a reduced colour not yet looked up; real indices are 0-255, so int16_t holds both.
    Nearest8() { cache_.fill(-1); }
    uint8_t index(uint8_t r, uint8_t g, uint8_t b) {
        // A 15-bit key with five bits per channel: r=200, g=100, b=30 gives (25<<10)|(12<<5)|3 =
        // 25987.
        const int key = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        int16_t& slot = cache_[static_cast<size_t>(key)];
        if (slot < 0) {
            const auto& table = defaultColorTable256();
            // Each channel is set to the middle of its 8-wide bucket before the search, so every
            // colour sharing a key gets the same answer: 200 (0xC8) becomes 0xCC = 204.
            slot = static_cast<int16_t>(nearestPaletteIndex(table, static_cast<uint8_t>((r & 0xF8) | 4),
                                                            static_cast<uint8_t>((g & 0xF8) | 4),
                                                            static_cast<uint8_t>((b & 0xF8) | 4)));
        }
        return static_cast<uint8_t>(slot);
    }

private:
    // One entry per 15-bit key, about 64 KB; writeDibRows allocates the object on the heap.
    std::array<int16_t, 32768> cache_;
};

uint8_t nearest1(const RgbQuad& q) {
    // Squared distances to black and to white; a tie goes to black (index 0). Grey 128 gives 49152
    // against 48387, so it maps to white.
    const int dBlack = q.r * q.r + q.g * q.g + q.b * q.b;
    const int dWhite = (255 - q.r) * (255 - q.r) + (255 - q.g) * (255 - q.g) + (255 - q.b) * (255 - q.b);
    return dWhite < dBlack ? 1 : 0;
}

// At 4 bits an even x takes the high nibble; at 1 bit the leftmost pixel is the top bit, so x=5
// sets bit 2 of byte 0. Only the target bits are cleared, so neighbours already written stay.
void setPackedIndex(uint8_t* row, int x, int bits, uint8_t index) {
    if (bits == 8) {
        row[x] = index;
    } else if (bits == 4) {
        const int shift = (x & 1) ? 0 : 4;
        row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & ~(0x0F << shift)) | ((index & 0x0F) << shift));
    } else {
        const int shift = 7 - (x & 7);
        row[x >> 3] = static_cast<uint8_t>((row[x >> 3] & ~(1 << shift)) | ((index & 1) << shift));
    }
}

// The colour table written behind a header of `bits` <= 8 for `bmp`.
std::vector<RgbQuad> colorTableFor(const Bitmap& bmp, int bits) {
    const size_t n = size_t{1} << bits;
    std::vector<RgbQuad> table(n);
    // At the bitmap's own storage depth its own palette is copied, and entries past its size stay
    // black. Otherwise 1 bit is black then white (matching nearest1), and 4 and 8 bits take the
    // standard tables that convertRow searches.
    if (storageBits(bmp.pixelFormat()) == bits) {
        const auto& own = bmp.palette();
        for (size_t i = 0; i < n && i < own.size(); ++i) table[i] = {own[i].b, own[i].g, own[i].r, 0};
    } else if (bits == 1) {
        table[1] = {255, 255, 255, 0};
    } else if (bits == 4) {
        const auto& std16 = standardPalette16();
        for (size_t i = 0; i < n; ++i) table[i] = std16[i];
    } else {
        const auto& std256 = defaultColorTable256();
        for (size_t i = 0; i < n; ++i) table[i] = std256[i];
    }
    return table;
}

// Writes one DIB row of `dst` (already zeroed) from row `y` of the source.
void convertRow(const Bitmap& bmp, const PixelSource& src, int y, int bits, bool rgb555, uint8_t* dst,
                Nearest8& nearest8) {
    const int w = bmp.width();
    switch (bits) {
        case 1:
        case 4:
        case 8:
            for (int x = 0; x < w; ++x) {
                const RgbQuad q = src.at(x, y);
                uint8_t index;
                if (bits == 1) index = nearest1(q);
                else if (bits == 4) index = static_cast<uint8_t>(nearestPaletteIndex(standardPalette16(), q.r, q.g, q.b));
                else index = nearest8.index(q.r, q.g, q.b);
                setPackedIndex(dst, x, bits, index);
            }
            break;
        case 16:
            for (int x = 0; x < w; ++x) {
                const RgbQuad q = src.at(x, y);
                // 5-5-5 puts red in bits 10-14; 5-6-5 keeps six green bits. For example r=255,
                // g=128, b=0 gives 0xFC00, stored low byte first.
                const uint16_t v = rgb555 ? static_cast<uint16_t>(((q.r >> 3) << 10) | ((q.g >> 3) << 5) | (q.b >> 3))
                                          : static_cast<uint16_t>(((q.r >> 3) << 11) | ((q.g >> 2) << 5) | (q.b >> 3));
                dst[2 * x] = static_cast<uint8_t>(v);
                dst[2 * x + 1] = static_cast<uint8_t>(v >> 8);
            }
            break;
        case 24:
            for (int x = 0; x < w; ++x) {
                const RgbQuad q = src.at(x, y);
                dst[3 * x] = q.b;
                dst[3 * x + 1] = q.g;
                dst[3 * x + 2] = q.r;
            }
            break;
        default:  // 32, from a picture without an alpha byte: alpha 0
            for (int x = 0; x < w; ++x) {
                const RgbQuad q = src.at(x, y);
                dst[4 * x] = q.b;
                dst[4 * x + 1] = q.g;
                dst[4 * x + 2] = q.r;
                dst[4 * x + 3] = 0;
            }
            break;
    }
}

// True when a source row can be copied byte for byte at `bits`.
bool rowsCopyUnchanged(const Bitmap& bmp, int bits, bool rgb555) {
    // 32 bits copies from any 32-bit storage format, so its fourth byte (alpha) is kept. 16 bits
    // copies only when the source's 5-5-5 or 5-6-5 layout matches the header.
    const PixelFormat pf = bmp.pixelFormat();
    switch (bits) {
        case 1: return pf == PixelFormat::pf1bit;
        case 4: return pf == PixelFormat::pf4bit;
        case 8: return pf == PixelFormat::pf8bit;
        case 16: return rgb555 ? pf == PixelFormat::pf15bit : pf == PixelFormat::pf16bit;
        case 24: return pf == PixelFormat::pf24bit;
        case 32: return isStorage32(pf);
        default: return false;
    }
}

size_t headerSizeOf(const BitmapInfoHeader& h) {
    // 40 bytes, plus 12 for three masks under bit-field compression, or 4 per colour-table entry
    // at 8 bits or fewer: 8 bits gives 40 + 1024 = 1064.
    size_t size = kBitmapInfoHeaderSize;
    if (h.biBitCount > 8) {
        if (h.biCompression & 3) size += 12;
    } else {
        size += 4 * (h.biClrUsed ? h.biClrUsed : (size_t{1} << h.biBitCount));
    }
    return size;
}

// The row size and total size of the rows, or false when they overflow a DIB.
bool rowSizes(const Bitmap& bmp, int bits, uint64_t& rowBytes, uint64_t& total) {
    // The product is checked for overflow and must fit in 32 bits, because biSizeImage holds it.
    if (bmp.width() < 0 || bmp.height() < 0) return false;
    rowBytes = dibRowBytes(static_cast<uint64_t>(bmp.width()), static_cast<uint64_t>(bits));
    return checkedMul(rowBytes, static_cast<uint64_t>(bmp.height()), total) &&
           total <= std::numeric_limits<uint32_t>::max();
}

}  // namespace

bool isAllowedDepth(int depth) {
    return depth == 0 || depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

BitmapInfoHeader PrepareDibHeader(const Bitmap& bmp, int depth) {
    BitmapInfoHeader h;
    h.biWidth = bmp.width();
    h.biHeight = bmp.height();
    const bool own = depth == 0 || !isAllowedDepth(depth);
    h.biBitCount = static_cast<uint16_t>(own ? storageBits(bmp.pixelFormat()) : depth);
    // 16-bit rows are 5-6-5 bit fields, except a 15-bit picture read at its own depth.
    const bool rgb555 = own && bmp.pixelFormat() == PixelFormat::pf15bit;
    // Only a 15-bit picture kept at its own depth is written as plain 16-bit RGB (5-5-5); a 15-bit
    // picture asked for at depth 16 is converted to 5-6-5 bit fields.
    h.biCompression = (h.biBitCount == 16 && !rgb555) ? kBiBitfields : kBiRgb;
    if (h.biBitCount <= 8) h.biClrUsed = 1u << h.biBitCount;
    h.biPlanes = 1;
    if (h.biClrImportant > h.biClrUsed) h.biClrImportant = h.biClrUsed;
    uint64_t rowBytes = 0, total = 0;
    // When the rows are too large, biSizeImage stays 0, so GetDibSizes then reports 0 pixel bytes
    // and GetDibBits fails on the same check.
    if (rowSizes(bmp, h.biBitCount, rowBytes, total)) h.biSizeImage = static_cast<uint32_t>(total);
    return h;
}

DibSizes GetDibSizes(const Bitmap& bmp, int depth) {
    const BitmapInfoHeader h = PrepareDibHeader(bmp, depth);
    return {headerSizeOf(h), h.biSizeImage};
}

namespace {

// The header with its colour table or masks, for the header `h` prepared for `bmp`.
std::vector<uint8_t> dibHeaderBytes(const Bitmap& bmp, const BitmapInfoHeader& h) {
    std::vector<uint8_t> head;
    head.reserve(headerSizeOf(h));
    appendInfoHeader(head, h);
    if (h.biBitCount <= 8) {
        // One 4-byte entry per table slot, written blue, green, red, 0. The count equals biClrUsed
        // from PrepareDibHeader, so the block matches headerSizeOf.
        for (const RgbQuad& q : colorTableFor(bmp, h.biBitCount)) head.insert(head.end(), {q.b, q.g, q.r, 0});
    } else if (h.biCompression == kBiBitfields) {
        put32(head, 0xF800);
        put32(head, 0x07E0);
        put32(head, 0x001F);
    }
    return head;
}

// Writes all rows of `bmp` at the depth of `h`, bottom row first, into `dst` (zeroed,
// rowBytes x height bytes).
void writeDibRows(const Bitmap& bmp, const BitmapInfoHeader& h, uint64_t rowBytes, uint8_t* dst) {
    const int bits = h.biBitCount;
    const bool rgb555 = bits == 16 && h.biCompression == kBiRgb;
    const bool copy = rowsCopyUnchanged(bmp, bits, rgb555);
    // The shorter of the DIB row and the source row is copied, so neither buffer is overrun; any
    // padding left over keeps its zeros.
    const size_t copyBytes = std::min<size_t>(static_cast<size_t>(rowBytes), bmp.rowBytes());
    PixelSource src(bmp);
    // One cache serves every row, so each reduced colour is searched only once per picture.
    auto nearest8 = std::make_unique<Nearest8>();
    const int height = bmp.height();
    for (int y = 0; y < height; ++y) {
        // Source row y lands at DIB row height-1-y, which puts the bottom row first.
        uint8_t* row = dst + static_cast<size_t>(height - 1 - y) * rowBytes;
        if (copy) std::memcpy(row, bmp.scanLine(y), copyBytes);
        else convertRow(bmp, src, y, bits, rgb555, row, *nearest8);
    }
}

}  // namespace

bool GetDibBits(const Bitmap& bmp, int depth, std::vector<uint8_t>& header, std::vector<uint8_t>& pixels) {
    const BitmapInfoHeader h = PrepareDibHeader(bmp, depth);
    uint64_t rowBytes = 0, total = 0;
    // Sizes are checked before anything is allocated, and header and pixels are assigned only
    // after all rows are written, so a failure leaves both untouched.
    if (!rowSizes(bmp, h.biBitCount, rowBytes, total)) return false;
    std::vector<uint8_t> rows(static_cast<size_t>(total), 0);
    writeDibRows(bmp, h, rowBytes, rows.data());
    header = dibHeaderBytes(bmp, h);
    pixels = std::move(rows);
    return true;
}

}  // namespace gs
