/*
 * Covers Canvas drawing into a Bitmap: figures that leave out their right and bottom edges, pen
 * width and placement, the inverting pen mode at every pixel depth, clipping of huge coordinates,
 * and StretchDraw/Draw scaling, mirroring, clipping and alpha handling. Each Canvas is built on a
 * bitmap and its Pen and Brush fields are set before a figure is drawn. Even a temporary Canvas
 * leaves its drawing in the bitmap it was given. Results are read back through pixel and
 * pixelQuad, or by comparing whole bitmaps.
 */
#include <gtest/gtest.h>

#include "core/gdi/canvas.h"

using namespace gs;

namespace {

// Returns a bitmap of the given size and format, 24 bits unless stated, with every pixel set to
// one colour.
Bitmap filled(int w, int h, TColor c, PixelFormat pf = PixelFormat::pf24bit) {
    Bitmap b(w, h, pf);
    b.fill(c);
    return b;
}

// Counts the pixels whose pixel() value equals c exactly, over the whole picture.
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
    // FillRect {1,1,4,3} covers columns 1..3 and rows 1..2, which is 3 × 2 = 6 pixels.
    c.FillRect({1, 1, 4, 3});
    EXPECT_EQ(countColor(b, clRed), 3 * 2);
    EXPECT_EQ(b.pixel(3, 2), clRed);
    EXPECT_EQ(b.pixel(4, 2), clWhite);
    EXPECT_EQ(b.pixel(3, 3), clWhite);

    b.fill(clWhite);
    c.Pen.Color = clBlack;
    c.Brush.Color = clBlue;
    // With a 1-pixel pen the ring of a 4 × 4 square holds 16 − 4 = 12 pixels, and the brush fills
    // the 2 × 2 inside.
    c.Rectangle(0, 0, 4, 4);  // outline on columns and rows 0..3, inside 1..2
    EXPECT_EQ(countColor(b, clBlack), 12);
    EXPECT_EQ(countColor(b, clBlue), 4);
    EXPECT_EQ(b.pixel(4, 0), clWhite);
}

// Without a pen, Rectangle(0,0,4,4) fills only columns and rows 0..2, giving 3 × 3 = 9 pixels
// instead of 16.
TEST(Canvas, RectangleWithoutPenFillsOnePixelLess) {
    Bitmap b = filled(8, 8, clWhite);
    Canvas c(b);
    c.Pen.Style = PenStyle::psClear;
    c.Brush.Color = clLime;
    c.Rectangle(0, 0, 4, 4);
    EXPECT_EQ(countColor(b, clLime), 9);
}

// pmNot gives 255 − 10 = 245, 255 − 20 = 235 and 255 − 30 = 225. The 3-wide bands overlap at the
// corners, yet drawing twice must restore the picture, so each pixel is inverted only once per
// figure.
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

// Every pixel outside columns and rows 2..9 stays white, so the ellipse never reaches its box's
// right or bottom edge.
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
    // The default pen is black and 1 pixel wide. Pixels x = 0..3 on row 1 are drawn, which is 4.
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
    // Scaling 2 × 1 up to 6 × 3 turns each source pixel into a 3 × 3 block, and both modes keep
    // the 32-bit alpha.
    for (StretchMode mode : {StretchMode::Halftone, StretchMode::Nearest}) {
        Bitmap dst(6, 3, PixelFormat::pf32bit);
        Canvas(dst).StretchDraw({0, 0, 6, 3}, src, mode);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(dst.pixelQuad(x, y), (x < 3 ? RgbQuad{1, 2, 3, 40} : RgbQuad{5, 6, 7, 255}));
    }
}

// Shrinking, enlarging, and keeping the width while shrinking the height must all reproduce the
// single colour with no rounding drift.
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
    // Each destination pixel samples the source under its centre: dest 0's centre 0.5 × 2 = 1
    // reads source 1 (10), and dest 1's centre 1.5 × 2 = 3 reads source 3 (30).
    Canvas(dst).StretchDraw({0, 0, 2, 1}, src, StretchMode::Nearest);
    EXPECT_EQ(dst.pixel(0, 0), RGB(10, 0, 0));
    EXPECT_EQ(dst.pixel(1, 0), RGB(30, 0, 0));
}

