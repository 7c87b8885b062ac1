#pragma once
// The icon file format: a 6-byte header, 16-byte directory entries, then the images.
// Each image is a DIB (40-byte info header, masks, colour table, colour rows, mask
// rows, bottom row first) or, in current icons, complete PNG data.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace gs {

struct IconFileHeader {
    uint16_t reserved = 0;
    uint16_t type = 1;   // 1 icon, 2 cursor
    uint16_t count = 0;
};

struct IconDirEntry {
    uint8_t width = 0;       // 0 means 256
    uint8_t height = 0;      // 0 means 256
    uint8_t colorCount = 0;
    uint8_t reserved = 0;
    uint16_t planes = 0;     // cursor: hotspot x
    uint16_t bitCount = 0;   // cursor: hotspot y
    uint32_t bytesInRes = 0;
    uint32_t imageOffset = 0;
};

inline constexpr size_t kIconFileHeaderSize = 6;
inline constexpr size_t kIconDirEntrySize = 16;

// Serialisation of the two structures (little-endian).
void appendHeader(std::vector<uint8_t>& out, const IconFileHeader& h);
void appendEntry(std::vector<uint8_t>& out, const IconDirEntry& e);
std::optional<IconFileHeader> parseHeader(std::span<const uint8_t> bytes);
std::optional<IconDirEntry> parseEntry(std::span<const uint8_t> bytes, size_t index);

// The facts of one stored image as the system reads them: from its info header, or
// for PNG data from its IHDR chunk (bit count = bit depth x channels).
struct IconImageFacts {
    int32_t width = 0;       // biWidth, or the PNG width
    int32_t height = 0;      // biHeight / 2, or the PNG height
    int32_t rawHeight = 0;   // biHeight as stored (PNG: 2 x height)
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    bool png = false;
};
// std::nullopt for data shorter than 16 bytes or PNG data with a broken IHDR.
std::optional<IconImageFacts> readImageFacts(std::span<const uint8_t> image);

// Row sizes of the format.
constexpr uint64_t colorRowBytes(uint64_t width, uint64_t bits) { return ((width * bits + 31) / 32) * 4; }
constexpr uint64_t maskRowBytes(uint64_t width) { return ((width + 31) / 32) * 4; }

// The image acceptance test on the image of `size` bytes at `offset` in `path`.
bool IsIconImageUsable(const std::filesystem::path& path, int64_t offset, int64_t size);
bool isIconImageUsable(std::span<const uint8_t> image);  // the same test on bytes in memory

// Copies the image of `size` bytes at `offset` in `source` into a single-image icon
// file at `target`. On success reports the width and height bytes of the new entry
// and the bit count.
struct WrittenIconImage {
    uint8_t width = 0;
    uint8_t height = 0;
    uint16_t bitCount = 0;
};
std::optional<WrittenIconImage> WriteIconImageFile(const std::filesystem::path& source, int64_t offset,
                                                   int64_t size, const std::filesystem::path& target);
// The bytes of that single-image file, built from the image bytes alone.
std::vector<uint8_t> singleImageIconFile(std::span<const uint8_t> image, WrittenIconImage* facts = nullptr);

}  // namespace gs
