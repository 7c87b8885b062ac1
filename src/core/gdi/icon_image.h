#pragma once
// Icon images in memory: built from a colour picture and a mask, taken apart again,
// drawn the way Windows draws icons, and loaded from icon files.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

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
// alpha-blended when it has alpha, else (dst AND mask) XOR colour. Stretching is
// nearest-pixel.
void drawIconEx(Bitmap& dst, int x, int y, const IconHandle& icon, int cx = 0, int cy = 0);

// Decodes one stored icon image (a DIB with colour and mask rows, or PNG data).
std::optional<IconHandle> decodeIconImage(std::span<const uint8_t> data);
// Loads an icon file at its own size: the one image of a single-image file; with
// several, the first entry's size at the depth nearest to 32 bits.
std::optional<IconHandle> loadIconFile(const std::filesystem::path& path);
std::optional<IconHandle> loadIconFromBytes(std::span<const uint8_t> bytes);

}  // namespace gs
