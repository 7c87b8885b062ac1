#pragma once
// macOS icon files (.icns), written by the program itself: ten images from 16 to 512
// pixels at one and two pixels a point. The sides 16 and 32 at one pixel a point are
// stored as the classic 24-bit colour with its 8-bit mask (is32 with s8mk, il32 with
// l8mk), every other as PNG data (ic11, ic12, ic07, ic13, ic08, ic14, ic09, ic10),
// after a table of contents.
#include <cstdint>
#include <vector>

#include "core/gdi/bitmap.h"
#include "core/result.h"

namespace gs {

// The sides an .icns file is made of, smallest first.
inline constexpr int kIcnsSides[] = {16, 32, 64, 128, 256, 512, 1024};

// The .icns file of `pictures`: one square 32-bit picture with straight alpha for
// each of kIcnsSides, in that order. Fault::ImageCannotBeMade (the side) when one is
// missing or of another size.
Result<std::vector<uint8_t>> icnsFileOf(const std::vector<Bitmap>& pictures);

// The classic icon's run-length packing of one channel: a byte n below 128 is
// followed by n + 1 bytes as they are; n from 128 repeats the next byte n - 125
// times (3 to 130).
std::vector<uint8_t> icnsPackChannel(const std::vector<uint8_t>& channel);

}  // namespace gs
