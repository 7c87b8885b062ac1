#pragma once
// PNG pictures turned into bitmaps for import.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "core/result.h"
#include "core/gdi/bitmap.h"

namespace gs {

// The colour that shows through where a PNG without an alpha channel is transparent:
// red 254, green 255, blue 255 (near-white, not white).
inline constexpr TColor kPngBackground = 0xFFFFFE;

// A PNG picture as the bitmap that import works on. With an alpha channel (colour
// types 4 and 6) a pf32bit Bitmap keeping each pixel's colour and alpha; otherwise a
// pf24bit Bitmap of the picture drawn over kPngBackground, so pixels a tRNS chunk
// makes transparent come out near-white (partly transparent ones blended with it).
// std::nullopt for damaged data or a picture over the limits.
Result<Bitmap> decodePngPicture(std::span<const uint8_t> bytes);

// Reads the PNG at `pngPath` and writes it as a bitmap file at `bitmapPath` (32 bits
// with alpha, or 24 bits, as above; replaced atomically). Fails as JpegToBitmap does.
Status PngToBitmap(const std::filesystem::path& pngPath, const std::filesystem::path& bitmapPath);

}  // namespace gs
