#pragma once
// Palettes of the colour depth page: the six kinds, the palette view `imP`, and the
// reduction of a picture to 1, 4 or 8 bits.
#include <array>
#include <span>

#include "core/gdi/bitmap.h"

namespace gs {

// The palette list's items, in order. "Custome" is the system's own spelling.
enum class PaletteKind { Optimized = 0, Custome = 1, Default = 2, WebSafe216 = 3, Gray = 4, Windows16 = 5 };
// The kind of a palette list item index; no item chosen (-1) counts as "Optimized".
PaletteKind paletteKindOfItem(int itemIndex);
// Entries a depth uses: 2, 16 or 256 for 1, 4 or 8 bits, 0 for any other depth.
int paletteSize(int bits);

// The fixed tables, 256 entries each (unused entries black).
const std::array<RgbQuad, 256>& webSafe216Palette();
const std::array<RgbQuad, 256>& grayPalette();
const std::array<RgbQuad, 256>& windows16Palette();
// "Default" on a display without a palette: black and white at 1 bit, the 16 standard
// colours at 4 bits, the halftone palette at 8 bits.
std::array<RgbQuad, 256> defaultPaletteFor(int bits);

// The palette view: 16 x 16 cells of 8 x 16 pixels, cell i at column i mod 16, row i div 16.
inline constexpr int kPaletteViewWidth = 128;
inline constexpr int kPaletteViewHeight = 256;
// The cell under (x, y) of the view: (y div 16) x 16 + (x div 8).
constexpr int paletteCellAt(int x, int y) { return (y / 16) * 16 + x / 8; }
// The view filled white with the first n entries drawn as cells.
void drawPaletteView(Bitmap& view, std::span<const RgbQuad> entries, int n);
// One cell filled with a colour inside a one-pixel black frame.
void paintPaletteCell(Bitmap& view, int cell, TColor color);
// The colour inside a cell, at (8 x (i mod 16) + 3, 16 x (i div 16) + 3).
TColor paletteCellColor(const Bitmap& view, int cell);

// The 256 entries of a kind before the depth takes its first n: "Optimized" from
// `image`, "Custome" read from the cells of `view`, the others fixed. "Optimized"
// falls back to "Default" should the JPEG library fail.
std::array<RgbQuad, 256> paletteEntries(PaletteKind kind, const Bitmap& image, int bits, const Bitmap& view);

// `image` at 1, 4 or 8 bits with `palette` as its colour table: each pixel takes the
// nearest entry (smallest sum of squared differences, lowest index on a tie), without
// dithering.
Bitmap mapToPalette(const Bitmap& image, int bits, std::span<const RgbQuad> palette);

// Reduces `I` to `bits` (1, 4 or 8) with the palette of `kind`, and draws the palette
// into the view `V` (made 128 x 256 at 24 bits if it is not that size). Any other bit
// count leaves both untouched.
void ReduceToPalette(Bitmap& I, int bits, PaletteKind kind, Bitmap& V);

}  // namespace gs
