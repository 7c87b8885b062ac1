#pragma once
// Icon, DIB and PNG data built by hand for the icon and PNG tests. Written from the
// file formats directly, without the code under test.
#include <cstdint>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "support/test_support.h"

namespace iconfix {

using testsupport::put16;
using testsupport::put32;

inline void putBe32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 3; i >= 0; --i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

inline void pngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    putBe32(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    putBe32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

inline std::vector<uint8_t> pngSignature() { return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}; }

inline std::vector<uint8_t> ihdr(uint32_t w, uint32_t h, int depth, int colorType, int interlace = 0) {
    std::vector<uint8_t> d;
    putBe32(d, w);
    putBe32(d, h);
    d.push_back(static_cast<uint8_t>(depth));
    d.push_back(static_cast<uint8_t>(colorType));
    d.push_back(0);
    d.push_back(0);
    d.push_back(static_cast<uint8_t>(interlace));
    return d;
}

// Signature and IHDR only (enough for the header facts), padded to `padTo` bytes.
inline std::vector<uint8_t> pngHeaderOnly(uint32_t w, uint32_t h, int depth, int colorType, size_t padTo = 64) {
    auto out = pngSignature();
    pngChunk(out, "IHDR", ihdr(w, h, depth, colorType));
    if (out.size() < padTo) out.resize(padTo, 0);
    return out;
}

struct PngLayout {
    uint32_t width = 1, height = 1;
    int depth = 8;
    int colorType = 6;  // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    bool interlace = false;
    std::vector<uint8_t> plte;      // R, G, B triples
    std::vector<uint8_t> trns;      // raw tRNS chunk data
    std::vector<uint32_t> samples;  // row-major, channel by channel
};

inline int pngChannels(int colorType) {
    switch (colorType) {
        case 2: return 3;
        case 4: return 2;
        case 6: return 4;
        default: return 1;
    }
}

// Rows of the pixels in [x0 step dx, y0 step dy], each with filter byte 0.
inline void pngPassRows(const PngLayout& s, uint32_t x0, uint32_t y0, uint32_t dx, uint32_t dy, std::vector<uint8_t>& raw) {
    const int ch = pngChannels(s.colorType);
    for (uint32_t y = y0; y < s.height; y += dy) {
        if (x0 >= s.width) return;
        raw.push_back(0);
        uint32_t acc = 0;
        int bits = 0;
        for (uint32_t x = x0; x < s.width; x += dx) {
            for (int c = 0; c < ch; ++c) {
                const uint32_t v = s.samples[(static_cast<size_t>(y) * s.width + x) * ch + c];
                if (s.depth == 16) {
                    raw.push_back(static_cast<uint8_t>(v >> 8));
                    raw.push_back(static_cast<uint8_t>(v));
                } else if (s.depth == 8) {
                    raw.push_back(static_cast<uint8_t>(v));
                } else {
                    acc = (acc << s.depth) | v;
                    bits += s.depth;
                    if (bits == 8) {
                        raw.push_back(static_cast<uint8_t>(acc));
                        acc = 0;
                        bits = 0;
                    }
                }
            }
        }
        if (bits) raw.push_back(static_cast<uint8_t>(acc << (8 - bits)));
    }
}

inline std::vector<uint8_t> makePng(const PngLayout& s) {
    std::vector<uint8_t> raw;
    if (s.interlace) {
        static const uint32_t pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : pass) pngPassRows(s, p[0], p[1], p[2], p[3], raw);
    } else {
        pngPassRows(s, 0, 0, 1, 1, raw);
    }
    uLongf zlen = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(zlen);
    compress2(z.data(), &zlen, raw.data(), static_cast<uLong>(raw.size()), 9);
    z.resize(zlen);

    auto out = pngSignature();
    pngChunk(out, "IHDR", ihdr(s.width, s.height, s.depth, s.colorType, s.interlace ? 1 : 0));
    if (!s.plte.empty()) pngChunk(out, "PLTE", s.plte);
    if (!s.trns.empty()) pngChunk(out, "tRNS", s.trns);
    pngChunk(out, "IDAT", z);
    pngChunk(out, "IEND", {});
    return out;
}

// A DIB as stored in an icon file: 40-byte header with the doubled height, colour
// table, colour rows and mask rows, both bottom row first.
struct DibLayout {
    int width = 1, height = 1;
    int bits = 32;
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    std::vector<uint32_t> pixels;   // top row first: an index, or 0xAARRGGBB / 0xRRGGBB / a raw 16-bit word
    std::vector<bool> mask;         // top row first; empty: all opaque
    bool withMask = true;           // false: the data ends after the colour rows
    uint16_t planes = 1;
};

