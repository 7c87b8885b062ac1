// The editor wizard's brush shapes.
#include "core/editor/brush_shape.h"

namespace gs {

namespace {

void drawFigure(Canvas& canvas, int shape, int x1, int y1, int x2, int y2) {
    if (shape == kShapeSquare)
        canvas.Rectangle(x1, y1, x2, y2);
    else
        canvas.Ellipse(x1, y1, x2, y2);
}

// The figure's pixels are found on a scratch picture drawn with the same rules, and
// each run of them is inverted on the canvas once, border and interior alike.
void invertFigure(Canvas& canvas, int shape, int x, int y, int size) {
    const int side = 2 * size;
    Bitmap area(side, side, PixelFormat::pf24bit);
    Canvas scratch(area);
    scratch.Brush.Color = clWhite;
    scratch.Pen.Color = clWhite;
    drawFigure(scratch, shape, 0, 0, side, side);

    const Pen saved = canvas.Pen;
    canvas.Pen.Width = 1;
    canvas.Pen.Style = PenStyle::psSolid;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side;) {
            if (area.pixel(i, j) != clWhite) {
                ++i;
                continue;
            }
            int end = i;
            while (end < side && area.pixel(end, j) == clWhite) ++end;
            canvas.MoveTo(x - size + i, y - size + j);
            canvas.LineTo(x - size + end, y - size + j);  // the end point is left out
            i = end;
        }
    canvas.Pen = saved;
}

}  // namespace

void DrawBrushShape(Canvas& canvas, int x, int y, int shape, int size) {
    if (size <= 0) {
        if (canvas.Pen.Mode == PenMode::pmNot) {
            const TColor c = canvas.pixel(x, y);
            if (c != kNoColor) canvas.setPixel(x, y, ~c & 0xFFFFFF);
        } else {
            canvas.setPixel(x, y, canvas.Brush.Color);
        }
        return;  // a figure of size 0 is empty
    }
    if (canvas.Pen.Mode == PenMode::pmNot && canvas.Brush.Style == BrushStyle::bsSolid) {
        invertFigure(canvas, shape, x, y, size);
        return;
    }
    drawFigure(canvas, shape, x - size, y - size, x + size, y + size);
}

void PaintBrushShape(Canvas& canvas, int x, int y, int shape, TColor color, int size) {
    canvas.Brush.Color = color;
    canvas.Brush.Style = BrushStyle::bsSolid;
    canvas.Pen.Color = color;
    DrawBrushShape(canvas, x, y, shape, size);
}

}  // namespace gs