TEST(Canvas, DrawClipsAtTheEdges) {
    Bitmap dst = filled(4, 4, clWhite);
    const Bitmap src = filled(3, 3, clRed);
    // A 3 × 3 picture placed at (2,-1) spans columns 2..4 and rows -1..1. Only columns 2..3 and
    // rows 0..1 fall inside, which is 4 pixels.
    Canvas(dst).Draw(2, -1, src);
    EXPECT_EQ(countColor(dst, clRed), 2 * 2);
    EXPECT_EQ(dst.pixel(3, 1), clRed);
    EXPECT_EQ(dst.pixel(1, 1), clWhite);
}

TEST(Canvas, InvertingPenInvertsBorderAndInteriorOnceAtEveryDepth) {
    // With a solid brush the inverting mode inverts the interior too; the bits of each
    // pixel are inverted exactly once, so a second drawing restores any picture.
    for (PixelFormat pf : {PixelFormat::pf1bit, PixelFormat::pf4bit, PixelFormat::pf8bit, PixelFormat::pf15bit,
                           PixelFormat::pf16bit, PixelFormat::pf24bit, PixelFormat::pf32bit}) {
        // Building the pattern in 32 bits and then converting gives every depth the same starting
        // picture.
        Bitmap b(16, 16, PixelFormat::pf32bit);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) b.setPixelQuad(x, y, RgbQuad{uint8_t(x * 16), uint8_t(y * 16), 77, 200});
        b.setPixelFormat(pf);
        const Bitmap before = b;
        Canvas c(b);
        c.Pen.Mode = PenMode::pmNot;
        for (int width : {1, 3}) {
            c.Pen.Width = width;
            c.Rectangle(2, 3, 9, 12);
            if (pf == PixelFormat::pf24bit) {
                // Masking with 0xFFFFFF keeps the inverted 24 colour bits. Pixel (10,13) lies
                // outside the box, whose pixels span 2..8 by 3..11.
                EXPECT_EQ(b.pixel(5, 6), ~before.pixel(5, 6) & 0xFFFFFF);  // interior
                EXPECT_EQ(b.pixel(2, 3), ~before.pixel(2, 3) & 0xFFFFFF);  // border
                EXPECT_EQ(b.pixel(10, 13), before.pixel(10, 13));
            }
            c.Rectangle(2, 3, 9, 12);
            EXPECT_EQ(b, before) << int(pf) << " width " << width;
            // This box starts left of the picture, so the ellipse is clipped at the left edge.
            c.Ellipse(-3, 1, 11, 15);
            c.Ellipse(-3, 1, 11, 15);
            EXPECT_EQ(b, before) << int(pf) << " width " << width;
            // The vertex (15,7) ends the first segment, which leaves it out, and starts the
            // second, so it is drawn once. Repeating the polyline must restore the picture even
            // where wide stamps overlap.
            c.MoveTo(0, 0);
            c.LineTo(15, 7);
            c.LineTo(3, 15);
            c.MoveTo(0, 0);
            c.LineTo(15, 7);
            c.LineTo(3, 15);
            EXPECT_EQ(b, before) << int(pf) << " width " << width;
        }
        if (pf == PixelFormat::pf32bit) {
            c.Rectangle(0, 0, 4, 4);
            // pmNot leaves the alpha byte at 200.
            EXPECT_EQ(b.pixelQuad(1, 1).reserved, 200);  // the alpha byte is not inverted
        }
    }
}

