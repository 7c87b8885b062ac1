#pragma once
// A whole icon set made in one pass from one or more pictures: every size through
// the steps the editor wizard takes (see make_icon.h), each size of an SVG drawn
// from the vector at that size, and any size replaced by hand, by a picture of its
// own or by an image finished elsewhere, while the others stay as they are.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/gdi/bitmap.h"
#include "core/iconfile/icon_sizes.h"
#include "core/iconfile/make_icon.h"
#include "core/pictures/picture_file.h"
#include "core/result.h"

namespace gs {

// The sizes of the set named "windows", "windows-all" or "web"; std::nullopt for
// any other name.
std::optional<std::vector<int>> namedIconSizes(std::string_view name);

// A typed list of sizes, "16,32,48" (spaces around a number allowed), each a whole
// number from 1 to 256, a repeated size taken once; or the name of a size set.
// std::nullopt for anything else, an empty list among it.
std::optional<std::vector<int>> parseIconSizes(std::string_view text);

// The largest side a picture of an icon set is made at (.icns files hold 1024).
inline constexpr int kMaxIconSetSide = 1024;

// The options' sizes (1 to 256, at least one) and depth checked: Fault::NoSize,
// SizeOutOfRange or DepthOutOfRange.
Status checkMakeIconOptions(const MakeIconOptions& options);

// One size made otherwise than from the set's pictures: from a picture of its own
// (a hand-drawn 16 x 16), or an image finished elsewhere (the editor wizard's
// result), kept as it is.
struct SizeOverride {
    int size = 0;
    std::optional<Picture> picture;  // made into this size through the wizard's steps
    Bitmap color, mask;              // else the finished image: colour and 8-bit mask (255 clear)
};

// One image of an icon set, as the wizard's "Finish" leaves it.
struct IconSetImage {
    int size = 0;
    Bitmap color, mask;
};

// The images of `options.sizes`, in that order. Each size comes from its override
// when it has one, else from the picture pictureForSize names (an SVG counts as
// larger than any raster picture), an SVG drawn at that very size. Fails as
// checkMakeIconOptions, as Fault::NoPicture when a size has nothing to be made from,
// as Fault::CannotReadPicture (the SVG's file, Fault::NotAPicture within) when an SVG
// cannot be drawn, as drawSvg when SVGs cannot be drawn on this machine, and as
// ImageCannotBeMade for a size that cannot be made.
Result<std::vector<IconSetImage>> makeIconSet(const std::vector<Picture>& pictures, const MakeIconOptions& options,
                                              const std::vector<SizeOverride>& overrides = {});

// The icon file of `images`, each stored as `options` asks (storeIconImage);
// Fault::DoesNotFit when they do not fit the format.
Result<std::vector<uint8_t>> iconSetFileBytes(const std::vector<IconSetImage>& images, const MakeIconOptions& options);

// Square 32-bit pictures with straight alpha (clear pixels all 0) of each of `sides`
// (1 to kMaxIconSetSide), for files that hold PNG pictures: up to 256 the 32-bit
// images the wizard's steps make (the transparent colour of `options` applies), an
// SVG drawn at each side, and a larger side from a raster picture its
// alpha-weighted stretch. Overrides as makeIconSet. Fails as makeIconSet.
Result<std::vector<Bitmap>> iconSetPictures(const std::vector<Picture>& pictures, const std::vector<int>& sides,
                                            const MakeIconOptions& options,
                                            const std::vector<SizeOverride>& overrides = {});

// The colour and mask of an icon image as a 32-bit picture with straight alpha:
// the mask's clear pixels all 0, the others the colour with its alpha (opaque when
// the colour has none).
Bitmap iconImageRgba(const Bitmap& color, const Bitmap& mask);

// Reads each of `paths` (readPicture); fails as Fault::CannotReadPicture with the
// reading's failure within.
Result<std::vector<Picture>> readPictures(const std::vector<std::filesystem::path>& paths);

}  // namespace gs
