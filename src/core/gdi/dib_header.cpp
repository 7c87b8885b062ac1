/*
 * Reads and checks the DIB header that opens bitmap data, and reads or writes the 40-byte info
 * header. readDibHeader classifies a header by its size field. It reads the core header's 16-bit
 * fields itself and the others through readInfoHeaderFields, then adds the masks and applies the
 * shared limits. appendInfoHeader writes the fields in the order readInfoHeaderFields reads them.
 */
#include "core/gdi/dib_header.h"

#include <algorithm>
#include <climits>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/limits.h"

namespace gs {

std::optional<DibHeader> readDibHeader(std::span<const uint8_t> bytes) {
    const ByteReader r(bytes);
    DibHeader h;
    const auto size = r.u32(0);
    if (!size) return std::nullopt;
    h.size = *size;
    const bool maskHeader = h.size == 52 || h.size == 56 || h.size == 108 || h.size == 124;
    // Sizes 16 to 64 that are neither 40 nor a mask size count as OS/2 2.x, so 64 is OS/2 while 52
    // and 56 are mask headers.
    const bool os2 = h.size >= 16 && h.size <= 64 && h.size != 40 && !maskHeader;
    if (h.size != 12 && h.size != 40 && !maskHeader && !os2) return std::nullopt;
    // Every field is read from a reader that holds the whole header.
    const auto header = r.reader(0, h.size);
    if (!header) return std::nullopt;
    uint16_t planes = 0;
    if (h.size == 12) {
        h.core = true;
        h.width = *header->u16(4);
        h.height = *header->u16(6);
        planes = *header->u16(8);
        h.bits = *header->u16(10);
    } else {
        const auto fields = readInfoHeaderFields(header->bytes());
        if (!fields) return std::nullopt;
        h.width = fields->biWidth;
        h.height = fields->biHeight;
        planes = fields->biPlanes;
        h.bits = fields->biBitCount;
        h.compression = fields->biCompression;
        h.sizeImage = fields->biSizeImage;
        h.clrUsed = fields->biClrUsed;
        // OS/2 2.x gives 3 and 4 other meanings (Huffman, RLE24): not read.
        if (os2 && h.compression != kBiRgb && h.compression != kBiRle8 && h.compression != kBiRle4)
            return std::nullopt;
    }
    if (planes != 1) return std::nullopt;

    h.end = h.size;
    if (h.compression == kBiBitfields || h.compression == kBiAlphaBitfields) {
        const int count = h.compression == kBiAlphaBitfields ? 4 : 3;
        if (maskHeader) {
            // Inside mask headers, as many masks are read as fit: 52 bytes gives three (offsets
            // 40, 44, 48), and 56 and up give four.
            for (int i = 0; i < 4 && 40u + 4u * i < h.size; ++i) h.masks[i] = *header->u32(40 + 4 * i);
        } else {
            // Only the 40-byte header reaches here with bit fields, since OS/2 ones were refused
            // above; its masks follow the header, and end moves past them.
            for (int i = 0; i < count; ++i) {
                const auto mask = r.u32(h.end + 4 * i);
                if (!mask) return std::nullopt;
                h.masks[i] = *mask;
            }
            h.end += 4u * count;
        }
    }

    if (h.width <= 0 || h.width > limits::kMaxPictureSide) return std::nullopt;
    // INT_MIN is refused because its negation, the row count of a top-down picture, has no
    // positive int32 counterpart.
    if (h.height == 0 || h.height == INT_MIN) return std::nullopt;
    switch (h.bits) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return std::nullopt;
    }
    switch (h.compression) {
    case kBiRgb: return h;
    // RLE needs a positive height, so it is accepted for bottom-up rows only.
    case kBiRle8: return h.bits == 8 && h.height > 0 ? std::optional(h) : std::nullopt;
    case kBiRle4: return h.bits == 4 && h.height > 0 ? std::optional(h) : std::nullopt;
    case kBiBitfields:
    case kBiAlphaBitfields: return h.bits == 16 || h.bits == 32 ? std::optional(h) : std::nullopt;
    default: return std::nullopt;
    }
}

std::optional<BitmapInfoHeader> readInfoHeaderFields(std::span<const uint8_t> bytes, size_t length) {
    // The view is cut to at most 40 bytes and to `length`. Each field from offset 16 on reads 0
    // where it falls outside, so a 16-byte header reads as uncompressed.
    const ByteReader r(bytes.first(std::min({bytes.size(), length, kBitmapInfoHeaderSize})));
    if (r.size() < 16) return std::nullopt;
    BitmapInfoHeader h;
    h.biSize = *r.u32(0);
    h.biWidth = *r.s32(4);
    h.biHeight = *r.s32(8);
    h.biPlanes = *r.u16(12);
    h.biBitCount = *r.u16(14);
    // The later fields, each where the bytes hold it.
    h.biCompression = r.u32(16).value_or(0);
    h.biSizeImage = r.u32(20).value_or(0);
    h.biXPelsPerMeter = r.s32(24).value_or(0);
    h.biYPelsPerMeter = r.s32(28).value_or(0);
    h.biClrUsed = r.u32(32).value_or(0);
    h.biClrImportant = r.u32(36).value_or(0);
    return h;
}

void appendInfoHeader(std::vector<uint8_t>& out, const BitmapInfoHeader& h) {
    put32(out, h.biSize);
    // Signed fields are written as their 32-bit two's-complement bit pattern.
    put32(out, static_cast<uint32_t>(h.biWidth));
    put32(out, static_cast<uint32_t>(h.biHeight));
    put16(out, h.biPlanes);
    put16(out, h.biBitCount);
    put32(out, h.biCompression);
    put32(out, h.biSizeImage);
    put32(out, static_cast<uint32_t>(h.biXPelsPerMeter));
    put32(out, static_cast<uint32_t>(h.biYPelsPerMeter));
    put32(out, h.biClrUsed);
    put32(out, h.biClrImportant);
}

}  // namespace gs