// A 3-wide outline on x = 3 covers 2..4, and one on x = 8 covers 7..9.
TEST(Canvas, WidePenIsCentredOnTheOutline) {
    Bitmap b = filled(12, 12, clWhite);
    Canvas c(b);
    c.Pen.Width = 3;
    c.Brush.Style = BrushStyle::bsClear;
    c.Rectangle(3, 3, 9, 9);  // outline on 3 and 8, widened by one on each side
    for (int i = 0; i < 12; ++i) {
        const bool onBand = (i >= 2 && i <= 4) || (i >= 7 && i <= 9);
        EXPECT_EQ(b.pixel(i, 5) == clBlack, onBand) << i;
        EXPECT_EQ(b.pixel(5, i) == clBlack, onBand) << i;
    }
    b.fill(clWhite);
    c.Pen.Width = 2;
    // A 2-wide pen stamps down and right. Path pixels 1..5, each stamped 2 × 2, cover x 1..6 on
    // rows 5..6: 6 × 2 = 12.
    c.MoveTo(1, 5);
    c.LineTo(6, 5);
    // Path pixels 1 to 5 (the end point 6 left out), each stamped 2 x 2 down and right.
    EXPECT_EQ(countColor(b, clBlack), 12);
    EXPECT_EQ(b.pixel(6, 6), clBlack);
    EXPECT_EQ(b.pixel(7, 5), clWhite);
    EXPECT_EQ(b.pixel(1, 4), clWhite);
}

// Huge coordinates must be clipped before drawing. The outline at -1 and 59998 falls outside the
// picture, so the brush colours all 16 × 16 = 256 pixels.
TEST(Canvas, FarAwayCoordinatesAreClippedNotWalked) {
    Bitmap b = filled(16, 16, clRed);
    Canvas c(b);
    c.Brush.Color = clWhite;
    c.Rectangle(-1, -1, 59999, 59999);  // clears the whole picture, outline outside it
    EXPECT_EQ(countColor(b, clWhite), 256);
    c.Brush.Color = clBlue;
    c.Ellipse(-1000000000, -1000000000, 1000000000, 1000000000);
    EXPECT_EQ(countColor(b, clBlue), 256);
    c.MoveTo(INT32_MIN, INT32_MIN);
    c.LineTo(INT32_MAX, INT32_MAX);  // passes through the picture's diagonal
    EXPECT_EQ(b.pixel(7, 7), clBlack);
    // These last calls have no expectation; the test only needs them to return.
    c.Pen.Mode = PenMode::pmNot;
    c.MoveTo(INT32_MAX, 0);
    c.LineTo(INT32_MIN, 3);
    c.StretchDraw({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, filled(2, 2, clLime), StretchMode::Halftone);
}

TEST(Canvas, HalftoneShrinkWeighsPartlyCoveredPixels) {
    // 3 -> 2: destination 0 takes source 0 whole and half of source 1, destination 1
    // the other half of source 1 and source 2.
    Bitmap src(3, 1, PixelFormat::pf24bit);
    src.setPixel(0, 0, RGB(0, 0, 0));
    src.setPixel(1, 0, RGB(90, 30, 3));
    src.setPixel(2, 0, RGB(180, 60, 255));
    Bitmap dst(2, 1, PixelFormat::pf24bit);
    Canvas(dst).StretchDraw({0, 0, 2, 1}, src, StretchMode::Halftone);
    EXPECT_EQ(dst.pixel(0, 0), RGB(30, 10, 1));     // (0*2 + 90) / 3, (3/3 = 1)
    EXPECT_EQ(dst.pixel(1, 0), RGB(150, 50, 171));  // (90 + 2*180) / 3; (3 + 510) / 3 = 171
}

TEST(Canvas, StretchKeepsAlphaOnlyFromThirtyTwoBits) {
    // A picture without alpha put on 32 bits gets alpha 0, as a 24-bit picture converted
    // to 32 bits does; a 32-bit picture keeps (and averages) its alpha.
    Bitmap src24 = filled(4, 4, clYellow);
    Bitmap dst(2, 2, PixelFormat::pf32bit);
    dst.fill(clBlack);
    Canvas(dst).StretchDraw({0, 0, 2, 2}, src24, StretchMode::Halftone);
    // Yellow reads as blue 0, green 255, red 255, with alpha 0, even though filling dst gave it
    // alpha 255.
    EXPECT_EQ(dst.pixelQuad(1, 1), (RgbQuad{0, 255, 255, 0}));
    Canvas(dst).Draw(0, 0, src24);
    EXPECT_EQ(dst.pixelQuad(0, 0), (RgbQuad{0, 255, 255, 0}));

    Bitmap src32(2, 2, PixelFormat::pf32bit);
    src32.setPixelQuad(0, 0, {10, 20, 30, 255});
    src32.setPixelQuad(1, 0, {10, 20, 30, 0});
    src32.setPixelQuad(0, 1, {10, 20, 30, 255});
    src32.setPixelQuad(1, 1, {10, 20, 30, 1});
    Bitmap one(1, 1, PixelFormat::pf32bit);
    Canvas(one).StretchDraw({0, 0, 1, 1}, src32, StretchMode::Halftone);
    EXPECT_EQ(one.pixelQuad(0, 0), (RgbQuad{10, 20, 30, 128}));  // 511 / 4 = 127.75
    // Draw copies src32's pixel (0,0), including its alpha of 255.
    Canvas(dst).Draw(1, 1, src32);
    EXPECT_EQ(dst.pixelQuad(1, 1), (RgbQuad{10, 20, 30, 255}));
}

TEST(Canvas, StretchReadsEveryFormatAndClipsLikeTheWholePicture) {
    Bitmap src(5, 3, PixelFormat::pf24bit);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) src.setPixel(x, y, (x + y) % 2 ? clNavy : clYellow);
    // A 1-, 4-, 8- or 16-bit source drawn at twice its size must give exact 2 × 2 blocks of its
    // own pixel values.
    for (PixelFormat pf : {PixelFormat::pf1bit, PixelFormat::pf4bit, PixelFormat::pf8bit, PixelFormat::pf16bit}) {
        Bitmap s = src;
        s.setPixelFormat(pf);
        Bitmap whole(10, 6, PixelFormat::pf24bit);
        Canvas(whole).StretchDraw({0, 0, 10, 6}, s, StretchMode::Halftone);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x) EXPECT_EQ(whole.pixel(x, y), s.pixel(x / 2, y / 2)) << int(pf);
        // Drawn 3 left and 2 up of the target: the visible part equals the whole result's.
        Bitmap part(6, 3, PixelFormat::pf24bit);
        // The rectangle {-3,-2,7,4} is 10 × 6, the same scale as above, so part(x,y) must equal
        // whole(x+3, y+2).
        Canvas(part).StretchDraw({-3, -2, 7, 4}, s, StretchMode::Halftone);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 6; ++x) EXPECT_EQ(part.pixel(x, y), whole.pixel(x + 3, y + 2)) << int(pf);
    }
    // A destination given right to left mirrors.
    Bitmap mirrored(5, 3, PixelFormat::pf24bit);
    // Because left 5 is greater than right 0, destination column x reads source column 4 − x.
    Canvas(mirrored).StretchDraw({5, 0, 0, 3}, src, StretchMode::Nearest);
    EXPECT_EQ(mirrored.pixel(0, 0), src.pixel(4, 0));
    EXPECT_EQ(mirrored.pixel(4, 1), src.pixel(0, 1));
}

