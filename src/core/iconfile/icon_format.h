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

#include "core/gdi/bitmap.h"
#include "core/gdi/dib_header.h"
#include "core/pictures/png_codec.h"
#include "core/result.h"

namespace gs {

class ByteSource;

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

// How many images of an icon file or executable are taken: as the windows take them
// (the first limits::kMaxImagesPerFile, and of an executable none of fewer than
// limits::kMinExeIconBytes), or all of them (the command line lists and writes every
// image; an operation that rewrites a file must keep every image it does not change).
enum class ImageLimit { Shown, All };

// Serialisation of the two structures (little-endian).
void appendHeader(std::vector<uint8_t>& out, const IconFileHeader& h);
void appendEntry(std::vector<uint8_t>& out, const IconDirEntry& e);
std::optional<IconFileHeader> parseHeader(std::span<const uint8_t> bytes);
std::optional<IconDirEntry> parseEntry(std::span<const uint8_t> bytes, size_t index);

// The directory of an icon or cursor file: the header and the entries as stored,
// nothing checked about them. A directory cut short by the end of the data ends at the
// last complete entry (`cut` says so); `limit` Shown reads at most
// limits::kMaxImagesPerFile entries, All every entry the header counts. std::nullopt
// when not even the 6-byte header is there. This is the one walk of a directory: every
// reader of icon files starts from it.
struct IconDirectory {
    IconFileHeader header;
    std::vector<IconDirEntry> entries;
    bool cut = false;
};
std::optional<IconDirectory> readIconDirectory(ByteSource& file, ImageLimit limit = ImageLimit::Shown);
std::optional<IconDirectory> readIconDirectory(std::span<const uint8_t> bytes, ImageLimit limit = ImageLimit::Shown);
// The bytes of an entry's image, or std::nullopt when they do not lie wholly inside
// the data (offsets and sizes are added in 64 bits).
std::optional<std::span<const uint8_t>> entryImageBytes(std::span<const uint8_t> file, const IconDirEntry& e);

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
// The head of one stored image as stored: the fields of its info header, or for PNG
// data the facts of its IHDR chunk. Read from its first kImageHeadBytes alone (PNG:
// signature and IHDR chunk), so those bytes give the same head as the whole image;
// an image is never read past its end. std::nullopt for data shorter than 16 bytes or
// PNG data with a broken IHDR. Info header fields the data does not hold read 0; an
// image of 16 to 39 bytes still has a head.
inline constexpr size_t kImageHeadBytes = 40;
struct IconImageHead {
    bool png = false;
    BitmapInfoHeader dib;  // a DIB's info header fields as stored
    size_t dibHeld = 0;    // how many of its 40 bytes the data holds (16 to 40)
    PngInfo ihdr;          // PNG data's IHDR facts
    IconImageFacts facts() const;
};
std::optional<IconImageHead> readImageHead(std::span<const uint8_t> image);
// The facts of the head: readImageHead(image)->facts().
std::optional<IconImageFacts> readImageFacts(std::span<const uint8_t> image);

// Row sizes of the format.
constexpr uint64_t colorRowBytes(uint64_t width, uint64_t bits) { return ((width * bits + 31) / 32) * 4; }
constexpr uint64_t maskRowBytes(uint64_t width) { return ((width + 31) / 32) * 4; }

// The image acceptance test: a DIB of an accepted bit count (0, 1, 4, 8, 16, 24, 32),
// biWidth <= 256 and biHeight <= 512; or PNG data with a sound IHDR of at most
// 256 x 256.
bool isIconImageUsable(std::span<const uint8_t> image);
bool isIconImageUsable(const IconImageFacts& facts);  // the same test on what readImageFacts gave

// What the entry of a single-image icon file says of its image: the width and height
// bytes and the bit count.
struct WrittenIconImage {
    uint8_t width = 0;
    uint8_t height = 0;
    uint16_t bitCount = 0;
};
// The bytes of a single-image icon file holding `image` (the bytes of one stored
// image); empty for an image of fewer than 16 bytes or PNG data with a broken IHDR.
// A cursor's image gets an icon's entry; PNG data gets an entry of its IHDR facts
// (planes 1).
std::vector<uint8_t> singleImageIconFile(std::span<const uint8_t> image, WrittenIconImage* facts = nullptr);
// The directory entry of that file for an image of `size` bytes with these facts;
// std::nullopt when the image is too large for the format. It is the standard entry
// of an image: every writer that fills an entry from its image fills it here.
std::optional<IconDirEntry> singleImageEntry(const IconImageFacts& facts, uint64_t size);

// The facts of the last image of an icon file, as the main window shows them:
// width, height (biHeight / 2), bit count, the pixel format of that bit count, the
// size and the offset of the image data. The file is opened for reading only.
// std::nullopt when the file holds no readable image; the reason (Fault::CannotOpen)
// when it cannot be read. An entry whose data is damaged (not inside the file, or
// under 16 bytes) is passed over.
struct IconImageInfo {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitCount = 0;
    PixelFormat pixelFormat = PixelFormat::pfDevice;
    int32_t size = 0;
    int32_t offset = 0;
};
Result<std::optional<IconImageInfo>> readLastIconImageInfo(const std::filesystem::path& path);
std::optional<IconImageInfo> readLastIconImageInfo(std::span<const uint8_t> bytes);

}  // namespace gs
