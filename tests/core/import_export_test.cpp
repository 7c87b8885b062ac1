// The work bitmap prepared for the editor wizard, Modify Icon's alpha, and the bitmap
// export of an icon over a background colour.
#include <gtest/gtest.h>

#include "core/gdi/icon_image.h"
#include "core/iconfile/import_export.h"

using gs::Bitmap;
using gs::PixelFormat;
using gs::RgbQuad;

TEST(PrepareWorkBitmap, EachSideClippedTo256OnItsOwn) {
    struct Case {
        int w, h, ew, eh;
    };
    for (const Case c : {Case{1000, 100, 256, 100}, Case{256, 256, 256, 256}, Case{257, 10, 256, 10},
                         Case{400, 300, 256, 256}, Case{1, 1, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Bitmap s(c.w, c.h, PixelFormat::pf24bit);
        s.fill(gs::RGB(30, 20, 10));
        const Bitmap d = gs::prepareWorkBitmap(s);
        ASSERT_EQ(d.width(), c.ew);
        ASSERT_EQ(d.height(), c.eh);
        EXPECT_EQ(d.pixelFormat(), PixelFormat::pf32bit);
        // A uniform picture stays uniform; a source without alpha leaves alpha 0.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{c.ew - 1, c.eh - 1}, std::pair{c.ew / 2, c.eh / 2}})
            EXPECT_EQ(d.pixelQuad(x, y), (RgbQuad{10, 20, 30, 0}));
    }
    EXPECT_TRUE(gs::prepareWorkBitmap(Bitmap()).empty());
}

TEST(PrepareWorkBitmap, AlphaOfA32BitSourceTakenByNearestPixel) {
    // 512 x 3, alpha = column / 2: column x of the 256-wide result takes source
    // column 512x/256 = 2x, so its alpha is x.
    Bitmap s(512, 3, PixelFormat::pf32bit);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 512; ++x) s.setPixelQuad(x, y, RgbQuad{0, 0, 255, static_cast<uint8_t>(x / 2)});
    const Bitmap d = gs::prepareWorkBitmap(s);
    ASSERT_EQ(d.width(), 256);
    for (int x = 0; x < 256; ++x) ASSERT_EQ(d.pixelQuad(x, 1).reserved, x) << x;
}

// Only real alpha is handed on: a 32-bit picture opaque throughout (a screen capture,
// a pasted bitmap, an opaque GIF frame) leaves alpha 0 like a 24-bit one. Shrunk, a
// picture with alpha averages its colours weighted by alpha, so the clear black pixel
// in every pair lends the soft red none.
TEST(PrepareWorkBitmap, OnlyRealAlphaIsHandedOn) {
    struct Case {
        const char* what;
        PixelFormat format;
        RgbQuad even, odd;  // the pixels of even and odd columns
        RgbQuad expected;   // every pixel of the 256 x 2 result
    };
    const RgbQuad red{30, 60, 230, 217}, blue{220, 90, 30, 255}, clear{0, 0, 0, 0};
    const Case cases[] = {
        {"24 bits", PixelFormat::pf24bit, blue, blue, {220, 90, 30, 0}},
        {"32 bits, opaque throughout", PixelFormat::pf32bit, blue, blue, {220, 90, 30, 0}},
        {"32 bits, soft red beside clear black", PixelFormat::pf32bit, red, clear, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap s(512, 2, PixelFormat::pf32bit);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 512; ++x) s.setPixelQuad(x, y, x % 2 ? c.odd : c.even);
        s.setPixelFormat(c.format);
        const Bitmap d = gs::prepareWorkBitmap(s);
        ASSERT_EQ(d.width(), 256);
        for (int x : {0, 100, 255}) EXPECT_EQ(d.pixelQuad(x, 1), c.expected) << x;
    }
}

TEST(AlphaFromMask, GivenOnlyWhenNoPixelIsClear) {
    Bitmap mask(2, 1, PixelFormat::pf24bit);
    mask.setPixel(1, 0, gs::clWhite);
    mask.setPixelFormat(PixelFormat::pf8bit);

    Bitmap opaque(2, 1, PixelFormat::pf32bit);
    opaque.fill(gs::clRed);
    EXPECT_TRUE(gs::alphaFromMaskUnlessClear(opaque, mask));
    EXPECT_EQ(opaque.pixelQuad(0, 0).reserved, 255);
    EXPECT_EQ(opaque.pixelQuad(1, 0).reserved, 0);

    Bitmap someClear(2, 1, PixelFormat::pf32bit);
    someClear.setPixelQuad(0, 0, RgbQuad{1, 2, 3, 0});
    someClear.setPixelQuad(1, 0, RgbQuad{1, 2, 3, 200});
    const Bitmap before = someClear;
    EXPECT_FALSE(gs::alphaFromMaskUnlessClear(someClear, mask));
    EXPECT_EQ(someClear, before);

    Bitmap rgb(2, 1, PixelFormat::pf24bit);
    EXPECT_FALSE(gs::alphaFromMaskUnlessClear(rgb, mask));
}

TEST(IconOverBackground, MaskKeepsBackgroundAndAlphaBlends) {
    // 2 x 1: left opaque red 200 with alpha 128, right transparent.
    Bitmap color(2, 1, PixelFormat::pf32bit);
    color.setPixelQuad(0, 0, RgbQuad{0, 0, 200, 128});
    Bitmap mask(2, 1, PixelFormat::pf24bit);
    mask.setPixel(1, 0, gs::clWhite);
    mask.setPixelFormat(PixelFormat::pf8bit);
    const auto icon = gs::createIconIndirect(color, mask);
    ASSERT_TRUE(icon);
    const Bitmap p = *gs::iconOverBackground(*icon, 2, 1, gs::clWhite);
    EXPECT_EQ(p.pixelFormat(), PixelFormat::pf24bit);
    // Over white: red 200 x 128/255 + 255 x 127/255 = 100.4 + 127 = 227; green and
    // blue 255 x 127/255 = 127.
    const RgbQuad blended = p.pixelQuad(0, 0);
    EXPECT_NEAR(blended.r, 227, 1);
    EXPECT_NEAR(blended.g, 127, 1);
    EXPECT_NEAR(blended.b, 127, 1);
    EXPECT_EQ(p.pixel(1, 0), gs::clWhite);

    EXPECT_FALSE(gs::iconOverBackground(gs::IconHandle{}, 2, 1, gs::clBlack));
    for (const auto& [w, h] : {std::pair{0, 0}, std::pair{-1, 5}, std::pair{100000, 100000}})
        EXPECT_FALSE(gs::iconOverBackground(*icon, w, h, gs::clBlack));
}
