#pragma once
// The "Optimized" palette: the picture is written as a JPEG at quality 100 and read
// back through the JPEG library's two-pass colour quantizer (Floyd-Steinberg
// dithering, at most 236 colours). The quantizer's colours are then ordered from the
// most used down; entries it did not produce are black.
#include <array>
#include <optional>

#include "core/gdi/bitmap.h"

namespace gs {

inline constexpr int kOptimizedColors = 236;

// std::nullopt when the JPEG library fails (out of memory, a side above its limit) or
// cannot be loaded.
// An empty picture gives 256 black entries.
std::optional<std::array<RgbQuad, 256>> optimizedPalette(const Bitmap& image);

// The ordering step alone: for i from 0 to 254 and j from i + 1 to 255, entries i and
// j (colour and count) change places whenever count i < count j.
void orderByUse(std::array<RgbQuad, 256>& colors, std::array<uint32_t, 256>& counts);

}  // namespace gs
