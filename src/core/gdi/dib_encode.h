#pragma once
// The DIB encoder: a bitmap's rows read out at any depth, GetDIBits-style, with the
// bitmap header (BITMAPINFOHEADER) and colour table or masks that describe them. Bitmap
// files and icon images are both written through it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/gdi/bitmap.h"
#include "core/gdi/dib_header.h"

namespace gs {

// 0 (the bitmap's own depth), 1, 4, 8, 16, 24 or 32.
bool isAllowedDepth(int depth);

// The header describing `bmp` read at `depth` (0 = its own depth): 16 bits as bit
// fields 5-6-5, a colour table of 2^bits entries at 8 bits or fewer, biSizeImage the
// size of all rows. An unknown depth is treated as the bitmap's own.
BitmapInfoHeader PrepareDibHeader(const Bitmap& bmp, int depth);

struct DibSizes {
    size_t headerSize = 0;  // header + masks or colour table
    size_t pixelSize = 0;   // all pixel rows
};
// 1 bit: 48 + rows, 4 bits: 104, 8 bits: 1064, 16 bits: 52, 24 and 32 bits: 40.
DibSizes GetDibSizes(const Bitmap& bmp, int depth);

// Fills `header` with the header and its masks or colour table and `pixels` with all
// rows, bottom row first, at `depth`. At the bitmap's own paletted depth the colour
// table is the bitmap's own; at another paletted depth it is the standard table of
// that depth and each pixel takes its nearest entry (8 bits after reducing each
// channel to 5 bits). 32 bits from a 32-bit bitmap keep the alpha byte, from any
// other it is 0. False (buffers untouched) when the rows would be larger than a DIB
// can describe.
bool GetDibBits(const Bitmap& bmp, int depth, std::vector<uint8_t>& header, std::vector<uint8_t>& pixels);

}  // namespace gs
