#include <gtest/gtest.h>

#include "core/gdi/canvas.h"

using namespace gs;

namespace {

Bitmap filled(int w, int h, TColor c, PixelFormat pf = PixelFormat::pf24bit) {
    Bitmap b(w, h, pf);
    b.fill(c);
    return b;
}

int countColor(const Bitmap& b, TColor c) {
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) n += b.pixel(x, y) == c;
    return n;
}

}  // namespace

TEST(Canvas, FiguresLeaveOutTheRightAndBottomEdges) {
    Bitmap b = filled(8, 8, clWhite);
    Canvas c(b);
    c.Brush.Color = clRed;
    c.FillRect({1, 1, 4, 3});
    EXPECT_EQ(countColor(b, clRed), 3 * 2);
    EXPECT_EQ(b.pixel(3, 2), clRed);
    EXPECT_EQ(b.pixel(4, 2), clWhite);
    EXPECT_EQ(b.pixel(3, 3), clWhite);

    b.fill(clWhite);
    c.Pen.Color = clBlack;
    c.Brush.Color = clBlue;
    c.Rectangle(0, 0, 4, 4);  // outline on columns and rows 0..3, inside 1..2
    EXPECT_EQ(countColor(b, clBlack), 12);
    EXPECT_EQ(countColor(b, clBlue), 4);
    EXPECT_EQ(b.pixel(4, 0), clWhite);
}

TEST(Canvas, RectangleWithoutPenFillsOnePixelLess) {
    Bitmap b = filled(8, 8, clWhite);
    Canvas c(b);
    c.Pen.Style = PenStyle::psClear;
    c.Brush.Color = clLime;
    c.Rectangle(0, 0, 4, 4);
    EXPECT_EQ(countColor(b, clLime), 9);
}

TEST(Canvas, InvertingPenInvertsEachPixelOnceAndTwiceRestores) {
    Bitmap b = filled(10, 10, RGB(10, 20, 30));
    const Bitmap before = b;
    Canvas c(b);
    c.Pen.Mode = PenMode::pmNot;
    c.Pen.Width = 3;
    c.Brush.Style = BrushStyle::bsClear;
    c.Rectangle(2, 2, 8, 8);
    EXPECT_EQ(b.pixel(2, 2), RGB(245, 235, 225));
    EXPECT_EQ(b.pixel(5, 5), RGB(10, 20, 30));  // inside untouched: clear brush
    c.Rectangle(2, 2, 8, 8);
    EXPECT_EQ(b, before);
}

TEST(Canvas, EllipseStaysInsideItsBox) {
    Bitmap b = filled(12, 12, clWhite);
    Canvas c(b);
    c.Brush.Color = clRed;
    c.Pen.Color = clBlack;
    c.Ellipse(2, 2, 10, 10);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (x < 2 || x >= 10 || y < 2 || y >= 10) {
                EXPECT_EQ(b.pixel(x, y), clWhite) << x << "," << y;
            }
    EXPECT_EQ(b.pixel(5, 5), clRed);
    EXPECT_EQ(b.pixel(2, 2), clWhite);  // a corner of the box is outside the ellipse
}

TEST(Canvas, LineLeavesOutItsEndPoint) {
    Bitmap b = filled(6, 6, clWhite);
    Canvas c(b);
    c.MoveTo(0, 1);
    c.LineTo(4, 1);
    EXPECT_EQ(countColor(b, clBlack), 4);
    EXPECT_EQ(b.pixel(4, 1), clWhite);
}

TEST(Canvas, StretchHalftoneAveragesBoxesWhenShrinking) {
    // A 4 x 4 picture of 2 x 2 blocks with one white pixel each shrinks to grey 64.
    Bitmap src = filled(4, 4, clBlack);
    src.setPixel(0, 0, clWhite);
    src.setPixel(3, 0, clWhite);
    src.setPixel(1, 3, RGB(200, 100, 0));
    Bitmap dst(2, 2, PixelFormat::pf24bit);
    Canvas c(dst);
    c.StretchDraw({0, 0, 2, 2}, src, StretchMode::Halftone);
    EXPECT_EQ(dst.pixel(0, 0), RGB(64, 64, 64));
    EXPECT_EQ(dst.pixel(1, 0), RGB(64, 64, 64));
    EXPECT_EQ(dst.pixel(0, 1), RGB(50, 25, 0));
    EXPECT_EQ(dst.pixel(1, 1), clBlack);
}

TEST(Canvas, StretchEnlargingReplicatesInBothModes) {
    Bitmap src(2, 1, PixelFormat::pf32bit);
    src.setPixelQuad(0, 0, {1, 2, 3, 40});
    src.setPixelQuad(1, 0, {5, 6, 7, 255});
    for (StretchMode mode : {StretchMode::Halftone, StretchMode::Nearest}) {
        Bitmap dst(6, 3, PixelFormat::pf32bit);
        Canvas(dst).StretchDraw({0, 0, 6, 3}, src, mode);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(dst.pixelQuad(x, y), (x < 3 ? RgbQuad{1, 2, 3, 40} : RgbQuad{5, 6, 7, 255}));
    }
}

TEST(Canvas, StretchOfAUniformPictureStaysUniform) {
    const Bitmap src = filled(97, 61, RGB(12, 200, 77));
    for (auto [w, h] : {std::pair{13, 7}, std::pair{256, 256}, std::pair{97, 5}}) {
        for (StretchMode mode : {StretchMode::Halftone, StretchMode::Nearest}) {
            Bitmap dst(w, h, PixelFormat::pf24bit);
            Canvas(dst).StretchDraw({0, 0, w, h}, src, mode);
            EXPECT_EQ(countColor(dst, RGB(12, 200, 77)), w * h);
        }
    }
}

TEST(Canvas, NearestShrinkSamplesPixelCentres) {
    Bitmap src(4, 1, PixelFormat::pf24bit);
    for (int x = 0; x < 4; ++x) src.setPixel(x, 0, RGB(x * 10, 0, 0));
    Bitmap dst(2, 1, PixelFormat::pf24bit);
    Canvas(dst).StretchDraw({0, 0, 2, 1}, src, StretchMode::Nearest);
    EXPECT_EQ(dst.pixel(0, 0), RGB(10, 0, 0));
    EXPECT_EQ(dst.pixel(1, 0), RGB(30, 0, 0));
}

TEST(Canvas, DrawClipsAtTheEdges) {
    Bitmap dst = filled(4, 4, clWhite);
    const Bitmap src = filled(3, 3, clRed);
    Canvas(dst).Draw(2, -1, src);
    EXPECT_EQ(countColor(dst, clRed), 2 * 2);
    EXPECT_EQ(dst.pixel(3, 1), clRed);
    EXPECT_EQ(dst.pixel(1, 1), clWhite);
}
