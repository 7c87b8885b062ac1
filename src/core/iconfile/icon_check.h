#pragma once
// The icon inspector: what is wrong with an icon file, a cursor file or an
// executable's icon groups, found by reading every field as stored and every pixel of
// the bitmaps, and which image Windows shows at each size. The findings are facts
// (a stable code, the image, the values found and expected); src/words makes the
// sentence a person reads.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/gdi/bitmap.h"
#include "core/iconfile/icon_format.h"
#include "core/iconfile/icon_sizes.h"
#include "core/result.h"

namespace gs {

// How bad a finding is: some reader fails or shows something wrong; a reader may; it
// is wasteful or old-fashioned.
enum class Severity { Error, Warning, Note };

// Every check. The code of each (checkCode) is stable: scripts may rely on it.
enum class Check {
    // The header and the directory.
    HeaderReserved,     // the header's reserved field is not 0
    HeaderType,         // the type is neither 1 (icon) nor 2 (cursor)
    NoImages,           // the count is 0
    DirectoryCut,       // the count names more entries than the file holds (found: entries held)
    ImageOutside,       // the entry's data does not lie inside the file
    ImagesOverlap,      // the image's data overlaps the data of image `other`
    BytesBetween,       // `found` bytes lie unused before the image's data
    BytesAfter,         // `found` bytes follow the last image
    GroupIconMissing,   // an icon group names icon resource `found`, which is not there
    // Each image against its entry.
    ImageUnreadable,    // the image's data cannot be read as a bitmap or PNG image
    ImageTooLarge,      // the image is `found` pixels wide or high; 256 at most
    EntryWidth,         // the entry says width `found`, the image is `expected` wide
    EntryHeight,        // the entry says height `found`, the image is `expected` high
    EntryDepth,         // the entry says `found` bits per pixel, the image has `expected`
    EntryColors,        // the entry's colour count is `found`, `expected` for its depth
    EntryPlanes,        // the entry's planes field is `found` (0 or 1)
    EntryReserved,      // the entry's reserved byte is `found`
    EntrySize,          // the entry says `found` bytes, the image data has `expected`
    ImageShort,         // the image's data is `found` bytes, its header asks `expected`
    ImageLong,          // the image's data is `found` bytes, `expected` of them used
    DibHeaderSize,      // the bitmap header's size is `found`, not 40
    DibPlanes,          // the bitmap header's planes field is `found`, not 1
    DibDepth,           // the bitmap header's bit count `found` is none of 1, 4, 8, 16, 24, 32
    DibCompression,     // the bitmap's compression is `found`: neither 0 nor bit fields
    DibBitfields,       // the bitmap's colours are laid out by bit fields (compression 3)
    DibColorsUsed,      // the colour table has `found` entries, `expected` at most
    DibPaletteShort,    // the colour table has `found` entries of the `expected` of its depth
    DibResolution,      // the resolution fields hold `found` x `expected` pixels per metre
    PngFormat,          // the PNG image is `found` bits a sample of colour type `expected`, not 8-bit RGBA
    // The pixels.
    PaletteIndex,       // `found` pixels use colours beyond the table's `expected`
    PaletteAlpha,       // `found` colours of the table have a fourth byte that is not 0
    MaskedNotBlack,     // `found` pixels under the mask are not black
    MaskEmpty,          // a 32-bit image with transparent pixels has an empty AND mask
    AlphaZero,          // a 32-bit image whose alpha is 0 everywhere
    MaskAlpha,          // `found` pixels where the mask and alpha disagree
    // The set.
    DuplicateImage,     // the image repeats image `other` byte for byte
    DuplicateSize,      // the image has the size and depth of image `other`
    NotSquare,          // the image is not square
    No256,              // no image of 256 pixels
    MissingMinimum,     // sizes of the minimum set are missing (`sizes`)
    MissingWindows,     // sizes of Windows' full list are missing (`sizes`)
    Bitmap256,          // a 256-pixel image stored as a bitmap of `found` bytes
    PngSmall,           // a PNG image of `found` pixels (old readers take PNG at 64 and up only)
    EntryOrder,         // the entries are not ordered by size, then depth
};

const char* checkCode(Check check);
Severity checkSeverity(Check check);

// Whether and how the fix mends a finding: not at all, always, or when asked
// (--png-256, --add-sizes).
enum class Mend { None, Always, Asked };
Mend checkMend(Check check);

struct Finding {
    Check check = Check::HeaderReserved;
    Severity severity = Severity::Error;
    Mend mend = Mend::None;
    std::optional<size_t> image;  // the entry's position; none for the file or the set
    std::optional<size_t> other;  // the other image, for overlaps and duplicates
    int64_t found = 0;
    int64_t expected = 0;
    std::vector<int> sizes;       // for the missing sizes
};

// One image of a set as the checks and the pick read it.
struct CheckedImage {
    size_t position = 0;
    IconDirEntry entry;                 // as stored (a group entry's offset is 0)
    std::optional<IconImageHead> head;  // none when the data is missing or unreadable
    uint64_t size = 0;                  // its data's size
    int entryWidth() const { return entry.width == 0 ? 256 : entry.width; }
    int entryHeight() const { return entry.height == 0 ? 256 : entry.height; }
    // The size and depth its own header gives; the entry's where it has none.
    int64_t width() const;  // 64 bits: a PNG's header may say up to 2^32 - 1
    int64_t height() const;
    int bitCount() const;
};

// Which image Windows shows when it asks for `size` pixels (at 32 bits a pixel): under
// the documented score rule (an image smaller than asked costs double) and under
// Wine's nearest-size rule. `base` and `scale` say where the size comes from (16 at
// 125 %: 20); `scale` 0 for a size of the list itself.
struct PickRow {
    int size = 0;
    int base = 0;
    int scale = 0;
    std::optional<size_t> windows;  // positions; none for a set without images
    std::optional<size_t> wine;
    bool windowsUpscaled = false;   // the chosen image is smaller than asked: drawn blurred
    bool wineUpscaled = false;
};

// The two base sizes that Windows draws at its scales, and the scales.
inline constexpr int kScaledBases[] = {16, 32};
inline constexpr int kScales[] = {100, 125, 150, 200};

// One set of images: an icon or cursor file, or one icon group of an executable.
struct CheckedSet {
    bool cursor = false;
    std::optional<uint32_t> groupId;  // an executable's group: its identifier
    bool groupNamed = false;          // a group with a name instead: `groupName`
    std::string groupName;
    std::vector<CheckedImage> images;
    std::vector<Finding> findings;
    std::vector<PickRow> picks;
};

struct CheckReport {
    bool executable = false;
    std::vector<CheckedSet> sets;
    size_t count(Severity severity) const;
};

// Checks the icon or cursor file held in `bytes`.
CheckReport checkIconFileBytes(std::span<const uint8_t> bytes);
// Checks each icon group of the executable `file`; std::nullopt for a file without
// the headers of an executable. What it found is not to be used when the source
// failed meanwhile (file.failure()).
class ByteSource;
std::optional<CheckReport> checkExecutableGroups(ByteSource& file);
// Checks the file at `path`: an icon or cursor file (as sourceKind takes it), or each
// icon group of an executable. Fails as readFileBytes, or as Fault::NoIcon when a file
// taken for an executable is none.
Result<CheckReport> checkIconSource(const std::filesystem::path& path);

// The pick rows of a set: the 14 sizes, then 16 and 32 at each scale.
std::vector<PickRow> pickRows(const std::vector<CheckedImage>& images, bool cursor);

// Image `position` of the icon or cursor file in `bytes` as Windows draws it at
// `width` x `height` over `background` (drawIconEx: nearest pixel, through its mask or
// blended by its alpha): what shows where a pick row names it. Empty when the image
// is not there or does not decode, or a side is not from 1 to 1024.
Bitmap drawnIconImage(std::span<const uint8_t> bytes, size_t position, int width, int height, TColor background);

}  // namespace gs
