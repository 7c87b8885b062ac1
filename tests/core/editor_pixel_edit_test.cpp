// The pixel editing page's rules: the pen stamp, the flood fill and its matching.
#include <gtest/gtest.h>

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
    s.exact = true;
    EXPECT_FALSE(FillMatch(opaque, s, {100, 100, 100, 254}, 0)) << "exact compares alpha too";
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
        // Clicking the filled area again with the same colour changes nothing.
        EXPECT_EQ(FloodFillAt(img.edit(), 0, 0, tool, scratch), 0);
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
