// The editor's brush shapes: single pixels, painted squares, and inverted outlines that
// a second drawing erases.
#include <gtest/gtest.h>

#include "core/editor/brush_shape.h"

namespace gs {
namespace {
struct Pt {
    int x, y;
};

TEST(BrushShape, PaintAndInvert) {
    Bitmap pic(12, 12, PixelFormat::pf24bit);
    pic.fill(RGB(10, 200, 60));
    pic.setPixel(3, 4, RGB(1, 2, 3));
    const Bitmap before = pic;
    Canvas c(pic);

    // Size 0: the pixel takes the colour, or is inverted in the inverting mode.
    PaintBrushShape(c, 3, 4, kShapeSquare, clRed, 0);
    EXPECT_EQ(pic.pixel(3, 4), clRed);
    EXPECT_EQ(pic.pixel(4, 4), RGB(10, 200, 60));
    pic = before;
    c.Pen.Mode = PenMode::pmNot;
    DrawBrushShape(c, 3, 4, kShapeSquare, 0);
    EXPECT_EQ(pic.pixel(3, 4), RGB(254, 253, 252));
    EXPECT_EQ(pic.pixel(4, 4), RGB(10, 200, 60));
    DrawBrushShape(c, 3, 4, kShapeSquare, 0);
    EXPECT_EQ(pic, before);

    // A square of half-size 2 at (5,5) covers columns and rows 3 to 6.
    c.Pen.Mode = PenMode::pmCopy;
    PaintBrushShape(c, 5, 5, kShapeSquare, clBlue, 2);
    for (int y = 2; y <= 7; ++y)
        for (int x = 2; x <= 7; ++x)
            EXPECT_EQ(pic.pixel(x, y) == clBlue, x >= 3 && x <= 6 && y >= 3 && y <= 6) << x << "," << y;

    // Inverted, border and interior change once (the square's 6 x 6 pixels, the
    // circle's inner pixels too); drawn again, the picture is whole. Clipped at the edge.
    for (int shape : {kShapeSquare, kShapeCircle})
        for (Pt p : {Pt{6, 6}, Pt{1, 11}}) {
            pic = before;
            c.Pen.Mode = PenMode::pmNot;
            DrawBrushShape(c, p.x, p.y, shape, 3);
            EXPECT_EQ(pic.pixel(p.x, p.y), ~before.pixel(p.x, p.y) & 0xFFFFFF) << "the centre is inverted";
            EXPECT_EQ(pic.pixel(p.x - 3, p.y - 3) != before.pixel(p.x - 3, p.y - 3), shape == kShapeSquare && p.x == 6)
                << "the corner belongs to the square only";
            DrawBrushShape(c, p.x, p.y, shape, 3);
            EXPECT_EQ(pic, before) << "shape " << shape;
        }
}

}  // namespace
}  // namespace gs
