#pragma once
// The pictures the main window hands on: the work bitmap prepared for the editor
// wizard from any loaded picture, and the exports of an icon: a bitmap drawn over a
// background colour, and a PNG picture with alpha.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/result.h"
#include "core/gdi/bitmap.h"
#include "core/gdi/colors.h"
#include "core/gdi/icon_image.h"

namespace gs {

// The side a work bitmap keeps: the picture's own, at most kMaxIconSide.
int workBitmapSide(int side);

// The picture `source` as the work bitmap the editor wizard opens: pf32bit, each side
// its own clipped to 256 (the aspect ratio is not kept), the whole picture stretched
// onto it with area averaging. A source with real alpha (hasRealAlpha: some pixel
// clear or partly clear) lends its alpha by nearest pixel (source column
// (Ws x x) / Wd, row (Hs x y) / Hd), its colours averaged weighted by alpha; any
// other source, an opaque 32-bit one included, leaves alpha 0, which the wizard reads
// as "no alpha channel". Empty for an empty source.
Bitmap prepareWorkBitmap(const Bitmap& source);

// Modify Icon's alpha for a 32-bit colour image: when no pixel of `color` has alpha
// 0, each pixel takes alpha 255 minus the 8-bit `mask` at its place (a place outside
// the mask counts as opaque), so the mask's transparent pixels become fully
// transparent. An image with some alpha 0, or not 32-bit, is left as it is.
// True when the alpha was given.
bool alphaFromMaskUnlessClear(Bitmap& color, const Bitmap& mask);

// The icon drawn at width x height over `background` (a colour number 0x00BBGGRR), as
// a pf24bit picture for a bitmap file: its mask keeps the background, a 32-bit image
// is blended with it. Fails as Fault::CannotDraw when the icon is not valid, as
// Fault::NotValid (Format::Bitmap) when the size is not a picture's.
Result<Bitmap> iconOverBackground(const IconHandle& icon, int width, int height, TColor background);

// The icon as a 32-bit picture for PNG export: where the mask is set the pixel is
// black with alpha 0; elsewhere the icon's colour with its own alpha when `bitCount`
// or the depth the icon decoded to (a PNG image with alpha: 32) is 32, and alpha 255
// at any other depth. Empty when the icon is not valid.
Bitmap iconToRgba(const IconHandle& icon, int bitCount);
// The PNG data (8 bits per channel, red, green, blue, alpha) of that picture.
std::vector<uint8_t> iconToPngBytes(const IconHandle& icon, int bitCount);
// Writes that PNG file at `pngPath` (replaced atomically). Fails as
// Fault::CannotEncode when the icon is not valid, as Fault::CannotWrite (Format::Png,
// the writer's failure within) when the file cannot be written.
Status IconToPng(const IconHandle& icon, int bitCount, const std::filesystem::path& pngPath);

}  // namespace gs
