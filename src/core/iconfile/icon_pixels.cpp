/*
 * Reads and rewrites the pixels of a DIB icon image in place. dibIconLayout turns an info header
 * into the byte offsets and row sizes of the palette, the colour rows and the mask rows. The other
 * functions take that layout together with the image bytes and walk the rows through forEachRow:
 * scanDibPixels counts facts, while blackUnderMask, alphaFromMask and maskFromAlpha write colours,
 * alpha bytes or mask bits. The layout must come from the same data's header, because byte
 * indexing relies on forEachRow having checked only the ranges that layout names.
 */
#include "core/iconfile/icon_pixels.h"

#include "core/byte_reader.h"
#include "core/iconfile/icon_format.h"
#include "core/limits.h"

namespace gs {

namespace {

// Pixels are packed most significant bit first: pixel 0 is bit 7 of byte 0, and pixel 9 is bit 6
// of byte 1.
bool bit(std::span<const uint8_t> row, int x) { return (row[static_cast<size_t>(x >> 3)] >> (7 - (x & 7))) & 1; }

uint32_t indexAt(std::span<const uint8_t> row, int x, int bits) {
    switch (bits) {
        case 1: return bit(row, x);
        // An even x takes the high nibble, so byte 0x3A gives 3 at x = 0 and 10 at x = 1.
        case 4: return (row[static_cast<size_t>(x >> 1)] >> ((x & 1) ? 0 : 4)) & 15;
        default: return row[static_cast<size_t>(x)];
    }
}

// Whether the colour of pixel x is black (a paletted pixel beyond the table counts as
// black: that is how it is drawn).
bool blackAt(std::span<const uint8_t> data, std::span<const uint8_t> row, int x, const DibIconLayout& l) {
    const size_t i = static_cast<size_t>(x);
    switch (l.bits) {
        case 1: case 4: case 8: {
            const uint32_t index = indexAt(row, x, l.bits);
            // Each palette entry is four bytes and only the first three colour bytes are compared;
            // the index bound relies on forEachRow having checked the palette range.
            if (index >= l.paletteCount) return true;
            const size_t at = static_cast<size_t>(l.paletteOffset) + 4 * size_t{index};
            return data[at] == 0 && data[at + 1] == 0 && data[at + 2] == 0;
        }
        case 16: return row[2 * i] == 0 && row[2 * i + 1] == 0;
        case 24: return row[3 * i] == 0 && row[3 * i + 1] == 0 && row[3 * i + 2] == 0;
        // At 32 bits the fourth (alpha) byte is ignored.
        default: return row[4 * i] == 0 && row[4 * i + 1] == 0 && row[4 * i + 2] == 0;
    }
}

// The rows of the image, each a view into `data`; false when the colour rows are not all
// there. The mask rows are given only when they are all there.
template <class Visit>
bool forEachRow(std::span<const uint8_t> data, const DibIconLayout& l, Visit visit) {
    const ByteReader r(data);
    // Both ranges are checked before any row is visited, with 64-bit products, so the colour-row
    // and palette indexing in the visitors stays inside `data`.
    if (!r.contains(l.colorOffset, l.colorRow * static_cast<uint64_t>(l.height))) return false;
    if (!r.contains(l.paletteOffset, 4 * uint64_t{l.paletteCount})) return false;
    // A partly present mask block yields no mask rows at all.
    const bool mask = r.contains(l.maskOffset, l.maskRow * static_cast<uint64_t>(l.height));
    for (int y = 0; y < l.height; ++y) {
        const auto color = *r.sub(l.colorOffset + l.colorRow * static_cast<uint64_t>(y), l.colorRow);
        const auto maskRow = mask ? r.sub(l.maskOffset + l.maskRow * static_cast<uint64_t>(y), l.maskRow)
                                  : std::nullopt;
        visit(y, color, maskRow);
    }
    return true;
}

}  // namespace

std::optional<DibIconLayout> dibIconLayout(const BitmapInfoHeader& h) {
    // Negative heights fail the biHeight < 2 test. biHeight covers both the colour and the mask
    // images and is halved, so an odd 65 gives 32 rows.
    if (h.biSize != kBitmapInfoHeaderSize || h.biPlanes != 1) return std::nullopt;
    const int bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return std::nullopt;
    const bool fields = h.biCompression == kBiBitfields && (bits == 16 || bits == 32);
    if (h.biCompression != kBiRgb && !fields) return std::nullopt;
    if (h.biWidth < 1 || h.biWidth > limits::kMaxIconSide || h.biHeight < 2 || h.biHeight / 2 > limits::kMaxIconSide)
        return std::nullopt;
    DibIconLayout l;
    l.width = h.biWidth;
    l.height = h.biHeight / 2;
    l.bits = bits;
    // With BITFIELDS (only 16 or 32 bits) three 4-byte masks sit between the header and the table.
    l.paletteOffset = kBitmapInfoHeaderSize + (fields ? 12 : 0);
    if (bits <= 8) {
        const uint32_t full = 1u << bits;
        // At 4 bits, biClrUsed 0 or 20 gives 16 entries and 5 gives 5.
        l.paletteCount = h.biClrUsed == 0 || h.biClrUsed > full ? full : h.biClrUsed;
    } else {
        // A table may follow at any depth; above 8 bits no pixel uses it.
        l.paletteCount = h.biClrUsed > 256 ? 256 : h.biClrUsed;
    }
    // For 32 x 32 at 4 bits with 16 colours: colours at 104, rows of 16 bytes, mask at 104 + 512 =
    // 616, mask rows of 4 bytes, end 744.
    l.colorOffset = l.paletteOffset + 4 * uint64_t{l.paletteCount};
    l.colorRow = colorRowBytes(static_cast<uint64_t>(l.width), static_cast<uint64_t>(bits));
    l.maskOffset = l.colorOffset + l.colorRow * static_cast<uint64_t>(l.height);
    l.maskRow = maskRowBytes(static_cast<uint64_t>(l.width));
    l.end = l.maskOffset + l.maskRow * static_cast<uint64_t>(l.height);
    return l;
}

std::optional<DibPixelFacts> scanDibPixels(std::span<const uint8_t> data, const DibIconLayout& l) {
    DibPixelFacts f;
    // colorOffset lies just past the table, so this length test covers every entry read; an entry
    // counts when its fourth byte is non-zero.
    if (l.bits <= 8 && data.size() >= l.colorOffset)
        for (uint32_t i = 0; i < l.paletteCount; ++i)
            if (data[static_cast<size_t>(l.paletteOffset) + 4 * i + 3] != 0) ++f.paletteAlpha;
    const bool whole = forEachRow(data, l, [&](int, std::span<const uint8_t> color, std::optional<std::span<const uint8_t>> mask) {
        // The same value is set for every row, since mask presence is decided once for the whole
        // image.
        f.hasMask = mask.has_value();
        for (int x = 0; x < l.width; ++x) {
            const bool masked = mask && bit(*mask, x);
            if (l.bits <= 8 && indexAt(color, x, l.bits) >= l.paletteCount) ++f.indexBeyond;
            if (masked) {
                ++f.masked;
                if (!blackAt(data, color, x, l)) ++f.maskedNotBlack;
            }
            if (l.bits == 32) {
                const uint8_t alpha = color[4 * static_cast<size_t>(x) + 3];
                if (alpha == 0) ++f.alphaZero;
                // This counts pixels whose alpha disagrees with the mask: masked but fully opaque,
                // or unmasked but fully transparent.
                if ((masked && alpha == 255) || (!masked && alpha == 0)) ++f.maskAlpha;
            }
        }
    });
    if (!whole) return std::nullopt;
    return f;
}

bool blackUnderMask(std::span<uint8_t> data, const DibIconLayout& l) {
    // A paletted image needs a table entry whose colour bytes are all 0; the first one found is
    // used, and without one nothing is written.
    std::optional<uint32_t> black;
    if (l.bits <= 8) {
        for (uint32_t i = 0; i < l.paletteCount && !black; ++i) {
            const size_t at = static_cast<size_t>(l.paletteOffset) + 4 * size_t{i};
            if (at + 3 < data.size() && data[at] == 0 && data[at + 1] == 0 && data[at + 2] == 0) black = i;
        }
        if (!black) return false;
    }
    bool changed = false;
    // The result of forEachRow is not needed: when the colour rows are missing no row is visited
    // and `changed` stays false.
    forEachRow(data, l, [&](int, std::span<const uint8_t> color, std::optional<std::span<const uint8_t>> mask) {
        if (!mask) return;
        // The row is a view into `data`, which may be written.
        uint8_t* row = data.data() + (color.data() - data.data());
        for (int x = 0; x < l.width; ++x) {
            if (!bit(*mask, x) || blackAt(data, color, x, l)) continue;
            const size_t i = static_cast<size_t>(x);
            changed = true;
            switch (l.bits) {
                // The pixel's bit is cleared, then set from the low bit of the black index.
                case 1: row[i >> 3] = static_cast<uint8_t>((row[i >> 3] & ~(0x80 >> (x & 7))) | ((*black & 1) << (7 - (x & 7)))); break;
                case 4: row[i >> 1] = (x & 1) ? static_cast<uint8_t>((row[i >> 1] & 0xF0) | *black)
                                               : static_cast<uint8_t>((row[i >> 1] & 0x0F) | (*black << 4)); break;
                case 8: row[i] = static_cast<uint8_t>(*black); break;
                // Direct-colour pixels get zero colour bytes, and at 32 bits the alpha byte is
                // kept.
                case 16: row[2 * i] = row[2 * i + 1] = 0; break;
                case 24: row[3 * i] = row[3 * i + 1] = row[3 * i + 2] = 0; break;
                default: row[4 * i] = row[4 * i + 1] = row[4 * i + 2] = 0; break;
            }
        }
    });
    return changed;
}

bool alphaFromMask(std::span<uint8_t> data, const DibIconLayout& l) {
    if (l.bits != 32) return false;
    bool changed = false;
    forEachRow(data, l, [&](int, std::span<const uint8_t> color, std::optional<std::span<const uint8_t>> mask) {
        uint8_t* row = data.data() + (color.data() - data.data());
        for (int x = 0; x < l.width; ++x) {
            // Without mask rows every pixel becomes 255, fully opaque.
            const uint8_t alpha = mask && bit(*mask, x) ? 0 : 255;
            uint8_t& a = row[4 * static_cast<size_t>(x) + 3];
            // The flag compares against the old byte before the write replaces it.
            changed = changed || a != alpha;
            a = alpha;
        }
    });
    return changed;
}

bool maskFromAlpha(std::span<uint8_t> data, const DibIconLayout& l) {
    if (l.bits != 32) return false;
    bool changed = false;
    forEachRow(data, l, [&](int, std::span<const uint8_t> color, std::optional<std::span<const uint8_t>> mask) {
        if (!mask) return;
        // The mask row is written here, through the same offset rebuilding as the colour rows.
        uint8_t* row = data.data() + (mask->data() - data.data());
        for (int x = 0; x < l.width; ++x) {
            // Only alpha 0 sets the mask bit; any partial alpha clears it, so the pixel counts as
            // opaque in the mask.
            const bool transparent = color[4 * static_cast<size_t>(x) + 3] == 0;
            const uint8_t bitMask = static_cast<uint8_t>(0x80 >> (x & 7));
            uint8_t& b = row[static_cast<size_t>(x >> 3)];
            const uint8_t next = transparent ? static_cast<uint8_t>(b | bitMask) : static_cast<uint8_t>(b & ~bitMask);
            changed = changed || next != b;
            b = next;
        }
    });
    return changed;
}

}  // namespace gs
