// Reading and writing bitmap files and in-memory DIBs.
//
// Accepted: the headers readDibHeader accepts (dib_header.h).
// Forgiving where it is safe: a colour table shorter than the bit count allows (the
// rest reads black), a table longer than it (clamped), bfOffBits pointing before the
// end of the header (the rows are then taken right after the colour table), the last
// row of uncompressed data missing its padding, RLE data that ends without the
// end-of-bitmap escape (the rest of the picture stays index 0).
// Refused: anything else that does not fit the data, in particular uncompressed rows
// running past the end of the data.
#include "core/gdi/bitmap_file.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/file_io.h"
#include "core/gdi/dib_header.h"
#include "core/gdi/dib_rle.h"
#include "core/limits.h"

namespace gs {
namespace {

// Thrown by the parser at the first fault and caught where it answers; never leaves this file.
struct NotValidBitmap {};

[[noreturn]] void notValid() { throw NotValidBitmap{}; }

Failure notValidFailure() { return Failure(Fault::NotValid, Format::Bitmap); }

template <class T>
T need(std::optional<T> v) {
    if (!v) notValid();
    return *v;
}

// One colour channel given by a bit mask, widened to 8 bits by repeating its bits.
struct Field {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    explicit Field(uint32_t m) : mask(m) {
        if (m == 0) return;
        shift = std::countr_zero(m);
        bits = std::bit_width(m >> shift);
    }
    uint8_t get(uint32_t pixel) const {
        if (bits == 0) return 0;
        const uint32_t v = (pixel & mask) >> shift;
        if (bits >= 8) return static_cast<uint8_t>(v >> (bits - 8));
        uint32_t out = 0;
        int filled = 0;
        while (filled < 8) {
            out = (out << bits) | v;
            filled += bits;
        }
        return static_cast<uint8_t>(out >> (filled - 8));
    }
};

// Keeps the bits after the last pixel of a 1- or 4-bit row at zero.
void clearRowTail(uint8_t* row, int width, int bits) {
    const uint64_t usedBits = static_cast<uint64_t>(width) * bits;
    if (usedBits % 8) row[usedBits / 8] &= static_cast<uint8_t>(0xFF << (8 - usedBits % 8));
}

void readRows(const ByteReader& r, const DibHeader& h, uint64_t pixOff, bool topDown, Bitmap& out) {
    const int width = out.width(), rows = out.height();
    const uint64_t rowBytes = dibRowBytes(static_cast<uint64_t>(width), static_cast<uint64_t>(h.bits));
    const uint64_t lineBytes = (static_cast<uint64_t>(width) * h.bits + 7) / 8;
    // The last row may lack its padding; every other byte must be there.
    const auto pixels = need(r.sub(pixOff, rowBytes * static_cast<uint64_t>(rows - 1) + lineBytes));

    const Field red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
    const bool fields = h.compression == kBiBitfields || h.compression == kBiAlphaBitfields;
    const PixelFormat pf = out.pixelFormat();

    for (int fy = 0; fy < rows; ++fy) {
        const uint64_t start = static_cast<uint64_t>(fy) * rowBytes;
        const auto src = pixels.subspan(static_cast<size_t>(start),
                                        static_cast<size_t>(std::min(rowBytes, pixels.size() - start)));
        uint8_t* dst = out.scanLine(topDown ? fy : rows - 1 - fy);
        if (h.bits <= 8 || (!fields && h.bits != 16) || (h.bits == 16 && pf == PixelFormat::pf16bit)) {
            std::memcpy(dst, src.first(static_cast<size_t>(lineBytes)).data(), static_cast<size_t>(lineBytes));
            if (h.bits < 8) clearRowTail(dst, width, h.bits);
            continue;
        }
        if (h.bits == 16 && pf == PixelFormat::pf15bit) {
            for (int x = 0; x < width; ++x) {
                dst[2 * x] = src[2 * x];
                dst[2 * x + 1] = src[2 * x + 1] & 0x7F;
            }
            continue;
        }
        if (h.bits == 16) {  // other 16-bit masks, to 24 bits
            for (int x = 0; x < width; ++x) {
                const uint32_t p = src[2 * x] | (src[2 * x + 1] << 8);
                dst[3 * x] = blue.get(p);
                dst[3 * x + 1] = green.get(p);
                dst[3 * x + 2] = red.get(p);
            }
            continue;
        }
        // 32 bits with bit fields
        for (int x = 0; x < width; ++x) {
            const uint32_t p = src[4 * x] | (src[4 * x + 1] << 8) | (src[4 * x + 2] << 16) |
                               (static_cast<uint32_t>(src[4 * x + 3]) << 24);
            dst[4 * x] = blue.get(p);
            dst[4 * x + 1] = green.get(p);
            dst[4 * x + 2] = red.get(p);
            dst[4 * x + 3] = alpha.get(p);
        }
    }
}

PixelFormat formatFor(const DibHeader& h) {
    if (h.bits == 16) {
        if (h.compression == kBiRgb) return PixelFormat::pf15bit;
        if (h.masks[0] == 0x7C00 && h.masks[1] == 0x03E0 && h.masks[2] == 0x001F) return PixelFormat::pf15bit;
        if (h.masks[0] == 0xF800 && h.masks[1] == 0x07E0 && h.masks[2] == 0x001F) return PixelFormat::pf16bit;
        return PixelFormat::pf24bit;
    }
    return pixelFormatOfBitCount(h.bits);
}

// `pixelOffset`: where the rows start, counted from the start of the header, when a
// file header says so.
Bitmap parseDib(std::span<const uint8_t> bytes, std::optional<uint64_t> pixelOffset, int heightOverride,
                size_t* consumed) {
    const ByteReader r(bytes);
    const DibHeader h = need(readDibHeader(bytes));
    const bool topDown = h.height < 0;
    const int64_t rows = heightOverride > 0 ? heightOverride : (topDown ? -h.height : h.height);
    if (rows > limits::kMaxPictureSide ||
        static_cast<uint64_t>(rows) * static_cast<uint64_t>(h.width) > limits::kMaxPicturePixels)
        notValid();

    // The colour table.
    const uint64_t entrySize = h.core ? 3 : 4;
    const uint64_t maxEntries = h.bits <= 8 ? (1u << h.bits) : 0;
    const uint64_t tableEntries = h.core ? maxEntries : (h.clrUsed ? h.clrUsed : maxEntries);
    uint64_t entriesRead = std::min(tableEntries, maxEntries);
    uint64_t pixOff = h.end + tableEntries * entrySize;  // no overflow: both below 2^35
    if (pixelOffset && *pixelOffset >= h.end) {
        pixOff = *pixelOffset;
        entriesRead = std::min(entriesRead, (pixOff - h.end) / entrySize);
    }
    auto table = need(r.sub(h.end, entriesRead * entrySize));
    const bool rle = h.compression == kBiRle4 || h.compression == kBiRle8;
    const uint64_t rowBytes = dibRowBytes(static_cast<uint64_t>(h.width), static_cast<uint64_t>(h.bits));
    // Uncompressed rows must all be there before the picture is allocated (the last
    // one may lack its padding).
    if (!rle && !r.contains(pixOff, rowBytes * static_cast<uint64_t>(rows - 1) +
                                        (static_cast<uint64_t>(h.width) * h.bits + 7) / 8))
        notValid();

    Bitmap out(static_cast<int>(h.width), static_cast<int>(rows), formatFor(h));
    if (h.bits <= 8) {
        std::vector<RgbQuad> palette(static_cast<size_t>(maxEntries));
        for (size_t i = 0; i < entriesRead; ++i) {
            const auto e = table.subspan(i * entrySize, 3);
            palette[i] = RgbQuad{e[0], e[1], e[2], 0};
        }
        out.palette() = std::move(palette);
    }

    uint64_t end;
    if (rle) {
        if (pixOff > r.size()) notValid();
        uint64_t length = r.size() - pixOff;
        if (h.sizeImage != 0 && h.sizeImage < length) length = h.sizeImage;
        for (int y = 0; y < out.height(); ++y) std::memset(out.scanLine(y), 0, out.rowBytes());
        end = pixOff + detail::decodeRle(need(r.reader(pixOff, length)), h.compression == kBiRle4, false, out);
    } else {
        readRows(r, h, pixOff, topDown, out);
        end = std::min<uint64_t>(pixOff + rowBytes * static_cast<uint64_t>(rows), r.size());
    }
    if (consumed) *consumed = static_cast<size_t>(end);
    return out;
}

}  // namespace

Result<Bitmap> readDib(std::span<const uint8_t> bytes, int heightOverride, size_t* consumed) {
    try {
        return parseDib(bytes, std::nullopt, heightOverride, consumed);
    } catch (const NotValidBitmap&) {
        return notValidFailure();
    }
}

Result<Bitmap> readBitmapFile(std::span<const uint8_t> bytes) {
    try {
        const ByteReader r(bytes);
        if (need(r.u8(0)) != 'B' || need(r.u8(1)) != 'M') notValid();
        const uint32_t offBits = need(r.u32(10));
        auto dib = need(r.sub(14, r.size() - std::min<size_t>(14, r.size())));
        std::optional<uint64_t> pixelOffset;
        if (offBits >= 14) pixelOffset = offBits - 14u;
        return parseDib(dib, pixelOffset, 0, nullptr);
    } catch (const NotValidBitmap&) {
        return notValidFailure();
    }
}

Result<Bitmap> loadBitmapFile(const std::filesystem::path& path) {
    auto bytes = readFileBytes(path);
    if (!bytes) return bytes.failure().as(Fault::CannotOpen, Format::Bitmap, path);
    auto bitmap = readBitmapFile(*bytes);
    if (!bitmap) return bitmap.failure().as(Fault::NotValid, Format::Bitmap, path);
    return bitmap;
}

std::vector<uint8_t> encodeBitmapFile(const Bitmap& bmp) {
    const PixelFormat pf = bmp.pixelFormat();
    const int bits = storageBits(pf);
    const bool bitfields = pf == PixelFormat::pf16bit;
    const int width = bmp.empty() ? 0 : bmp.width();
    const int height = bmp.empty() ? 0 : bmp.height();

    std::vector<RgbQuad> palette;
    if (bits <= 8) {
        palette = bmp.palette();
        const size_t most = size_t{1} << bits;
        if (palette.size() > most) palette.resize(most);
        if (palette.empty()) palette.resize(most);  // an empty count would mean the full table
    }
    const uint64_t rowBytes = dibRowBytes(static_cast<uint64_t>(width), static_cast<uint64_t>(bits));
    const uint64_t imageBytes = rowBytes * static_cast<uint64_t>(height);
    const uint32_t offBits = static_cast<uint32_t>(14 + 40 + (bitfields ? 12 : 0) + 4 * palette.size());

    std::vector<uint8_t> out;
    out.reserve(offBits + imageBytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, static_cast<uint32_t>(offBits + imageBytes));
    put32(out, 0);
    put32(out, offBits);
    BitmapInfoHeader info;  // pixels per metre: not known
    info.biWidth = width;
    info.biHeight = height;
    info.biBitCount = static_cast<uint16_t>(bits);
    info.biCompression = bitfields ? kBiBitfields : kBiRgb;
    info.biSizeImage = static_cast<uint32_t>(imageBytes);
    info.biClrUsed = static_cast<uint32_t>(palette.size());
    appendInfoHeader(out, info);
    if (bitfields) {
        put32(out, 0xF800);
        put32(out, 0x07E0);
        put32(out, 0x001F);
    }
    for (const RgbQuad& q : palette) {
        out.push_back(q.b);
        out.push_back(q.g);
        out.push_back(q.r);
        out.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* row = bmp.scanLine(y);
        out.insert(out.end(), row, row + rowBytes);
    }
    return out;
}

Status saveBitmapFile(const Bitmap& bmp, const std::filesystem::path& path) {
    return writeFileAtomic(path, encodeBitmapFile(bmp));
}

}  // namespace gs
