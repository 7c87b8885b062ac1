#pragma once
// Icons made from pictures without the windows: each picture goes through the steps
// the editor wizard takes (the work bitmap, "Begin", "Next >>", the transparent
// colour, "Finish") once per icon size, and the images are joined into one icon file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/editor/palette.h"
#include "core/gdi/bitmap.h"
#include "core/gdi/colors.h"

namespace gs {

// The sizes made when none are asked for.
inline constexpr int kMakeIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

struct MakeIconOptions {
    std::vector<int> sizes{std::begin(kMakeIconSizes), std::end(kMakeIconSizes)};  // 1 to 256, square
    int depth = 32;                                       // 1, 4, 8, 16, 24 or 32
    PaletteKind palette = PaletteKind::Optimized;         // at 1, 4 and 8 bits
    std::optional<TColor> transparent;                    // the transparent colour, when one is used
    int similarity = 1;                                   // 1 (that colour only) to 255
    bool smooth = true;                                   // area-averaged resampling
    // A 32-bit image of this side or larger is stored as PNG data; 0 stores none so.
    // Images below 32 bits are always stored as bitmaps.
    int pngFrom = 256;
};

// A picture read from a file: BMP, JPEG, PNG, GIF (its first frame), WMF or SVG,
// told apart by their contents (picture_file.h), an SVG drawn at its own size. Fails
// as readFileBytes when the file cannot be read, as Fault::NotAPicture (in the format
// it looks like) when it is no such picture or a damaged one, as
// Fault::EmptyPicture when it has no pixels, and as renderMetafile or drawSvg when
// metafiles or SVGs cannot be drawn on this machine.
Result<Bitmap> readPictureFile(const std::filesystem::path& path);

// The picture among `sides` (each picture's larger side) an icon of `size` is made
// from: the smallest side at least `size` (the first such picture on a tie); when
// none is that large, the largest (again the first on a tie). 0 for an empty list.
size_t pictureForSize(const std::vector<int>& sides, int size);

// One picture prepared as the wizard's "Begin" prepares it, then made into icon
// images of any size.
class IconMaker {
public:
    IconMaker(const Bitmap& picture, const MakeIconOptions& options);
    // The colour and 8-bit mask (255 transparent) of the image of side `size`, as the
    // wizard's "Finish" leaves them. False for a size outside 1 to 256.
    bool image(int size, Bitmap& color, Bitmap& mask) const;

private:
    MakeIconOptions options_;
    Bitmap sourceColor_, sourceMask_, sourceComposite_;
    bool alphaGivesMask_ = false;
};

// One stored image of an icon file: PNG data or a DIB with its mask rows.
struct StoredIconImage {
    int side = 0;
    int bitCount = 0;
    bool png = false;
    std::vector<uint8_t> data;
};
StoredIconImage storeIconImage(const Bitmap& color, const Bitmap& mask, const MakeIconOptions& options);

// The icon file of `images` in order, each with a standard directory entry (width and
// height, 0 for 256; the colour count below 8 bits; 1 plane; the bit count).
// Empty when they do not fit the format.
std::vector<uint8_t> iconFileOf(const std::vector<StoredIconImage>& images);

// Makes the icon file `target` from `pictures` (each size from the picture
// pictureForSize names, an SVG drawn at each size: makeIconSet) and writes it
// atomically. Fails, with the target left as it
// was, when a picture cannot be read (Fault::CannotReadPicture, the reading's failure
// within), an option is out of range (NoPicture, NoSize, SizeOutOfRange,
// DepthOutOfRange), an image cannot be made or the file cannot be written.
Status makeIconFile(const std::vector<std::filesystem::path>& pictures, const std::filesystem::path& target,
                    const MakeIconOptions& options);

}  // namespace gs
