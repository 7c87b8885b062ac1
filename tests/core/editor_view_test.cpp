// Pictures of the editor's views: the edit view drawn in parts, the magnifier and the
// brush swatch.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/editor/edit_view.h"
#include "core/editor/mask.h"

namespace gs {
namespace {

// A 2 x 2 checkerboard pattern of red and green.
Bitmap twoByTwo() {
    // Red at (0,0) and (1,1), lime at (1,0) and (0,1); the smallest pattern in which horizontally
    // neighbouring view pixels differ.
    Bitmap p(2, 2, PixelFormat::pf24bit);
    p.fill(clRed);
    p.setPixel(1, 0, clLime);
    p.setPixel(0, 1, clLime);
    return p;
}

TEST(EditView, PartsAgreeWithTheWholeView) {
    // 3 x 2 icon at 5X: pixel (1,0) transparent, (2,1) half transparent blue.
    Bitmap color(3, 2, PixelFormat::pf32bit);
    color.fill(clWhite);
    color.setPixelQuad(1, 0, {0, 0, 0, 0});
    color.setPixelQuad(2, 1, {255, 0, 0, 128});
    Bitmap mask = newMask(3, 2);
    // A mask byte of 255 at (1,0) makes that icon pixel show the pattern; (2,1) keeps mask 0 but
    // has alpha 128, so it is blended with the pattern instead.
    mask.scanLine(0)[1] = 255;
    const Bitmap pattern = twoByTwo();
    // A 3 x 2 icon in a 15 x 10 view makes each icon pixel a 5 x 5 block: icon pixel (1,0) covers
    // view columns 5 to 9 of rows 0 to 4, and (2,1) covers columns 10 to 14 of rows 5 to 9.
    const Bitmap whole = renderEditView(color, mask, pattern, 15, 10, {0, 0, 15, 10});
    ASSERT_EQ(whole.width(), 15);
    EXPECT_EQ(whole.pixel(0, 0), clWhite);
    // The pattern is expected tiled per view pixel, not per icon pixel: column 5 is odd and gives
    // the pattern's lime (1,0), column 6 even gives its red (0,0).
    EXPECT_EQ(whole.pixel(5, 0), clLime) << "the pattern under the transparent pixel";
    EXPECT_EQ(whole.pixel(6, 0), clRed);
    EXPECT_NE(whole.pixel(12, 7), clBlue) << "blended with the pattern";
    // An inner part, one running past the right and bottom edges, and one starting above and left
    // of the origin; each piece must equal the same window of the whole view.
    for (const TRect part : {TRect{3, 1, 9, 8}, TRect{10, 5, 40, 40}, TRect{-4, -4, 2, 2}}) {
        const Bitmap piece = renderEditView(color, mask, pattern, 15, 10, part);
        // Pieces are the part clipped to the view: {10,5,40,40} gives a 5 x 5 piece from (10,5),
        // {-4,-4,2,2} a 2 x 2 piece from (0,0).
        const int left = std::max(0, part.Left), top = std::max(0, part.Top);
        ASSERT_EQ(piece.width(), std::min(15, part.Right) - left);
        ASSERT_EQ(piece.height(), std::min(10, part.Bottom) - top);
        for (int y = 0; y < piece.height(); ++y)
            for (int x = 0; x < piece.width(); ++x)
                ASSERT_EQ(piece.pixel(x, y), whole.pixel(left + x, top + y)) << x << "," << y;
    }
    // A part wholly right of the 15-wide view clips to nothing.
    EXPECT_TRUE(renderEditView(color, mask, pattern, 15, 10, {20, 0, 30, 10}).empty());
}

TEST(EditView, MagnifierAndCross) {
    // A 14 x 14 window from the pointer minus 7 to the pointer plus 7 on each axis, here reaching
    // 4 rows above the picture.
    const TRect r = magnifierSource(10, 3);
    EXPECT_EQ(r, (TRect{3, -4, 17, 10}));
    Bitmap picture(16, 16, PixelFormat::pf24bit);
    picture.fill(clWhite);
    picture.setPixel(10, 3, clBlue);
    // Source pixels outside the 16 x 16 picture are expected black, and the cross lines invert
    // whatever lies under them, so a pixel on both lines gets its own colour back.
    const Bitmap m = drawMagnifier(picture, r);
    ASSERT_EQ(m.width(), 128);
    EXPECT_EQ(m.pixel(2, 2), clBlack) << "above the picture: black";
    EXPECT_EQ(m.pixel(2, 60), clWhite);
    EXPECT_EQ(m.pixel(126, 120), clBlack) << "right of the picture";
    EXPECT_EQ(m.pixel(127, 100), clBlack) << "column 127 is not drawn";
    EXPECT_EQ(m.pixel(64, 64), clBlue) << "the pointer's pixel in the middle";
    EXPECT_EQ(m.pixel(67, 20), clWhite) << "the vertical line inverts black";
    EXPECT_EQ(m.pixel(20, 67), clBlack) << "the horizontal line inverts white";
    EXPECT_EQ(m.pixel(67, 67), clBlue) << "inverted twice where the lines cross";
}

TEST(EditView, BrushSwatch) {
    Bitmap checker(16, 16, PixelFormat::pf24bit);
    checker.fill(clWhite);
    checker.setPixel(1, 0, RGB(204, 204, 204));
    // With the third argument false the colour is drawn without alpha, so the grey checker square
    // is covered fully.
    const Bitmap plain = brushSwatch(RGB(0, 0, 255), 128, false, false, checker);
    EXPECT_EQ(plain.pixel(1, 0), RGB(0, 0, 255)) << "no blend below 32 bits";
    const Bitmap blended = brushSwatch(RGB(0, 0, 255), 128, true, false, checker);
    EXPECT_EQ(blended.pixel(0, 0), RGB(127, 127, 255));  // (0 x 128 + 255 x 127) div 255
    EXPECT_EQ(blended.pixel(1, 0), RGB(101, 101, 229));  // (204 x 127) div 255, (255 x 128 + 204 x 127) div 255
    EXPECT_EQ(brushSwatch(RGB(0, 0, 255), 255, true, false, checker).pixel(0, 0), RGB(0, 0, 255));
    // The cross runs along the diagonals: the corners and centre turn red, the middle of the top
    // edge keeps the brush colour.
    const Bitmap crossed = brushSwatch(clWhite, 255, true, true, checker);
    EXPECT_EQ(crossed.pixel(8, 8), clRed);
    EXPECT_EQ(crossed.pixel(0, 0), clRed);
    EXPECT_EQ(crossed.pixel(15, 0), clRed);
    EXPECT_EQ(crossed.pixel(8, 0), clWhite);
}

}  // namespace
}  // namespace gs
