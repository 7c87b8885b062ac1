#pragma once
// Icon images in memory: built from a colour picture and a mask, taken apart again,
// and drawn the way Windows draws icons. Decoding them from stored bytes and files is
// iconfile's (core/iconfile/icon_decode.h).
#include <cstdint>
#include <optional>

#include "core/gdi/bitmap.h"

namespace gs {

// What an icon holds once made: a colour image and a 1-bit-per-pixel AND mask of the
// same size (true = transparent). A monochrome icon has no colour image; its colour
// comes from the XOR half of its mask (held already expanded in `color`).
struct IconHandle {
    int width = 0;
    int height = 0;
    Bitmap color;              // pf32bit, straight alpha
    std::vector<bool> mask;    // width x height, top row first; true = transparent
    bool hasAlpha = false;     // some alpha byte is non-zero: drawn alpha-blended
    bool monochrome = false;
    int bitCount = 0;          // the depth of the image it was made from
    bool valid() const { return width > 0 && height > 0; }
};

// Makes an icon from a colour picture and an 8-bit mask of the same size; a mask
// pixel of 255 (white) is transparent. 32-bit colour with any non-zero alpha is
// drawn blended. std::nullopt when either picture is empty.
std::optional<IconHandle> createIconIndirect(const Bitmap& color, const Bitmap& mask8);
// Takes an icon apart: the colour image at 32 bits and the mask at 8 bits
// (255 transparent, 0 opaque).
void getIconInfo(const IconHandle& icon, Bitmap& color, Bitmap& mask8);

// Draws the icon with its top-left at (x, y), at its own size or at cx x cy:
// alpha-blended when it has alpha (the colour premultiplied with rounding, the mask
// unused), else (dst AND mask) XOR colour. Stretching is nearest-pixel (centre
// sampling); the drawing is clipped to `dst`. A 32-bit destination's alpha becomes
// a + dstA (255 - a) / 255 when blending, 255 under opaque mask pixels, and stays
// under transparent ones.
void drawIconEx(Bitmap& dst, int x, int y, const IconHandle& icon, int cx = 0, int cy = 0);

}  // namespace gs
