#pragma once
// The size page's image work: the source prepared on "Begin", the source composed over
// the canvas background colour, the preview, and the work images made on "Next >>".
#include "core/gdi/bitmap.h"

namespace gs {

// The size page's choices.
struct SizeSettings {
    int width = 32;       // of the work images, 1 to 256
    int height = 32;      // of the work images, 1 to 256
    bool stretch = true;  // the picture stretched to the whole size, or placed unscaled
    bool smooth = true;   // a stretch averages pixels, or takes the nearest one
    int panX = 0;         // panX, panY: offset of an unstretched picture
    int panY = 0;
};

// "Begin" for a new picture, once `SourceColor` is loaded: `SourceMask` becomes an
// all-opaque mask of its size. A 32-bit picture without real alpha (hasRealAlpha: its
// alpha bytes all 0, or all 255 as a capture's or an opaque GIF frame's), or any
// 32-bit picture when `autoIdentify` ("Automatic icon identification") is off, is made
// opaque (alpha 255), and the transparency page is to follow. Otherwise its alpha
// gives the mask: alpha 0 transparent, every other alpha opaque. Returns true in that
// last case, when `DirectEdit` is to be turned on and the check box shown.
bool prepareNewSource(Bitmap& SourceColor, Bitmap& SourceMask, bool autoIdentify);

// `SourceComposite` := `SourceColor` drawn through `SourceMask` over `color`, the way an
// icon made of the two draws: alpha-blended when the picture is 32-bit with some
// non-zero alpha, else through the mask. A 32-bit composite keeps the alpha bytes of
// `SourceColor`; any other source gives a 24-bit composite.
void composeOverColor(const Bitmap& SourceColor, const Bitmap& SourceMask, TColor color, Bitmap& SourceComposite);

// The size page's preview (24-bit, width x height of `s`): the composite stretched to
// the whole preview (averaged when smooth, nearest pixel otherwise), or placed
// unscaled at (panX, panY) over `CanvasColor`. Empty when a size is below 1.
Bitmap sizePreview(const Bitmap& SourceComposite, const SizeSettings& s, TColor CanvasColor);

// "Next >>": `WorkColor` and `WorkMask` at the chosen size. `WorkColor` keeps its
// depth when it is 32-bit and is 24-bit otherwise; `WorkMask` is an 8-bit mask.
// Stretched, the colours come from `SourceComposite`, except for a 32-bit picture with
// alpha, which keeps its own colours (averaged weighted by alpha) beside its alpha.
// Transparent pixels are black, with alpha 0 at 32 bits. Returns false, leaving both
// images untouched, when the width or height is below 1 or above 256.
bool buildWorkImages(const Bitmap& SourceColor, const Bitmap& SourceMask, const Bitmap& SourceComposite,
                     const SizeSettings& s, Bitmap& WorkColor, Bitmap& WorkMask);

}  // namespace gs
