#pragma once
// Resampling of pictures and masks to another size, as the size page does it.
#include "core/gdi/bitmap.h"

namespace gs {

enum class ResampleMode {
    // Halftone: each destination pixel is the area-weighted average of the source
    // pixels it covers when shrinking; pixels are repeated (nearest) when enlarging.
    Average,
    // Average, with the colour of a 32-bit picture weighted by its alpha: a clear pixel
    // lends no colour, so a soft edge against clear black keeps its colour instead of
    // darkening. Alpha itself is averaged plainly; a destination pixel whose source
    // pixels are all clear takes their plain average. Other depths as Average.
    AverageByAlpha,
    // Nearest pixel: the source pixel under each destination pixel's centre.
    Nearest,
    // Nearest pixel when enlarging; when shrinking, the bitwise AND of every source
    // pixel a destination pixel covers, so a mask pixel stays opaque (0) when any
    // merged source pixel is opaque.
    NearestAnd,
};

// `src` resampled to width x height with its bytes taken as they are: an 8-bit
// picture (a mask) keeps its palette and has its bytes resampled as grey values; a
// 24- or 32-bit picture has every channel (alpha included) resampled alike. Other
// depths are resolved to 24 bits first. A size below 1 gives an empty picture.
Bitmap resample(const Bitmap& src, int width, int height, ResampleMode mode);
// The same for a picture the caller has no more use for: one already of that size is
// handed back as it is instead of copied.
Bitmap resample(Bitmap&& src, int width, int height, ResampleMode mode);

}  // namespace gs
