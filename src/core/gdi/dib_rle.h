#pragma once
// Run-length decoding of RLE4 and RLE8 bitmap data (private to the bitmap reader).
#include <cstddef>

#include "core/byte_reader.h"
#include "core/gdi/bitmap.h"

namespace gs::detail {

// Decodes `data` into `out` (pf4bit or pf8bit, already sized, all pixels index 0).
// Rows are counted from the bottom unless `topDown`. Runs that leave the picture are
// clipped; the data ending before the end-of-bitmap escape ends the picture there.
// Returns the bytes used.
size_t decodeRle(const ByteReader& data, bool fourBits, bool topDown, Bitmap& out);

}  // namespace gs::detail