inline std::vector<uint8_t> makeDib(const DibLayout& s) {
    std::vector<uint8_t> out;
    const size_t colorRow = ((static_cast<size_t>(s.width) * s.bits + 31) / 32) * 4;
    const size_t maskRow = ((static_cast<size_t>(s.width) + 31) / 32) * 4;
    put32(out, 40);
    put32(out, static_cast<uint32_t>(s.width));
    put32(out, static_cast<uint32_t>(2 * s.height));
    put16(out, s.planes);
    put16(out, static_cast<uint16_t>(s.bits));
    put32(out, 0);
    put32(out, static_cast<uint32_t>((colorRow + maskRow) * s.height));
    put32(out, 0);
    put32(out, 0);
    put32(out, static_cast<uint32_t>(s.palette.size()));
    put32(out, 0);
    for (uint32_t c : s.palette) put32(out, c);
    for (int y = s.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(colorRow, 0);
        for (int x = 0; x < s.width; ++x) {
            const uint32_t v = s.pixels[static_cast<size_t>(y) * s.width + x];
            switch (s.bits) {
                case 1: row[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8)); break;
                case 4: row[x / 2] |= static_cast<uint8_t>((v & 15) << (x % 2 ? 0 : 4)); break;
                case 8: row[x] = static_cast<uint8_t>(v); break;
                case 16: row[2 * x] = v & 0xFF; row[2 * x + 1] = (v >> 8) & 0xFF; break;
                case 24: for (int i = 0; i < 3; ++i) row[3 * x + i] = (v >> (8 * i)) & 0xFF; break;
                default: for (int i = 0; i < 4; ++i) row[4 * x + i] = (v >> (8 * i)) & 0xFF; break;
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    if (s.withMask) {
        for (int y = s.height - 1; y >= 0; --y) {
            std::vector<uint8_t> row(maskRow, 0);
            for (int x = 0; x < s.width; ++x)
                if (!s.mask.empty() && s.mask[static_cast<size_t>(y) * s.width + x]) row[x / 8] |= 0x80 >> (x % 8);
            out.insert(out.end(), row.begin(), row.end());
        }
    }
    return out;
}

// An icon file (type 1) or cursor file (type 2) of the given images, back to back
// after the directory. The directory's size and depth bytes are left 0, so readers
// must take the facts from the images themselves; cursors get hotspot (5, 7).
inline std::vector<uint8_t> makeIconFile(const std::vector<std::vector<uint8_t>>& images, uint16_t type = 1) {
    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, type);
    put16(out, static_cast<uint16_t>(images.size()));
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (const auto& img : images) {
        out.insert(out.end(), {0, 0, 0, 0});
        put16(out, type == 2 ? 5 : 1);
        put16(out, type == 2 ? 7 : 0);
        put32(out, static_cast<uint32_t>(img.size()));
        put32(out, offset);
        offset += static_cast<uint32_t>(img.size());
    }
    for (const auto& img : images) out.insert(out.end(), img.begin(), img.end());
    return out;
}

// A uniform DIB icon image of w x h at `bits` (an opaque colour; indices 0 for
// paletted depths with a black/white table).
inline std::vector<uint8_t> plainDib(int w, int h, int bits, uint32_t value = 0) {
    DibLayout s;
    s.width = w;
    s.height = h;
    s.bits = bits;
    if (bits <= 8) s.palette.assign(size_t{1} << bits, 0);
    if (bits <= 8 && s.palette.size() > 1) s.palette[1] = 0xFFFFFF;
    s.pixels.assign(static_cast<size_t>(w) * h, value);
    return makeDib(s);
}

// A 32-bit DIB icon image of w x h in one colour (0xAARRGGBB), with an AND mask when
// one is given.
inline std::vector<uint8_t> solidDib32(int w, int h, uint32_t color = 0xFF336699, std::vector<bool> mask = {}) {
    DibLayout s;
    s.width = w;
    s.height = h;
    s.bits = 32;
    s.pixels.assign(static_cast<size_t>(w) * h, color);
    s.mask = std::move(mask);
    return makeDib(s);
}

// A square PNG image of 8-bit samples of `colorType`, every sample the same.
inline std::vector<uint8_t> uniformPng(int side, int colorType = 6, uint8_t sample = 200) {
    PngLayout s;
    s.width = s.height = static_cast<uint32_t>(side);
    s.colorType = colorType;
    s.samples.assign(static_cast<size_t>(side) * side * pngChannels(colorType), sample);
    return makePng(s);
}

}  // namespace iconfix
