/*
 * Reads and writes the icon file container: the header, the directory of fixed-size entries, and
 * the head of each image an entry points at. readIconDirectory parses the header, then only as
 * many entries as the file really holds. entryImageBytes turns an entry into its image bytes,
 * readImageHead and facts take size and depth from the image itself, and isIconImageUsable judges
 * them against the icon limits. singleImageEntry and singleImageIconFile go the other way,
 * building an entry and a one-image file from an image's facts.
 */
#include "core/iconfile/icon_format.h"

#include <climits>

#include "core/byte_reader.h"
#include "core/byte_source.h"
#include "core/byte_writer.h"
#include "core/file_io.h"
#include "core/limits.h"

namespace gs {

namespace {

// The DIB depths counted as usable; 0 is accepted as well.
bool acceptedBitCount(uint16_t bits) {
    switch (bits) {
        case 0: case 1: case 4: case 8: case 16: case 24: case 32: return true;
        default: return false;
    }
}

}  // namespace

void appendHeader(std::vector<uint8_t>& out, const IconFileHeader& h) {
    put16(out, h.reserved);
    put16(out, h.type);
    put16(out, h.count);
}

// Sixteen bytes: four single bytes, then two 16-bit and two 32-bit fields, the layout parseEntry
// reads back.
void appendEntry(std::vector<uint8_t>& out, const IconDirEntry& e) {
    out.push_back(e.width);
    out.push_back(e.height);
    out.push_back(e.colorCount);
    out.push_back(e.reserved);
    put16(out, e.planes);
    put16(out, e.bitCount);
    put32(out, e.bytesInRes);
    put32(out, e.imageOffset);
}

std::optional<IconFileHeader> parseHeader(std::span<const uint8_t> bytes) {
    ByteReader r(bytes);
    auto reserved = r.u16(0), type = r.u16(2), count = r.u16(4);
    // Only length is checked; reserved and type come back as stored, whatever their values.
    if (!reserved || !type || !count) return std::nullopt;
    return IconFileHeader{*reserved, *type, *count};
}

std::optional<IconDirEntry> parseEntry(std::span<const uint8_t> bytes, size_t index) {
    auto r = ByteReader(bytes).reader(kIconFileHeaderSize + static_cast<uint64_t>(index) * kIconDirEntrySize,
                                      kIconDirEntrySize);
    if (!r) return std::nullopt;
    IconDirEntry e;
    // The sub-reader spans a whole entry, so these reads are dereferenced without checks.
    e.width = *r->u8(0);
    e.height = *r->u8(1);
    e.colorCount = *r->u8(2);
    e.reserved = *r->u8(3);
    e.planes = *r->u16(4);
    e.bitCount = *r->u16(6);
    e.bytesInRes = *r->u32(8);
    e.imageOffset = *r->u32(12);
    return e;
}

std::optional<IconDirectory> readIconDirectory(ByteSource& file, ImageLimit limit) {
    const auto head = file.view(0, kIconFileHeaderSize);
    const auto header = head ? parseHeader(*head) : std::nullopt;
    if (!header) return std::nullopt;
    IconDirectory dir;
    dir.header = *header;
    // Shown caps the count at the per-file image limit, while All takes the header's count as it
    // is.
    const size_t count = limit == ImageLimit::Shown
                             ? std::min<size_t>(header->count, static_cast<size_t>(limits::kMaxImagesPerFile))
                             : header->count;
    // The directory up to the end of the file, read in one piece.
    const uint64_t held = std::min<uint64_t>(count, (file.size() - kIconFileHeaderSize) / kIconDirEntrySize);
    // The header view succeeded, so the subtraction cannot go below zero. With a 6-byte header and
    // 16-byte entries, a header claiming 5 entries in a 64-byte file holds (64 - 6) / 16 = 3, and
    // cut is set.
    dir.cut = held < count;
    const auto directory = file.view(0, kIconFileHeaderSize + kIconDirEntrySize * held);
    // When the view fails, the header is still returned, with no entries.
    if (!directory) return dir;
    dir.entries.reserve(static_cast<size_t>(held));
    for (size_t i = 0; i < held; ++i) dir.entries.push_back(*parseEntry(*directory, i));
    return dir;
}

std::optional<IconDirectory> readIconDirectory(std::span<const uint8_t> bytes, ImageLimit limit) {
    MemorySource source(bytes);
    return readIconDirectory(source, limit);
}

std::optional<std::span<const uint8_t>> entryImageBytes(std::span<const uint8_t> file, const IconDirEntry& e) {
    return ByteReader(file).sub(e.imageOffset, e.bytesInRes);
}

std::optional<IconImageHead> readImageHead(std::span<const uint8_t> image) {
    // Sixteen bytes are needed before either kind of head is read.
    if (image.size() < 16) return std::nullopt;
    IconImageHead head;
    if (hasPngSignature(image)) {
        auto png = readPngHeader(image);
        if (!png) return std::nullopt;
        head.png = true;
        head.ihdr = *png;
        return head;
    }
    // Records how many header bytes are really present, up to a full info header.
    head.dibHeld = std::min(image.size(), kBitmapInfoHeaderSize);
    head.dib = *readInfoHeaderFields(image);
    return head;
}

IconImageFacts IconImageHead::facts() const {
    IconImageFacts f;
    if (png) {
        f.png = true;
        f.width = ihdr.width;
        f.height = ihdr.height;
        // A PNG has no mask rows, so rawHeight takes the doubled height a DIB would declare. It is
        // capped at INT32_MAX so the doubling cannot overflow.
        f.rawHeight = ihdr.height > INT32_MAX / 2 ? INT32_MAX : 2 * ihdr.height;
        f.planes = 1;
        // For example, 8-bit depth with 4 channels gives 32.
        f.bitCount = static_cast<uint16_t>(ihdr.bitDepth * ihdr.channels);
        return f;
    }
    f.width = dib.biWidth;
    f.rawHeight = dib.biHeight;
    // Integer division of the colour-plus-mask height: 64 gives 32, and 33 gives 16.
    f.height = f.rawHeight / 2;
    f.planes = dib.biPlanes;
    f.bitCount = dib.biBitCount;
    return f;
}

std::optional<IconImageFacts> readImageFacts(std::span<const uint8_t> image) {
    const auto head = readImageHead(image);
    if (!head) return std::nullopt;
    return head->facts();
}

bool isIconImageUsable(const IconImageFacts& f) {
    // PNG images are judged by size only; DIB images also by depth, with the doubled height held
    // against twice the side limit.
    if (f.png) return f.width <= limits::kMaxIconSide && f.height <= limits::kMaxIconSide;
    return acceptedBitCount(f.bitCount) && f.width <= limits::kMaxIconSide && f.rawHeight <= 2 * limits::kMaxIconSide;
}

bool isIconImageUsable(std::span<const uint8_t> image) {
    const auto f = readImageFacts(image);
    return f && isIconImageUsable(*f);
}

std::optional<IconDirEntry> singleImageEntry(const IconImageFacts& facts, uint64_t size) {
    // 22 is the header plus one entry (6 + 16 bytes), so offset plus size still fits in 32 bits.
    if (size > UINT32_MAX - 22) return std::nullopt;
    IconDirEntry e;
    e.width = static_cast<uint8_t>(facts.width);    // mod 256: 256 is written as 0
    e.height = static_cast<uint8_t>(facts.height);
    // 1 doubled bitCount times in 32 bits, low byte kept: 2, 16 below 8 bits, else 0.
    e.colorCount = facts.bitCount < 8 ? static_cast<uint8_t>(1u << facts.bitCount) : 0;
    e.planes = facts.planes;
    e.bitCount = facts.bitCount;
    e.bytesInRes = static_cast<uint32_t>(size);
    e.imageOffset = kIconFileHeaderSize + kIconDirEntrySize;
    return e;
}

std::vector<uint8_t> singleImageIconFile(std::span<const uint8_t> image, WrittenIconImage* facts) {
    const auto f = readImageFacts(image);
    const auto e = f ? singleImageEntry(*f, image.size()) : std::nullopt;
    // Unreadable or oversized images yield an empty vector.
    if (!e) return {};
    std::vector<uint8_t> out;
    out.reserve(e->imageOffset + image.size());
    // Reserved 0, type 1 for an icon, and one image.
    appendHeader(out, IconFileHeader{0, 1, 1});
    appendEntry(out, *e);
    out.insert(out.end(), image.begin(), image.end());
    if (facts) *facts = WrittenIconImage{e->width, e->height, e->bitCount};
    return out;
}

std::optional<IconImageInfo> readLastIconImageInfo(std::span<const uint8_t> bytes) {
    auto dir = readIconDirectory(bytes);
    if (!dir) return std::nullopt;
    std::optional<IconImageInfo> info;
    // Each readable entry overwrites info, so the last one wins; entries outside the file or with
    // unreadable heads are skipped.
    for (const auto& e : dir->entries) {
        auto image = entryImageBytes(bytes, e);
        if (!image) continue;
        auto f = readImageFacts(*image);
        if (!f) continue;
        IconImageInfo i;
        i.width = f->width;
        i.height = f->height;
        i.bitCount = f->bitCount;
        i.pixelFormat = pixelFormatOfBitCount(f->bitCount);
        i.size = static_cast<int32_t>(e.bytesInRes);
        i.offset = static_cast<int32_t>(e.imageOffset);
        info = i;
    }
    return info;
}

Result<std::optional<IconImageInfo>> readLastIconImageInfo(const std::filesystem::path& path) {
    auto bytes = readFileBytes(path);
    // Read failures pass through; a readable file with no readable entry succeeds with an empty
    // optional.
    if (!bytes) return bytes.failure();
    return readLastIconImageInfo(*bytes);
}

}  // namespace gs
