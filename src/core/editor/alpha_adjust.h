#pragma once
// The alpha adjustment tool's rules: the solid colours that, laid over a background at
// some opacity, give a sample colour, and the per-pixel opacity of one such colour.
#include <vector>

#include "core/gdi/bitmap.h"

namespace gs {

// The 255 greys the target list starts with: item i is grey i (i + 256 i + 65536 i).
std::vector<TColor> greyTargets();
// The item selected when the tool opens: grey 127.
inline constexpr int kGreyTargetItem = 127;

// The target list from a background and a shadow colour: for opacity i = 1 to 249 the
// colour t = (shadow - background) x 255 / i + background per channel (truncating
// toward zero), kept when every channel lies in 0 to 255. The first item is the
// strongest colour.
std::vector<TColor> alphaTargetList(TColor background, TColor shadow);

// For every opaque pixel (mask 0) of the 32-bit `color` inside the region (region byte
// 0), the opacity at which `target` over `background` gives the pixel's colour, per
// channel e = (p - b) x 255 / (t - b); their mean a (clamped to 0 to 255) becomes the
// pixel's alpha when each e lies strictly within the tolerance of a. Colour bytes never
// change. Nothing when `color` is not 32-bit, the sizes differ, or target and
// background share a channel value.
void AdjustAlpha(Bitmap& color, const Bitmap& mask, const Bitmap& region, TColor background, TColor target,
                 int tolerance);

}  // namespace gs
