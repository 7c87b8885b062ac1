// The pixel editing page's rules: the pen stamp, the flood fill and its matching.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/editor/mask.h"
#include "core/editor/pixel_edit.h"
#include "editor_test_util.h"

namespace gs {
namespace {

using editortest::at;
using editortest::bytes;

// A w x h picture of one colour (alpha 255 at 32 bits) and an all-opaque mask.
struct Images {
    Bitmap color, mask;
    Images(int w, int h, TColor c, bool with32 = false)
        : color(w, h, with32 ? PixelFormat::pf32bit : PixelFormat::pf24bit), mask(newMask(w, h)) {
        color.fill(c);
    }
    EditImages edit() { return {color, mask}; }
    // The picture drawn as text, one letter per pixel: '.' for `background`, '#' for
    // `paint`, 't' for a transparent pixel, '?' for anything else.
    std::vector<std::string> rows(TColor background, TColor paint) const {
        std::vector<std::string> out;
        for (int y = 0; y < color.height(); ++y) {
            std::string r;
            for (int x = 0; x < color.width(); ++x) {
                const TColor c = color.pixel(x, y);
                r += mask.scanLine(y)[x] == 255 ? 't' : c == paint ? '#' : c == background ? '.' : '?';
            }
            out.push_back(r);
        }
        return out;
    }
};

constexpr TColor kBack = clWhite, kInk = RGB(10, 20, 30);

TEST(PixelEditPen, StampSizesAndCorners) {
    struct Case {
        int x, y, N;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {2, 2, 0, {".....", ".....", "..#..", ".....", "....."}},  // the pixel itself
        {2, 2, 1, {".....", ".##..", ".##..", ".....", "....."}},  // 2 x 2, left of and above
        {2, 2, 2, {"####.", "####.", "####.", "####.", "....."}},  // 4 x 4
        {2, 2, -1, {".....", ".....", ".....", ".....", "....."}}, // a drag with "Pen Size" 0
        {0, 0, 2, {"##...", "##...", ".....", ".....", "....."}},  // clipped at a corner
        {4, 4, 1, {".....", ".....", ".....", "...##", "...##"}},
        {9, 9, 3, {".....", ".....", ".....", ".....", "....."}},  // wholly outside
    };
    for (const Case& c : cases) {
        Images img(5, 5, kBack);
        StampPen(img.edit(), c.x, c.y, 255, false, kInk, c.N);
        EXPECT_EQ(img.rows(kBack, kInk), c.rows) << c.x << "," << c.y << " N=" << c.N;
    }
}

TEST(PixelEditPen, TransparentOpacityAndColourKept) {
    Images img(3, 1, kBack, true);
    StampPen(img.edit(), 0, 0, 77, true, kInk, 0);
    EXPECT_EQ(at(img.color, 0, 0), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(img.mask.scanLine(0)[0], 255);
    // Opaque again, the colour kept ("Only change opacity"), alpha 128.
    StampPen(img.edit(), 0, 0, 128, false, kNoColor, 0);
    StampPen(img.edit(), 1, 0, 128, false, kNoColor, 0);
    EXPECT_EQ(img.mask.scanLine(0)[0], 0);
    EXPECT_EQ(at(img.color, 0, 0), (std::vector<int>{0, 0, 0, 128}));
    EXPECT_EQ(at(img.color, 1, 0), (std::vector<int>{255, 255, 255, 128}));
    StampPen(img.edit(), 2, 0, 40, false, kInk, 0);
    EXPECT_EQ(at(img.color, 2, 0), (std::vector<int>{10, 20, 30, 40}));
}

// The line between two pointer positions: both ends, one pixel per step along the
// longer axis, each touching the one before, none further than half a pixel from the
// true line across it; checked for every pair of ends in a 9 x 9 square, and exactly
// for a few.
TEST(PixelEditPen, LinePixels) {
    using P = PixelPoint;
    EXPECT_EQ(LinePixels({3, 4}, {3, 4}), (std::vector<P>{{3, 4}}));
    EXPECT_EQ(LinePixels({0, 0}, {3, 0}), (std::vector<P>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(LinePixels({0, 0}, {3, 1}), (std::vector<P>{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
    EXPECT_EQ(LinePixels({2, 3}, {0, 0}), (std::vector<P>{{2, 3}, {1, 2}, {1, 1}, {0, 0}}));
    EXPECT_EQ(LinePixels({-2, -2}, {-5, 1}), (std::vector<P>{{-2, -2}, {-3, -1}, {-4, 0}, {-5, 1}}));
    for (int x0 = 0; x0 < 9; ++x0)
        for (int y0 = 0; y0 < 9; ++y0)
            for (int x1 = 0; x1 < 9; ++x1)
                for (int y1 = 0; y1 < 9; ++y1) {
                    const std::vector<P> line = LinePixels({x0, y0}, {x1, y1});
                    const int dx = x1 - x0, dy = y1 - y0;
                    ASSERT_EQ(line.size(), size_t(std::max(std::abs(dx), std::abs(dy)) + 1));
                    ASSERT_EQ(line.front(), (P{x0, y0}));
                    ASSERT_EQ(line.back(), (P{x1, y1}));
                    for (size_t i = 0; i < line.size(); ++i) {
                        if (i > 0) {
                            ASSERT_LE(std::abs(line[i].x - line[i - 1].x), 1);
                            ASSERT_LE(std::abs(line[i].y - line[i - 1].y), 1);
                        }
                        // Twice the distance across the line, in steps of the longer axis.
                        const int across = std::abs(dx * (line[i].y - y0) - dy * (line[i].x - x0));
                        ASSERT_LE(2 * across, std::max(std::abs(dx), std::abs(dy)))
                            << x0 << "," << y0 << " -> " << x1 << "," << y1 << " at " << i;
                    }
                }
}

// A press and one move far away: the move stamps every pixel of the line from the
// press (N - 1 as moves do), so the stroke has no gap; with "Pen Size" 0 a move
// stamps nothing, and a stroke leaving the icon is clipped.
TEST(PixelEditPen, StrokeJoinsPositions) {
    for (int N : {1, 2, 3}) {
        Images img(16, 16, kBack);
        StampPen(img.edit(), 1, 1, 255, false, kInk, N);
        StrokePen(img.edit(), {1, 1}, {14, 9}, 255, false, kInk, N - 1);
        for (const PixelPoint p : LinePixels({1, 1}, {14, 9})) {
            EXPECT_EQ(img.color.pixel(p.x, p.y), kInk) << "N " << N << " at " << p.x << "," << p.y;
            if (N > 1 && p.x >= N - 1 && p.y >= N - 1) {  // the square's top-left, where inside
                EXPECT_EQ(img.color.pixel(p.x - N + 1, p.y - N + 1), kInk) << "N " << N;
            }
        }
        EXPECT_EQ(img.color.pixel(14, 1), kBack);
        EXPECT_EQ(img.color.pixel(1, 9), kBack);
    }
    Images none(16, 16, kBack);
    StrokePen(none.edit(), {1, 1}, {14, 9}, 255, false, kInk, -1);
    EXPECT_EQ(none.color.pixel(8, 5), kBack);
    Images out(4, 4, kBack);
    StrokePen(out.edit(), {-30, 2}, {30, 2}, 255, false, kInk, 0);
    EXPECT_EQ(out.rows(kBack, kInk), (std::vector<std::string>{"....", "....", "####", "...."}));
}

TEST(PixelEditFill, MatchRules) {
    const FillSeed opaque{{100, 100, 100, 255}, 0}, clear{{0, 0, 0, 0}, 255};
    FillRule s;
    s.similarity = 2;
    EXPECT_TRUE(FillMatch(opaque, s, {101, 99, 100, 7}, 0)) << "alpha is not compared";
    EXPECT_FALSE(FillMatch(opaque, s, {102, 100, 100, 255}, 0)) << "strict";
    EXPECT_FALSE(FillMatch(opaque, s, {100, 100, 100, 255}, 255)) << "opaque and transparent never mix";
    EXPECT_TRUE(FillMatch(clear, s, {9, 200, 3, 80}, 255)) << "any transparent pixel joins a transparent seed";
    EXPECT_FALSE(FillMatch(clear, s, {0, 0, 0, 0}, 0));
    s.similarity = 1;
    EXPECT_FALSE(FillMatch(opaque, s, {101, 100, 100, 255}, 0)) << "1 takes the seed colour only";
    s.similarity = 255;
    EXPECT_TRUE(FillMatch(opaque, s, {0, 255, 200, 255}, 0));
    EXPECT_FALSE(FillMatch(opaque, s, {255, 255, 255, 255}, 0)) << "filled already (white, alpha 255)";
    EXPECT_TRUE(FillMatch(opaque, s, {255, 255, 255, 0}, 0)) << "a 24-bit pixel (alpha 0) is not";
    s.exact = true;
    EXPECT_FALSE(FillMatch(opaque, s, {100, 100, 100, 254}, 0)) << "exact compares alpha too";
}

// When a fill ends at once and which pixels it leaves as filled already: the seed and
// each pixel are compared with what the fill puts down, its colour (white where only
// the opacity changes) and its alpha, a 24-bit pixel's alpha counting as 0. A 3 x 1
// row, clicked at its left pixel.
TEST(PixelEditFill, FilledAlreadyRule) {
    using editortest::Px;
    struct Case {
        const char* what;
        bool with32;
        bool transparentColor;
        TColor brush;  // kNoColor: "Only change opacity"
        int opacity, similarity;
        std::vector<Px> start;
        std::vector<std::vector<int>> after;  // r, g, b, a (a = 255 at 24 bits)
        std::vector<int> mask;
    };
    const TColor red = RGB(255, 0, 0);
    const Case cases[] = {
        {"24 bits: a seed in the brush colour still fills its similar neighbours", false, false, red, 255, 5,
         {{255, 0, 0}, {252, 0, 0}, {251, 4, 0}},
         {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}}, {0, 0, 0}},
        {"24 bits, similarity 1: the region is written as it is", false, false, red, 255, 1,
         {{255, 0, 0}, {252, 0, 0}, {255, 0, 0}},
         {{255, 0, 0, 255}, {252, 0, 0, 255}, {255, 0, 0, 255}}, {0, 0, 0}},
        {"24 bits: a pixel in the brush colour is crossed", false, false, red, 255, 10,
         {{250, 0, 0}, {255, 0, 0}, {252, 0, 0}},
         {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}}, {0, 0, 0}},
        {"only opacity: a seed at the opacity still gives it to its similar neighbours", true, false, kNoColor, 128, 2,
         {{40, 60, 80, 128}, {41, 60, 80, 255}, {40, 61, 80, 0}},
         {{40, 60, 80, 128}, {41, 60, 80, 128}, {40, 61, 80, 128}}, {0, 0, 0}},
        {"only opacity: the kept colour counts as white, so a white seed at the opacity does nothing", true, false,
         kNoColor, 128, 2,
         {{255, 255, 255, 128}, {254, 255, 255, 255}, {255, 255, 255, 0}},
         {{255, 255, 255, 128}, {254, 255, 255, 255}, {255, 255, 255, 0}}, {0, 0, 0}},
        {"32 bits: a seed in the brush colour and opacity does nothing", true, false, red, 255, 5,
         {{255, 0, 0, 255}, {252, 0, 0, 255}, {252, 0, 0, 40}},
         {{255, 0, 0, 255}, {252, 0, 0, 255}, {252, 0, 0, 40}}, {0, 0, 0}},
        {"32 bits: the brush colour at another opacity fills", true, false, red, 200, 5,
         {{255, 0, 0, 255}, {252, 0, 0, 255}, {252, 0, 0, 40}},
         {{255, 0, 0, 200}, {255, 0, 0, 200}, {255, 0, 0, 200}}, {0, 0, 0}},
        {"32 bits: a pixel filled already is not crossed", true, false, red, 255, 10,
         {{250, 0, 0, 255}, {255, 0, 0, 255}, {252, 0, 0, 255}},
         {{255, 0, 0, 255}, {255, 0, 0, 255}, {252, 0, 0, 255}}, {0, 0, 0}},
        {"24 bits: \"Transparent Color\" on opaque black", false, true, red, 255, 2,
         {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}},
         {{0, 0, 0, 255}, {0, 0, 0, 255}, {3, 0, 0, 255}}, {255, 255, 0}},
    };
    for (const Case& c : cases) {
        Bitmap color(3, 1, c.with32 ? PixelFormat::pf32bit : PixelFormat::pf24bit);
        for (int x = 0; x < 3; ++x) {
            const Px& p = c.start[x];
            color.setPixelQuad(x, 0, {uint8_t(p.b), uint8_t(p.g), uint8_t(p.r), uint8_t(p.a)});
        }
        Bitmap mask = newMask(3, 1);
        FillScratch scratch;
        FillTool tool;
        tool.transparentColor = c.transparentColor;
        tool.brushColor = c.brush;
        tool.opacity = c.opacity;
        tool.similarity = c.similarity;
        FloodFillAt({color, mask}, 0, 0, tool, scratch);
        for (int x = 0; x < 3; ++x) EXPECT_EQ(at(color, x, 0), c.after[x]) << c.what << ", x " << x;
        EXPECT_EQ(bytes(mask), c.mask) << c.what;
    }
}

// The region connected to the seed, through up, down, left and right only (not
// diagonally), including the part reached only through a single-pixel connection on
// the right.
TEST(PixelEditFill, FillsExactlyTheConnectedRegion) {
    const std::vector<std::string> start = {
        "..#..#.",
        "..#.#..",
        "....#.#",
        "..#.#..",
        "..#.##.",
    };
    const std::vector<std::string> expected = {
        "??#??#.",
        "??#?#..",
        "????#.#",
        "??#?#..",
        "??#?##.",
    };
    for (bool with32 : {false, true}) {
        Images img(7, 5, kBack, with32);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                if (start[y][x] == '#') img.color.setPixel(x, y, kInk);
        FillScratch scratch;
        FillTool tool;
        tool.brushColor = RGB(200, 0, 0);
        EXPECT_EQ(FloodFillAt(img.edit(), 0, 0, tool, scratch), 17) << with32;
        EXPECT_EQ(img.rows(kBack, kInk), expected) << with32;
        // Clicking the filled area again with the same colour changes nothing (at 24
        // bits the region is written again with the colour it has).
        const Bitmap filled = img.color;
        const int again = FloodFillAt(img.edit(), 0, 0, tool, scratch);
        EXPECT_EQ(img.color, filled) << with32;
        EXPECT_EQ(again, with32 ? 0 : 17) << with32;
    }
}

// A whole 256 x 256 area of one colour is filled to the last pixel at 24 and 32 bits,
// also where the filled pixels keep matching (24 bits carry no alpha to compare), and
// a spiral with one long winding path completes too.
TEST(PixelEditFill, LargeFillsComplete) {
    for (bool with32 : {false, true}) {
        Images img(256, 256, kBack, with32);
        FillScratch scratch;
        FillTool tool;
        tool.brushColor = RGB(255, 255, 254);
        tool.similarity = 10;  // the fill colour itself still matches the seed
        EXPECT_EQ(FloodFillAt(img.edit(), 128, 128, tool, scratch), 256 * 256) << with32;
        EXPECT_LE(scratch.stack.capacity(), size_t(2) * 256 * 256 + 1);
        for (int y : {0, 255})
            for (int x : {0, 255}) EXPECT_EQ(img.color.pixel(x, y), RGB(255, 255, 254));
    }
    // Walls on every other column, open alternately at the top and the bottom.
    Images maze(256, 256, kBack);
    for (int x = 1; x < 256; x += 2)
        for (int y = 0; y < 256; ++y)
            if ((x / 2) % 2 == 0 ? y != 255 : y != 0) maze.color.setPixel(x, y, kInk);
    FillScratch scratch;
    FillTool tool;
    tool.brushColor = RGB(1, 2, 3);
    EXPECT_EQ(FloodFillAt(maze.edit(), 0, 0, tool, scratch), 128 * 256 + 128);
    EXPECT_EQ(maze.color.pixel(254, 0), RGB(1, 2, 3));
}

TEST(PixelEditFill, TransparentColorAndTransparentSeeds) {
    // The seed's similar region becomes transparent in one pass; a neighbour that
    // already holds red 1 (the colour an intermediate marking pass would use) stays.
    Images img(4, 1, RGB(50, 50, 50), true);
    img.color.setPixel(2, 0, RGB(1, 0, 0));
    img.color.setPixel(3, 0, RGB(52, 50, 50));
    FillScratch scratch;
    FillTool tool;
    tool.transparentColor = true;
    tool.similarity = 2;
    EXPECT_EQ(FloodFillAt(img.edit(), 0, 0, tool, scratch), 2);
    EXPECT_EQ(bytes(img.mask), (std::vector<int>{255, 255, 0, 0}));
    EXPECT_EQ(at(img.color, 0, 0), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(at(img.color, 2, 0), (std::vector<int>{1, 0, 0, 255}));

    // "Transparent Color" on a transparent seed does nothing.
    const Bitmap before = img.color;
    EXPECT_EQ(FloodFillAt(img.edit(), 1, 0, tool, scratch), 0);
    EXPECT_EQ(img.color, before);

    // "Solid color" on a transparent seed makes the whole connected transparent area
    // opaque, whatever colours it held.
    img.mask.scanLine(0)[0] = 255;
    img.color.setPixel(0, 0, RGB(9, 9, 9));
    tool.transparentColor = false;
    tool.brushColor = kInk;
    tool.similarity = 1;
    EXPECT_EQ(FloodFillAt(img.edit(), 1, 0, tool, scratch), 2);
    EXPECT_EQ(bytes(img.mask), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(at(img.color, 0, 0), (std::vector<int>{10, 20, 30, 255}));
}

TEST(PixelEditFill, OnlyOpacityKeepsColours) {
    Images img(3, 2, RGB(40, 60, 80), true);
    img.color.setPixelQuad(1, 1, {81, 60, 40, 255});  // similar, another colour
    img.color.setPixel(2, 1, clBlack);                // not similar
    FillScratch scratch;
    FillTool tool;
    tool.brushColor = kNoColor;
    tool.opacity = 128;
    tool.similarity = 2;
    EXPECT_EQ(FloodFillAt(img.edit(), 0, 0, tool, scratch), 5);
    EXPECT_EQ(at(img.color, 0, 0), (std::vector<int>{40, 60, 80, 128}));
    EXPECT_EQ(at(img.color, 1, 1), (std::vector<int>{40, 60, 81, 128}));
    EXPECT_EQ(at(img.color, 2, 1), (std::vector<int>{0, 0, 0, 255}));
}

TEST(PixelEditFill, RefusesUnusableImages) {
    Images img(4, 4, kBack);
    FillScratch scratch;
    FillTool tool;
    EXPECT_EQ(FloodFillAt(img.edit(), -1, 0, tool, scratch), 0);
    EXPECT_EQ(FloodFillAt(img.edit(), 4, 0, tool, scratch), 0);
    Bitmap small = newMask(3, 4);
    tool.brushColor = kInk;
    EXPECT_EQ(FloodFillAt({img.color, small}, 0, 0, tool, scratch), 0) << "mask of another size";
    StampPen({img.color, small}, 0, 0, 255, false, kInk, 1);
    EXPECT_EQ(img.color.pixel(0, 0), kBack);
}

}  // namespace
}  // namespace gs
