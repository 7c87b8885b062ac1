#pragma once
// The brush shapes of the editor wizard's region and pen outlines: a square or a
// circle around a point, drawn with a canvas's pen and brush or inverted.
#include "core/gdi/canvas.h"

namespace gs {

// Shapes of the brush-shape lists: item "0" a square, item "1" a circle.
inline constexpr int kShapeSquare = 0;
inline constexpr int kShapeCircle = 1;

// When size is 0 the single pixel (x, y) is set: inverted in the inverting pen mode,
// else to the brush colour. Otherwise the square (shape 0) or the circle inscribed in
// it (shape 1) with corners (x - size, y - size) and (x + size, y + size), right and
// bottom edges excluded, is drawn with the canvas's pen and brush. In the inverting pen
// mode with a solid brush the border and the interior are each inverted once, so
// drawing the same shape twice restores the picture.
void DrawBrushShape(Canvas& canvas, int x, int y, int shape, int size);
// The canvas's brush (solid) and pen set to `color`, then DrawBrushShape.
void PaintBrushShape(Canvas& canvas, int x, int y, int shape, TColor color, int size);

}  // namespace gs