// {-2,-1,3,3} is 5 × 4, the source's own size. Visible pixels 0..2 in each direction come from
// source (x+2, y+1), and the rest stay white.
TEST(Canvas, StretchAtTheSourcesOwnSizeCopiesEachPixel) {
    // Onto 32 bits, drawn 2 left and 1 up of the target and clipped there: each visible
    // pixel is the source's, with alpha 0 from 24 bits and kept from 32.
    Bitmap src32(5, 4, PixelFormat::pf32bit);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            src32.setPixelQuad(x, y, {uint8_t(10 * x), uint8_t(20 * y), uint8_t(x + y), uint8_t(50 * x + y)});
    Bitmap src24 = src32;
    src24.setPixelFormat(PixelFormat::pf24bit);
    for (const Bitmap* src : {&src32, &src24}) {
        Bitmap dst(4, 4, PixelFormat::pf32bit);
        dst.fill(clWhite);
        const Bitmap before = dst;
        Canvas(dst).StretchDraw({-2, -1, 3, 3}, *src, StretchMode::Halftone);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                RgbQuad want = before.pixelQuad(x, y);
                if (x < 3 && y < 3) {
                    want = src32.pixelQuad(x + 2, y + 1);
                    if (src == &src24) want.reserved = 0;
                }
                EXPECT_EQ(dst.pixelQuad(x, y), want) << src->bitsPerPixel() << " bits at " << x << "," << y;
            }
    }
}
