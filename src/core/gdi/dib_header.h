#pragma once
// The bitmap header (DIB header) that leads bitmap files and icon images: read from
// bytes with the rules every reader shares, and written as the 40-byte
// BITMAPINFOHEADER.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace gs {

// biCompression.
inline constexpr uint32_t kBiRgb = 0;
inline constexpr uint32_t kBiRle8 = 1;
inline constexpr uint32_t kBiRle4 = 2;
inline constexpr uint32_t kBiBitfields = 3;
inline constexpr uint32_t kBiAlphaBitfields = 6;

// A header as read. Accepted: the 12-byte core header (16-bit sizes, 3-byte colour
// table entries), the OS/2 2.x headers of 16 to 64 bytes (uncompressed and RLE
// only), the 40-byte header with bit masks after it, and the 52/56/108/124-byte
// headers that carry their bit masks inside. One plane; 1, 4, 8, 16, 24 or 32 bits;
// a width from 1 to limits::kMaxPictureSide; a height other than 0 (negative:
// top-down, not for RLE); RLE8 at 8 bits, RLE4 at 4, bit fields at 16 or 32.
struct DibHeader {
    uint32_t size = 0;
    bool core = false;  // the 12-byte header
    int64_t width = 0;
    int64_t height = 0;  // as stored: icon images count their mask rows too
    int bits = 0;
    uint32_t compression = kBiRgb;
    uint32_t clrUsed = 0;
    uint32_t sizeImage = 0;
    uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    uint64_t end = 0;                  // header plus any masks that follow it
};
// The header at the start of `bytes`, or std::nullopt when it is cut short or breaks
// one of the rules above.
std::optional<DibHeader> readDibHeader(std::span<const uint8_t> bytes);

// The 40-byte BITMAPINFOHEADER, as written, and as stored (readInfoHeaderFields).
struct BitmapInfoHeader {
    uint32_t biSize = 40;
    int32_t biWidth = 0;
    int32_t biHeight = 0;
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 0;
    uint32_t biCompression = kBiRgb;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};
inline constexpr size_t kBitmapInfoHeaderSize = 40;
void appendInfoHeader(std::vector<uint8_t>& out, const BitmapInfoHeader& h);
// The fields of the info header at the start of `bytes` exactly as stored, whatever
// they say; fields beyond the first `length` bytes (or beyond the data) read 0.
// std::nullopt when fewer than 16 bytes (up to biBitCount) are there. Every reader of
// an info header's fields reads them here.
std::optional<BitmapInfoHeader> readInfoHeaderFields(std::span<const uint8_t> bytes,
                                                     size_t length = kBitmapInfoHeaderSize);

}  // namespace gs
