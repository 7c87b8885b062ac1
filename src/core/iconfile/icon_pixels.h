#pragma once
// The pixels of a stored bitmap icon image read and mended in place, by the layout
// its info header gives: colour table, colour rows, mask rows, bottom row first.
// Only uncompressed images of 1, 4, 8, 16, 24 or 32 bits with the 40-byte header are
// laid out here; every read is bounded by the data.
#include <cstdint>
#include <optional>
#include <span>

#include "core/gdi/dib_header.h"

namespace gs {

struct DibIconLayout {
    int width = 0;
    int height = 0;  // one image: half biHeight
    int bits = 0;
    uint64_t paletteOffset = 0;
    uint32_t paletteCount = 0;  // the entries the table holds
    uint64_t colorOffset = 0;
    uint64_t colorRow = 0;
    uint64_t maskOffset = 0;
    uint64_t maskRow = 0;
    uint64_t end = 0;  // where the mask rows end: the size the image needs
};
// The layout of an image with this info header; std::nullopt for one it does not
// describe (another header size, compression, depth, or a side outside 1 to 256).
std::optional<DibIconLayout> dibIconLayout(const BitmapInfoHeader& header);

// What the pixels hold.
struct DibPixelFacts {
    uint64_t indexBeyond = 0;     // pixels whose index lies beyond the table
    uint32_t paletteAlpha = 0;    // table entries whose fourth byte is not 0
    uint64_t maskedNotBlack = 0;  // pixels under the mask whose colour is not black
    uint64_t masked = 0;          // pixels under the mask
    uint64_t alphaZero = 0;       // 32 bits: pixels of alpha 0
    uint64_t maskAlpha = 0;       // 32 bits: masked and opaque, or clear and alpha 0
    bool hasMask = false;         // the data holds the mask rows
};
// std::nullopt when the colour rows are not all there.
std::optional<DibPixelFacts> scanDibPixels(std::span<const uint8_t> data, const DibIconLayout& layout);
// Whether the image's alpha counts: 32 bits with some alpha byte not 0.
inline bool realAlpha(const DibIconLayout& layout, const DibPixelFacts& facts) {
    return layout.bits == 32 && facts.alphaZero < uint64_t(layout.width) * uint64_t(layout.height);
}

// Makes every pixel under the mask black (paletted images: the first black entry of
// the table; none, nothing is changed). False when nothing changed.
bool blackUnderMask(std::span<uint8_t> data, const DibIconLayout& layout);
// 32 bits: alpha 255 where the mask is clear, 0 under it.
bool alphaFromMask(std::span<uint8_t> data, const DibIconLayout& layout);
// 32 bits: the mask set where alpha is 0, clear elsewhere.
bool maskFromAlpha(std::span<uint8_t> data, const DibIconLayout& layout);

}  // namespace gs
