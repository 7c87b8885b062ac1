// The transparency page's rebuild of the work images: the similarity rule, the region
// of pixels kept opaque, and the depths.
#include <gtest/gtest.h>

#include "core/editor/mask.h"
#include "core/editor/transparency.h"

namespace gs {
namespace {

TEST(Transparency, SimilarityIsStrictOnBothSides) {
    struct Case {
        int similarity;
        RgbQuad pixel;  // b, g, r
        bool transparent;
    };
    // Transparent colour red 100, green 100, blue 100.
    const Case cases[] = {
        {1, {100, 100, 100, 0}, true},   {1, {100, 100, 101, 0}, false}, {2, {99, 101, 100, 0}, true},
        {2, {98, 100, 100, 0}, false},   {255, {0, 255, 0, 0}, true},    {10, {109, 91, 100, 0}, true},
        {10, {110, 100, 100, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchesTransColor(c.pixel, RGB(100, 100, 100), c.similarity), c.transparent)
            << c.similarity << " " << int(c.pixel.b) << "," << int(c.pixel.g) << "," << int(c.pixel.r);
    }
    // 255 matches everything but a component a full 255 away.
    EXPECT_FALSE(matchesTransColor({0, 0, 255, 0}, clBlack, 255));
    EXPECT_TRUE(matchesTransColor({0, 0, 254, 0}, clBlack, 255));
}

TEST(Transparency, RegionAndDepth) {
    for (PixelFormat pf : {PixelFormat::pf24bit, PixelFormat::pf32bit}) {
        Bitmap picture(4, 2, pf);
        picture.fill(RGB(0, 255, 0));
        picture.setPixel(1, 0, RGB(7, 8, 9));
        Bitmap region = newMask(4, 2, 0);
        region.scanLine(1)[3] = 255;  // kept opaque
        TransparencySettings s;
        s.color = RGB(0, 255, 0);
        Bitmap color, mask;

        buildTransparencyImages(picture, region, s, color, mask);  // "Transparent" unchecked
        EXPECT_EQ(color.pixelFormat(), pf);
        EXPECT_EQ(mask.pixelFormat(), PixelFormat::pf8bit);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(mask.scanLine(y)[x], 0);

        s.transparent = true;
        buildTransparencyImages(picture, region, s, color, mask);
        const uint8_t a = pf == PixelFormat::pf32bit ? 0 : 255;  // pixelQuad gives 255 below 32 bits
        EXPECT_EQ(mask.scanLine(0)[0], 255);
        EXPECT_EQ(color.pixelQuad(0, 0), (RgbQuad{0, 0, 0, a}));
        EXPECT_EQ(mask.scanLine(0)[1], 0);
        EXPECT_EQ(color.pixelQuad(1, 0), (RgbQuad{9, 8, 7, 255}));
        EXPECT_EQ(mask.scanLine(1)[3], 0) << "a white region pixel stays opaque";
        EXPECT_EQ(color.pixelQuad(3, 1), (RgbQuad{0, 255, 0, 255}));
    }
}

}  // namespace
}  // namespace gs
