#pragma once
// Bitmap files (.bmp) and device-independent bitmaps held in memory.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "core/gdi/bitmap.h"
#include "core/result.h"

namespace gs {

// Reads a bitmap file: 1/4/8/16/24/32 bits, bottom-up and top-down, BI_RGB,
// BI_BITFIELDS, RLE4/RLE8, the 12-byte core header, the 40-byte header and the V4/V5
// headers. The result has the file's depth (16-bit bit fields other than 5-6-5 and
// 5-5-5 come out as 24 bits). Anything else fails as Fault::NotValid (Format::Bitmap);
// a file that cannot be read as Fault::CannotOpen.
Result<Bitmap> readBitmapFile(std::span<const uint8_t> bytes);
Result<Bitmap> loadBitmapFile(const std::filesystem::path& path);

// A device-independent bitmap without the 14-byte file header: info header, masks,
// colour table, rows. `heightOverride` > 0 reads that many rows (icon images, whose
// header height counts the mask rows too); `consumed` gets the bytes used.
Result<Bitmap> readDib(std::span<const uint8_t> bytes, int heightOverride = 0, size_t* consumed = nullptr);

// The bytes of a bitmap file at the bitmap's own depth: 40-byte header, bottom-up
// rows; 16 bits as BI_BITFIELDS 5-6-5, 15 bits as BI_RGB 5-5-5, 32 bits keeping
// alpha, pfDevice and pfCustom as 32 bits.
std::vector<uint8_t> encodeBitmapFile(const Bitmap& bmp);
// Writes the file atomically (see writeFileAtomic).
Status saveBitmapFile(const Bitmap& bmp, const std::filesystem::path& path);

}  // namespace gs
