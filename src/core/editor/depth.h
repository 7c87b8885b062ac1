#pragma once
// The colour depth page's image work: flattening the alpha channel, the 16-bit and
// 32-bit conversions, and the whole conversion of the preview and of "Finish".
#include "core/editor/palette.h"
#include "core/gdi/bitmap.h"

namespace gs {

// The items of the depth list as bit counts.
inline constexpr int kDepthItemBits[6] = {1, 4, 8, 16, 24, 32};
// The item preset from the current icon's pixel format: pf1bit 0, pf4bit 1, pf8bit 2,
// pf16bit 3, pf24bit 4, any other format (pfDevice before the first icon too) 5.
int depthItemOf(PixelFormat IconPixelFormat);
// "Remove partial transparency " and "Opacity" are shown only for a 32-bit work image
// going to a smaller depth; "Adjust Palette" only for 1, 4 and 8 bits.
bool removeAlphaShown(const Bitmap& WorkColor, int bits);
constexpr bool adjustPaletteShown(int bits) { return bits == 1 || bits == 4 || bits == 8; }
// "Opacity" after "Remove partial transparency " is checked (255) or unchecked (-1).
constexpr int opacityFor(bool removeAlphaChecked) { return removeAlphaChecked ? 255 : -1; }

// D := D at 24 bits (a 32-bit D loses its alpha), K := K at 8 bits. Then, when S is
// 32-bit with some non-zero alpha and T is not -1: a pixel with alpha below T becomes
// black and transparent in K; every other pixel becomes S's colour blended over
// `CanvasColor`, (c x a) div 255 + (b x (255 - a)) div 255 per component, and opaque.
void FlattenAlpha(Bitmap& D, const Bitmap& S, int T, Bitmap& K, TColor CanvasColor);
// D := S as 16-bit 5-6-5: (B >> 3) | ((G >> 2) << 5) | ((R >> 3) << 11).
void To16Bit(Bitmap& D, const Bitmap& S);
// Nothing when S is 32-bit. Otherwise D := D at 32 bits, K := K at 8 bits, and each
// alpha byte is 0 where K0 is 255 (transparent) and 255 elsewhere.
void MaskToAlpha(Bitmap& D, const Bitmap& S, Bitmap& K, const Bitmap& K0);
// D := S: size, depth, palette and pixels.
void CopyBitmap(Bitmap& D, const Bitmap& S);

// What the page's controls say.
struct DepthSettings {
    int bits = 32;                                // 1, 4, 8, 16, 24 or 32
    int opacity = 255;                            // "Opacity": -1 to 255
    PaletteKind palette = PaletteKind::Optimized; // for 1, 4 and 8 bits
};

// The preview of a chosen depth: C and M become the converted copies of `WorkColor`
// and `WorkMask` to draw; the work images are not changed. At 1, 4 and 8 bits the
// palette is drawn into `paletteView`. At 32 bits C is only made 32-bit.
void depthPreview(const Bitmap& WorkColor, const Bitmap& WorkMask, const DepthSettings& s, TColor CanvasColor,
                  Bitmap& paletteView, Bitmap& C, Bitmap& M);
// "Finish": the same conversion on the work images themselves; at 32
// bits a 24-bit `WorkColor` takes its alpha from `WorkMask`.
void finishDepth(Bitmap& WorkColor, Bitmap& WorkMask, const DepthSettings& s, TColor CanvasColor,
                 Bitmap& paletteView);

}  // namespace gs
