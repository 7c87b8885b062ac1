// The GIF frame picker's strip: placement, the frame under a point, the frames in view,
// the centred selected frame and the names of saved frames.
#include "core/gifpicker/frame_strip.h"

#include <gtest/gtest.h>

namespace {

namespace gp = gs::gifpicker;
using gs::PixelFormat;

// Every case places the strip in a 550 x 220 box. A side that fits is centred with a truncating
// half, so (550 − 545) / 2 = 2 and (220 − 30) / 2 = 95. A width of 546 already goes to 0, and a
// strip taller than the box, such as 10 × 32 = 320 rows, starts at 0.
TEST(FrameStrip, PlacementInTheScrollBox) {
    struct Case {
        const char* what;
        int w, h, n;
        int left, top;
        int64_t height;
    };
    const Case cases[] = {
        {"32 x 32, 10 frames: centred across, scrolled down", 32, 32, 10, 259, 0, 320},
        {"small: centred both ways", 20, 10, 3, 265, 95, 30},
        {"just too wide", 546, 10, 1, 0, 105, 10},
        {"one less fits", 545, 10, 1, 2, 105, 10},
        {"1000 frames of 32768 rows", 1, 32768, 1000, 274, 0, 32768000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const gp::StripPlacement p = gp::placeStrip(c.w, c.h, c.n, 550, 220);
        EXPECT_EQ(p.left, c.left);
        EXPECT_EQ(p.top, c.top);
        EXPECT_EQ(p.width, c.w);
        // The height is n × h rows, which reaches 32768000 in the last case.
        EXPECT_EQ(p.height, c.height);
    }
}

// The row within the strip is divided by the frame height and clamped to the frames there are: 100
// / 32 gives 3, and rows 320 and −5 give 9 and 0.
TEST(FrameStrip, FrameUnderAPoint) {
    EXPECT_EQ(gp::frameAt(100, 32, 10), 3);
    EXPECT_EQ(gp::frameAt(0, 32, 10), 0);
    EXPECT_EQ(gp::frameAt(31, 32, 10), 0);
    EXPECT_EQ(gp::frameAt(32, 32, 10), 1);
    EXPECT_EQ(gp::frameAt(319, 32, 10), 9);
    // Beyond the strip, and the first selection at (1, 1) of a strip of one-row frames:
    // always a frame that exists.
    EXPECT_EQ(gp::frameAt(320, 32, 10), 9);
    EXPECT_EQ(gp::frameAt(1, 1, 1), 0);
    EXPECT_EQ(gp::frameAt(-5, 32, 10), 0);
    EXPECT_EQ(gp::frameAt(int64_t{32768} * 999 + 5, 32768, 1000), 999);
    // With no height or no frames there is nothing to point at, so the answer is −1.
    EXPECT_EQ(gp::frameAt(5, 0, 10), -1);
    EXPECT_EQ(gp::frameAt(5, 32, 0), -1);
}

// The range is half-open, [first, last). Over 32-row frames the view 64 … 128 holds frames 2 and
// 3, since frame 4 begins at 128. A view that ends past the strip is clamped to n.
TEST(FrameStrip, FramesInView) {
    struct Case {
        const char* what;
        int64_t viewTop, viewHeight, stripTop;
        int h, n, first, last;
    };
    const Case cases[] = {
        {"top of a long strip", 0, 216, 0, 32, 100, 0, 7},
        {"scrolled to a band's edge", 64, 64, 0, 32, 100, 2, 4},
        {"end of the strip", 3000, 216, 0, 32, 100, 93, 100},
        {"strip centred lower than the view's top", 0, 216, 95, 10, 3, 0, 3},
        {"view above the strip", 0, 50, 95, 10, 3, 0, 0},
        {"tall frames", int64_t{32768} * 500 + 100, 216, 0, 32768, 1000, 500, 501},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const gp::FrameRange r = gp::framesInView(c.viewTop, c.viewHeight, c.stripTop, c.h, c.n);
        // Equal bounds in a case mean that no frame shows; only empty() is checked then.
        if (c.first == c.last) {
            EXPECT_TRUE(r.empty());
        } else {
            EXPECT_EQ(r.first, c.first);
            EXPECT_EQ(r.last, c.last);
        }
    }
    EXPECT_TRUE(gp::framesInView(0, 216, 0, 0, 10).empty());
}

// The arguments are the box's width and height, then the frame's: (385 − 32) / 2 = 176 and (68 −
// 32) / 2 = 18.
TEST(FrameStrip, SelectedFrameStandsInTheMiddle) {
    EXPECT_EQ(gp::centredIn(385, 68, 32, 32).x, 176);
    EXPECT_EQ(gp::centredIn(385, 68, 32, 32).y, 18);
    // Larger than the box: only its middle shows (truncating toward zero).
    EXPECT_EQ(gp::centredIn(385, 68, 400, 71).x, -7);
    EXPECT_EQ(gp::centredIn(385, 68, 400, 71).y, -1);
}

// The source quads are blue, green, red, alpha. Black at alpha 128 over white leaves 127 in each
// channel.
TEST(FrameStrip, DrawOverBlendsStraightAlpha) {
    gs::Bitmap dst(3, 1, PixelFormat::pf24bit);
    dst.fill(gs::clWhite);
    gs::Bitmap src(3, 1, PixelFormat::pf32bit);
    src.setPixelQuad(0, 0, {0, 0, 0, 0});      // transparent: white stays
    src.setPixelQuad(1, 0, {0, 0, 255, 255});  // opaque red
    src.setPixelQuad(2, 0, {0, 0, 0, 128});    // half black
    gp::drawOver(dst, 0, 0, src);
    EXPECT_EQ(dst.pixel(0, 0), gs::clWhite);
    EXPECT_EQ(dst.pixel(1, 0), gs::clRed);
    EXPECT_EQ(dst.pixel(2, 0), gs::RGB(127, 127, 127));
    gp::drawOver(dst, -2, 0, src);  // cut at the left edge: only its last pixel lands
    EXPECT_EQ(dst.pixel(0, 0), gs::RGB(127, 127, 127));
    EXPECT_EQ(dst.pixel(1, 0), gs::clRed);
}

// The base loses a final .bmp, and frame names append the index and .bmp.
TEST(FrameStrip, NamesOfSavedFrames) {
    const std::string base = gp::frameBaseName("/home/u/anim.bmp");
    EXPECT_EQ(base, "/home/u/anim");
    EXPECT_EQ(gp::frameFileName(base, 0), "/home/u/anim0.bmp");
    EXPECT_EQ(gp::frameFileName(base, 12), "/home/u/anim12.bmp");
    EXPECT_EQ(gp::frameBaseName("/home/u/anim"), "/home/u/anim");
    EXPECT_EQ(gp::framesSavedMessage("/t/a"), "Gif frames has been saved as:\n/t/a0.bmp\n/t/a1.bmp\n...\n...\nand so on.");
}

}  // namespace
