#pragma once
// JPEG pictures through libjpeg: baseline and progressive, colour, greyscale and CMYK
// (also Adobe's inverted CMYK and YCCK), all given as 24-bit bitmaps.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "core/result.h"
#include "core/gdi/bitmap.h"

namespace gs {

// Decodes JPEG data into a pf24bit Bitmap. std::nullopt for damaged or cut-short
// data and for a picture of no pixels or over the limits of limits.h (refused from
// its header, before any pixel memory is taken).
Result<Bitmap> decodeJpeg(std::span<const uint8_t> bytes);

// Reads the JPEG picture at `jpegPath` and writes it as a 24-bit bitmap file at
// `bitmapPath` (replaced atomically). Fails (CannotOpen, NotValid with the picture's
// path) when the picture cannot be read, or as the writer when the bitmap file cannot
// be written; nothing is written then.
Status JpegToBitmap(const std::filesystem::path& jpegPath, const std::filesystem::path& bitmapPath);

}  // namespace gs
