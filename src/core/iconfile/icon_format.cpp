#include "core/iconfile/icon_format.h"

#include <climits>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/file_io.h"
#include "core/limits.h"
#include "core/pictures/png_codec.h"

namespace gs {

namespace {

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
    if (!reserved || !type || !count) return std::nullopt;
    return IconFileHeader{*reserved, *type, *count};
}

std::optional<IconDirEntry> parseEntry(std::span<const uint8_t> bytes, size_t index) {
    auto r = ByteReader(bytes).reader(kIconFileHeaderSize + static_cast<uint64_t>(index) * kIconDirEntrySize,
                                      kIconDirEntrySize);
    if (!r) return std::nullopt;
    IconDirEntry e;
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

std::optional<IconDirectory> readIconDirectory(std::span<const uint8_t> bytes) {
    auto header = parseHeader(bytes);
    if (!header) return std::nullopt;
    IconDirectory dir;
    dir.header = *header;
    const size_t count = std::min<size_t>(header->count, static_cast<size_t>(limits::kMaxImagesPerFile));
    dir.entries.reserve(std::min<size_t>(count, (bytes.size() - kIconFileHeaderSize) / kIconDirEntrySize));
    for (size_t i = 0; i < count; ++i) {
        auto e = parseEntry(bytes, i);
        if (!e) break;
        dir.entries.push_back(*e);
    }
    return dir;
}

std::optional<std::span<const uint8_t>> entryImageBytes(std::span<const uint8_t> file, const IconDirEntry& e) {
    return ByteReader(file).sub(e.imageOffset, e.bytesInRes);
}

std::optional<IconImageFacts> readImageFacts(std::span<const uint8_t> image) {
    if (image.size() < 16) return std::nullopt;
    IconImageFacts f;
    if (hasPngSignature(image)) {
        auto png = readPngHeader(image);
        if (!png) return std::nullopt;
        f.png = true;
        f.width = png->width;
        f.height = png->height;
        f.rawHeight = png->height > INT32_MAX / 2 ? INT32_MAX : 2 * png->height;
        f.planes = 1;
        f.bitCount = static_cast<uint16_t>(png->bitDepth * png->channels);
        return f;
    }
    const auto r = ByteReader(image).reader(0, 16);  // the leading fields of the info header
    if (!r) return std::nullopt;
    f.width = *r->s32(4);
    f.rawHeight = *r->s32(8);
    f.height = f.rawHeight / 2;
    f.planes = *r->u16(12);
    f.bitCount = *r->u16(14);
    return f;
}

bool isIconImageUsable(const IconImageFacts& f) {
    if (f.png) return f.width <= limits::kMaxIconSide && f.height <= limits::kMaxIconSide;
    return acceptedBitCount(f.bitCount) && f.width <= limits::kMaxIconSide && f.rawHeight <= 2 * limits::kMaxIconSide;
}

bool isIconImageUsable(std::span<const uint8_t> image) {
    const auto f = readImageFacts(image);
    return f && isIconImageUsable(*f);
}

std::optional<IconDirEntry> singleImageEntry(const IconImageFacts& facts, uint64_t size) {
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
    if (!e) return {};
    std::vector<uint8_t> out;
    out.reserve(e->imageOffset + image.size());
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
    if (!bytes) return bytes.failure();
    return readLastIconImageInfo(*bytes);
}

}  // namespace gs
