/*
 * Builds single-image icon files from a colour picture and a transparency map. workIconBytes lays
 * out, in order: the file header, one directory entry, the colour DIB header with its height
 * doubled, the colour rows, then the 1-bit mask rows. WriteIconAtDepth and WriteWorkIcon each turn
 * their mask into a top-row-first transparency vector. WriteIconAtDepth takes it from an icon's
 * 1-bit mask; WriteWorkIcon takes the white pixels of a mask picture through workIconTransparency.
 * Both hand the vector to workIconBytes and then write the bytes with writeFileAtomic. Empty bytes
 * are reported as Fault::CannotEncode.
 */
#include "core/iconfile/work_icon.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/file_io.h"
#include "core/gdi/dib_encode.h"
#include "core/iconfile/icon_format.h"

namespace gs {

std::vector<uint8_t> workIconBytes(const Bitmap& colorSource, const std::vector<bool>& transparent, int depth) {
    if (!isAllowedDepth(depth) || colorSource.empty()) return {};
    const int w = colorSource.width(), h = colorSource.height();
    // The doubled height written into the header must still fit a signed 32-bit value.
    if (h > std::numeric_limits<int32_t>::max() / 2) return {};
    std::vector<uint8_t> colorHeader, colorRows;
    if (!GetDibBits(colorSource, depth, colorHeader, colorRows)) return {};
    const BitmapInfoHeader info = PrepareDibHeader(colorSource, depth);
    const uint64_t colorPixels = colorRows.size();
    const uint64_t maskRow = maskRowBytes(static_cast<uint64_t>(w));
    const uint64_t maskPixels = maskRow * static_cast<uint64_t>(h);
    const uint64_t bytesInRes = uint64_t{colorHeader.size()} + colorPixels + maskPixels;
    // The 22 bytes of header and entry ahead of the image data must fit in 32 bits together with
    // bytesInRes.
    if (bytesInRes > std::numeric_limits<uint32_t>::max() - 22u) return {};

    std::vector<uint8_t> out;
    out.reserve(22 + static_cast<size_t>(bytesInRes));
    appendHeader(out, IconFileHeader{0, 1, 1});
    // The entry, filled from the colour header before its height is doubled: the
    // colour count and the reserved byte hold planes x bit count as one 16-bit value,
    // planes and bit count are 0.
    IconDirEntry entry;
    // Only the low 8 bits are stored, so a 256-pixel side is written as 0.
    entry.width = static_cast<uint8_t>(w & 0xFF);
    entry.height = static_cast<uint8_t>(h & 0xFF);
    // For example, 1 plane x 32 bits gives 32: colorCount 32, reserved 0.
    const uint16_t planesBits = static_cast<uint16_t>(info.biPlanes * info.biBitCount);
    entry.colorCount = static_cast<uint8_t>(planesBits & 0xFF);
    entry.reserved = static_cast<uint8_t>(planesBits >> 8);
    entry.bytesInRes = static_cast<uint32_t>(bytesInRes);
    entry.imageOffset = kIconFileHeaderSize + kIconDirEntrySize;
    appendEntry(out, entry);

    // biHeight (bytes 8-11 of the header) doubled: colour rows plus mask rows.
    const uint32_t doubled = static_cast<uint32_t>(2 * h);
    // The doubled height is written into the copied header low byte first.
    for (int i = 0; i < 4; ++i) colorHeader[8 + i] = static_cast<uint8_t>(doubled >> (8 * i));
    out.insert(out.end(), colorHeader.begin(), colorHeader.end());

    // Colour rows, then the 1-bit mask rows (a 1 bit for a transparent pixel), both
    // bottom row first.
    out.insert(out.end(), colorRows.begin(), colorRows.end());
    const size_t maskStart = out.size();
    // resize zero-fills the whole mask area after the colour rows, so only transparent pixels need
    // a bit set; every other pixel stays opaque.
    out.resize(22 + static_cast<size_t>(bytesInRes), 0);
    uint8_t* mask = out.data() + maskStart;
    for (int y = 0; y < h; ++y) {
        // Rows are stored bottom first, so the top row y = 0 goes into the last mask row.
        uint8_t* dst = mask + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(maskRow);
        const size_t base = static_cast<size_t>(y) * static_cast<size_t>(w);
        // The leftmost pixel is bit 7: x = 0 sets 0x80 in byte 0, and x = 9 sets 0x40 in byte 1.
        // Indexes past the end of `transparent` stay opaque.
        for (int x = 0; x < w; ++x)
            if (base + static_cast<size_t>(x) < transparent.size() && transparent[base + static_cast<size_t>(x)])
                dst[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
    return out;
}

Status WriteIconAtDepth(const IconHandle& icon, const std::filesystem::path& path, int depth,
                        const Bitmap* colorPicture) {
    if (!isAllowedDepth(depth)) return Failure(Fault::DepthOutOfRange).withCount(depth);
    // A given but empty colour picture falls back to the icon's own colour image.
    const Bitmap& source = (colorPicture && !colorPicture->empty()) ? *colorPicture : icon.color;
    if (!icon.valid() || path.empty() || source.empty()) return Failure(Fault::NothingToWrite, Format::Unknown, path);

    // The icon's mask laid over the colour source; outside the mask is opaque.
    const int w = source.width(), h = source.height();
    // The colour source may differ in size from the icon. Only the overlap takes mask bits, found
    // by the icon's width; the rest stays opaque.
    std::vector<bool> transparent(static_cast<size_t>(w) * static_cast<size_t>(h), false);
    const size_t maskSize = static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height);
    for (int y = 0; y < h && y < icon.height; ++y)
        for (int x = 0; x < w && x < icon.width; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(icon.width) + static_cast<size_t>(x);
            if (i < maskSize && i < icon.mask.size() && icon.mask[i])
                transparent[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = true;
        }

    const std::vector<uint8_t> bytes = workIconBytes(source, transparent, depth);
    if (bytes.empty()) return Failure(Fault::CannotEncode, Format::IconFile, path);
    return writeFileAtomic(path, bytes);
}

std::vector<bool> workIconTransparency(const Bitmap& color, const Bitmap& mask) {
    // The mask reduced to one bit: white pixels are transparent, all others opaque.
    const int w = color.width(), h = color.height();
    std::vector<bool> transparent(static_cast<size_t>(w) * static_cast<size_t>(h), false);
    const int rows = std::min(h, mask.height()), columns = std::min(w, mask.width());
    if (mask.pixelFormat() == PixelFormat::pf8bit) {
        // Which of the 256 indexes are white, once, then the bytes.
        std::array<bool, 256> white{};
        // Indexes beyond the palette's size stay non-white, so a pixel using one is opaque.
        for (size_t i = 0; i < white.size() && i < mask.palette().size(); ++i) {
            const RgbQuad q = mask.palette()[i];
            white[i] = q.r == 255 && q.g == 255 && q.b == 255;
        }
        for (int y = 0; y < rows; ++y) {
            const uint8_t* row = mask.scanLine(y);
            const size_t base = static_cast<size_t>(y) * static_cast<size_t>(w);
            for (int x = 0; x < columns; ++x)
                if (white[row[x]]) transparent[base + static_cast<size_t>(x)] = true;
        }
        return transparent;
    }
    // Pictures that are not 8-bit compare each pixel with clWhite instead.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            if (mask.pixel(x, y) == clWhite)
                transparent[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = true;
    return transparent;
}

Status WriteWorkIcon(const Bitmap& color, const Bitmap& mask, const std::filesystem::path& path) {
    if (color.empty() || mask.empty() || path.empty()) return Failure(Fault::NothingToWrite, Format::Unknown, path);
    const std::vector<uint8_t> bytes =
        workIconBytes(color, workIconTransparency(color, mask), bitCountOf(color.pixelFormat()));
    if (bytes.empty()) return Failure(Fault::CannotEncode, Format::IconFile, path);
    return writeFileAtomic(path, bytes);
}

}  // namespace gs
