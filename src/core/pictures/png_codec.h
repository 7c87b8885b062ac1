#pragma once
// PNG data through libpng: any colour type and bit depth in, 8-bit RGBA out.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/result.h"
#include "core/gdi/bitmap.h"

namespace gs {

struct PngInfo {
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int channels = 0;      // 1 grey, 2 grey+alpha, 3 RGB, 4 RGBA; 1 for palette images
    int colorType = 0;     // as in the IHDR chunk
    bool hasTrns = false;  // a tRNS chunk is present

    // Transparency of its own: an alpha channel (colour types 4 and 6) or a tRNS chunk.
    bool hasAlpha() const { return (colorType & 4) != 0 || hasTrns; }
    // The depth of the decoded picture, as the system's icon loader gives it: 32 bits
    // with alpha for a picture with transparency, whatever its bit depth and channels;
    // the file's bit depth x channels for an opaque one.
    int decodedBitCount() const { return hasAlpha() ? 32 : bitDepth * channels; }
};

inline constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
bool hasPngSignature(std::span<const uint8_t> bytes);

// The facts of the IHDR chunk, read without decoding: the signature, then a 13-byte
// IHDR whose checksum, sizes (1 to 2^31 - 1), and bit depth / colour type pair are
// valid. `hasTrns` is not looked for here (always false). std::nullopt otherwise.
std::optional<PngInfo> readPngHeader(std::span<const uint8_t> bytes);

// Decodes PNG data into a pf32bit Bitmap (straight alpha; 255 where the picture has
// no transparency). Fault::NotAPicture for damaged data or a picture over the limits.
Result<Bitmap> decodePng(std::span<const uint8_t> bytes, PngInfo* info = nullptr);
// Encodes a 32-bit Bitmap as 8-bit RGBA PNG data (other depths are converted first).
// Fast compression (zlib level 1, the "sub" filter on every row) takes a fraction of
// the time for data a few per cent larger.
enum class PngCompression { Default, Fast };
std::vector<uint8_t> encodePng(const Bitmap& bmp, PngCompression compression = PngCompression::Default);

}  // namespace gs
