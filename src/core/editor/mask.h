#pragma once
// Masks and direct-colour pictures as the editor keeps them.
//
// A mask is an 8-bit image, one byte per pixel: 0 opaque, 255 transparent. It carries
// a grey-ramp palette so that each byte and its grey value agree wherever the mask is
// drawn or converted.
#include <cstdint>

#include "core/gdi/bitmap.h"

namespace gs {

inline constexpr uint8_t kMaskOpaque = 0;
inline constexpr uint8_t kMaskTransparent = 255;

// A width x height mask with every byte set to `value`.
Bitmap newMask(int width, int height, uint8_t value = kMaskOpaque);
// Makes `mask` an 8-bit mask in place: an 8-bit image keeps its bytes and gets the
// grey palette; any other depth becomes the grey level of each pixel.
void makeMask8(Bitmap& mask);
// The grey-ramp palette of masks (entry i = i, i, i).
const std::vector<RgbQuad>& greyRamp();

// A copy of `src` with 24 or 32 bits per pixel: 24- and 32-bit pictures are copied,
// every other depth is resolved to 24 bits.
Bitmap toDirectColor(const Bitmap& src);
// `src` itself when it is 24- or 32-bit, else its 24-bit copy made in `holder`.
const Bitmap& directColorOf(const Bitmap& src, Bitmap& holder);
// `mask` itself when it is an 8-bit image of width x height, else a copy made in
// `holder`: converted to 8 bits, or all opaque when its size differs.
const Bitmap& mask8Of(const Bitmap& mask, int width, int height, Bitmap& holder);
// Sets each alpha byte of a 32-bit picture; other depths are left alone.
void setAllAlpha(Bitmap& bmp, uint8_t alpha);
// True when `bmp` is 32-bit and its alpha says something: some alpha byte is not 0 and
// some is not 255. Every byte 0 is a picture without alpha channel put on 32 bits;
// every byte 255 is one opaque throughout, as a screen capture, a bitmap taken from
// the clipboard or a GIF frame without a transparent colour is.
bool hasRealAlpha(const Bitmap& bmp);

}  // namespace gs
