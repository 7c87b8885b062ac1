// The screen capture window's rules: frame and area, panning, pasted sizes, and the
// pictures it composes.
#include "core/capture/capture_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using gs::PixelFormat;
using gs::TRect;
namespace cap = gs::capture;

TEST(CaptureRules, FrameAndAreaAroundThePointer) {
    struct Case {
        const char* what;
        int x, y, w, h;
        TRect frame, area;
    };
    const Case cases[] = {
        // The frame's first column lies left of the area, its last one on the area's last.
        {"48 x 48 at 100,100", 100, 100, 48, 48, {75, 75, 124, 124}, {76, 76, 124, 124}},
        {"odd sizes", 10, 20, 5, 3, {7, 18, 13, 22}, {8, 19, 13, 22}},
        {"no size", 50, 50, 0, 0, {49, 49, 50, 50}, {50, 50, 50, 50}},
        {"left of the screen", -1000, -1000, 32, 32, {-1017, -1017, -984, -984}, {-1016, -1016, -984, -984}},
        {"256 x 1", 0, 0, 256, 1, {-129, -1, 128, 1}, {-128, 0, 128, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cap::captureFrame(c.x, c.y, c.w, c.h), c.frame);
        EXPECT_EQ(cap::captureArea(c.x, c.y, c.w, c.h), c.area);
    }
}

TEST(CaptureRules, PanningStopsWhenThePictureHasLeftThePreview) {
    struct Case {
        const char* what;
        cap::Offset from;
        int dx, dy;
        cap::Offset to;
    };
    // A 300 x 200 picture in a 128 x 128 preview.
    const Case cases[] = {
        {"within", {0, 0}, -50, 20, {-50, 20}},
        {"far left and up", {0, 0}, -5000, -5000, {-300, -200}},
        {"far right and down", {-10, -10}, 5000, 5000, {128, 128}},
        {"exactly the picture's width", {0, 0}, -300, -200, {-300, -200}},
        {"extreme drag", {0, 0}, INT32_MIN, INT32_MAX, {-300, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cap::panBy(c.from, c.dx, c.dy, 300, 200, 128, 128), c.to);
    }
}

TEST(CaptureRules, SizeOfAPastedPicture) {
    EXPECT_EQ(cap::sizeForPastedPicture(300, 200), (cap::PastedSize{128, 128, false}));
    EXPECT_EQ(cap::sizeForPastedPicture(10, 257), (cap::PastedSize{128, 128, false}));
    EXPECT_EQ(cap::sizeForPastedPicture(40, 20), (cap::PastedSize{40, 20, true}));
    EXPECT_EQ(cap::sizeForPastedPicture(64, 64), (cap::PastedSize{64, 64, false}));
    EXPECT_EQ(cap::sizeForPastedPicture(256, 256), (cap::PastedSize{256, 256, false}));
}

gs::Bitmap solid(int w, int h, gs::TColor c, PixelFormat pf = PixelFormat::pf24bit) {
    gs::Bitmap b(w, h, pf);
    b.fill(c);
    return b;
}

// Two screens side by side, 100 x 50 each; the area straddles both and runs off the
// bottom and the right of the desktop.
TEST(CaptureRules, CaptureTakesEveryScreenAndLeavesTheRestRed) {
    std::vector<cap::ScreenPiece> pieces;
    pieces.push_back({{0, 0, 100, 50}, solid(100, 50, gs::clBlue)});
    gs::Bitmap second = solid(100, 50, gs::clLime, PixelFormat::pf32bit);
    second.setPixelQuad(0, 0, {1, 2, 3, 0});  // a screen's fourth byte means nothing
    pieces.push_back({{100, 0, 200, 50}, second});
    pieces.push_back({{5000, 5000, 5100, 5050}, solid(100, 50, gs::clWhite)});  // far away

    const gs::Bitmap pic = cap::composeCapture({90, 40, 210, 60}, pieces);
    ASSERT_EQ(pic.width(), 120);
    ASSERT_EQ(pic.height(), 20);
    EXPECT_EQ(pic.pixelFormat(), PixelFormat::pf32bit);
    EXPECT_EQ(pic.pixelQuad(0, 0), (gs::RgbQuad{255, 0, 0, 255}));    // blue screen at 90,40
    EXPECT_EQ(pic.pixel(9, 9), gs::clBlue);                            // 99,49
    EXPECT_EQ(pic.pixelQuad(10, 9), (gs::RgbQuad{0, 255, 0, 255}));    // lime screen at 100,49
    EXPECT_EQ(pic.pixel(10, 10), gs::clRed);                           // 100,50: below the screens
    EXPECT_EQ(pic.pixelQuad(119, 0), (gs::RgbQuad{0, 0, 255, 255}));   // 209,40: right of them

    EXPECT_EQ(cap::composeCapture({-1016, -1016, -984, -984}, pieces), solid(32, 32, gs::clRed, PixelFormat::pf32bit));
    EXPECT_TRUE(cap::composeCapture({10, 10, 10, 40}, pieces).empty());
}

TEST(CaptureRules, PreviewShowsThePictureAtItsOffsetOverTheBackground) {
    gs::Bitmap pic(3, 2, PixelFormat::pf32bit);
    pic.fill(gs::clBlue);
    pic.setPixelQuad(0, 0, {9, 8, 7, 0});  // a pasted picture keeps its alpha
    gs::Bitmap p = cap::previewPicture(pic, 4, 4, {2, 3}, gs::clRed);
    ASSERT_EQ(p.width(), 4);
    ASSERT_EQ(p.height(), 4);
    EXPECT_EQ(p.pixelQuad(0, 0), (gs::RgbQuad{0, 0, 255, 255}));
    EXPECT_EQ(p.pixelQuad(2, 3), (gs::RgbQuad{9, 8, 7, 0}));
    EXPECT_EQ(p.pixel(3, 3), gs::clBlue);
    EXPECT_EQ(p.pixel(3, 2), gs::clRed);

    // A 24-bit picture panned up and left; a preview of no width.
    p = cap::previewPicture(solid(3, 3, gs::clLime), 2, 2, {-2, -2}, gs::clRed);
    EXPECT_EQ(p.pixelQuad(0, 0), (gs::RgbQuad{0, 255, 0, 255}));
    EXPECT_EQ(p.pixel(1, 1), gs::clRed);
    EXPECT_TRUE(cap::previewPicture(pic, 0, 48, {}, gs::clRed).empty());
}

TEST(CaptureRules, SavedNamesEndInBmp) {
    EXPECT_EQ(cap::bitmapFileName("/tmp/shot.png"), "/tmp/shot.bmp");
    EXPECT_EQ(cap::bitmapFileName("/tmp/shot"), "/tmp/shot.bmp");
    EXPECT_EQ(cap::bitmapFileName("/tmp/a.b/shot.BMP"), "/tmp/a.b/shot.bmp");
}

}  // namespace
