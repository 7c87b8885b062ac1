#pragma once
// The editor wizard's pictures, drawn by code: the six background pattern swatches,
// the two custom cursors and the eyedropper picture of the pixel editing page.
#include <QColor>
#include <QCursor>
#include <QImage>

#include "core/gdi/bitmap.h"

namespace editor {

// The swatch pictures, left to right (24 bits): a blue and a brown texture (79 x 79),
// cyan/peach squares of 8 (32 x 32) and of 4 with shading (16 x 16), white/grey
// squares of 4 with shading (16 x 16, the initial pattern) and of 8 (32 x 32).
inline constexpr int kSwatchCount = 6;
inline constexpr int kInitialSwatch = 4;
gs::Bitmap swatchPicture(int index);

// Squares of `cell` pixels in two colours, the top-left one `a`, `side` pixels a
// side. With shading, the bottom row of every square is drawn a little darker.
QImage checkerboard(int side, int cell, QColor a, QColor b, bool shaded);

// Cursor 1, the eyedropper (hot spot 8,23), and cursor 2, the paint bucket (8,22).
QCursor eyedropperCursor();
QCursor paintBucketCursor();
// The eyedropper as a small picture for the brush colour group.
QImage eyedropperGlyph(int side);

}  // namespace editor
