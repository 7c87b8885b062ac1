#pragma once
// The transparency page's image work: the work images rebuilt from the sized picture
// with a transparent colour, a similarity and a region of pixels kept opaque.
#include "core/gdi/bitmap.h"

namespace gs {

// The transparency page's choices.
struct TransparencySettings {
    bool transparent = false;  // "Transparent": whether any colour becomes transparent
    TColor color = clWhite;    // the transparent colour
    int similarity = 1;        // 1 to 255
};

// Whether a colour counts as the transparent colour: similar to it (similarColours),
// so 1 matches the exact colour only.
bool matchesTransColor(RgbQuad pixel, TColor transColor, int similarity);

// `WorkColor` and `WorkMask` from `picture` (24 or 32 bits): a pixel is transparent when
// "Transparent" is on, `TransRegion` is black (0) there, and its colour matches. A
// transparent pixel gets mask 255 and black (alpha 0 at 32 bits); any other pixel mask
// 0 and the picture's colour (alpha 255 at 32 bits). `WorkColor` is 32-bit when the
// picture is, else 24-bit; `WorkMask` is an 8-bit mask. Where `TransRegion` does not
// reach (a region of another size) the test applies.
void buildTransparencyImages(const Bitmap& picture, const Bitmap& TransRegion, const TransparencySettings& s,
                       Bitmap& WorkColor, Bitmap& WorkMask);

}  // namespace gs
