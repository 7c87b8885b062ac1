// The size page's image work: resampling, composition, the work images and the size list.
#include <gtest/gtest.h>

#include <climits>

#include "core/editor/compose.h"
#include "core/editor/resample.h"
#include "core/editor/size_controls.h"
#include "editor_test_util.h"

using namespace gs;
using namespace editortest;
using V = std::vector<int>;

namespace {

struct ResampleCase {
    const char* name;
    int sw, sh;
    V src;
    int dw, dh;
    ResampleMode mode;
    V expected;
};

gs::Bitmap maskOf(int w, int h, const V& values) {
    gs::Bitmap m = newMask(w, h);
    for (size_t i = 0; i < values.size(); ++i) m.scanLine(int(i) / w)[i % w] = uint8_t(values[i]);
    return m;
}

const ResampleCase kResampleCases[] = {
    // 2 x 2 blocks averaged with rounding: 255/4 = 63.75 -> 64, 510/4 = 127.5 -> 128.
    {"AverageShrinkByTwo", 4, 4, {255, 0, 0, 0, 0, 0, 0, 0, 255, 255, 10, 20, 0, 0, 30, 40}, 2, 2,
     ResampleMode::Average, {64, 0, 128, 25}},
    // 3 -> 2: each destination pixel covers one and a half source pixels.
    // (0*2 + 90)/3 = 30, (90 + 180*2)/3 = 150.
    {"AverageShrinkByOneAndHalf", 3, 1, {0, 90, 180}, 2, 1, ResampleMode::Average, {30, 150}},
    // Halftone enlarging repeats pixels; shrinking in x and enlarging in y at once.
    {"AverageEnlargeRepeats", 2, 1, {10, 200}, 4, 1, ResampleMode::Average, {10, 10, 200, 200}},
    {"AverageShrinkXEnlargeY", 2, 1, {0, 100}, 1, 2, ResampleMode::Average, {50, 50}},
    // Nearest: the source pixel under each destination centre.
    {"NearestShrink", 4, 1, {1, 2, 3, 4}, 2, 1, ResampleMode::Nearest, {2, 4}},
    {"NearestEnlargeTwoToThree", 2, 1, {7, 9}, 3, 1, ResampleMode::Nearest, {7, 9, 9}},
    // AND rule: one opaque (0) source pixel makes the merged pixel opaque.
    {"AndShrinkBlocks", 4, 4, {255, 255, 255, 255, 255, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}, 2, 2,
     ResampleMode::NearestAnd, {0, 255, 255, 255}},
    // 3 -> 2: the middle pixel belongs to both destination pixels.
    {"AndShrinkOverlap", 3, 1, {255, 0, 255}, 2, 1, ResampleMode::NearestAnd, {0, 0}},
    {"AndShrinkEdge", 3, 1, {0, 255, 255}, 2, 1, ResampleMode::NearestAnd, {0, 255}},
    {"AndEnlargeRepeats", 2, 2, {0, 255, 255, 0}, 4, 2, ResampleMode::NearestAnd, {0, 0, 255, 255, 255, 255, 0, 0}},
};

class EditorResample : public testing::TestWithParam<ResampleCase> {};

}  // namespace

TEST_P(EditorResample, MaskBytes) {
    const ResampleCase& c = GetParam();
    const Bitmap out = resample(maskOf(c.sw, c.sh, c.src), c.dw, c.dh, c.mode);
    ASSERT_EQ(out.width(), c.dw);
    ASSERT_EQ(out.height(), c.dh);
    EXPECT_EQ(out.pixelFormat(), PixelFormat::pf8bit);
    EXPECT_EQ(bytes(out), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorResample, testing::ValuesIn(kResampleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EditorResampleColor, ChannelsAveragedSeparately) {
    const Bitmap src = picture(2, 2, {{255, 0, 0, 0}, {0, 255, 0, 4}, {0, 0, 255, 8}, {0, 0, 0, 255}}, true);
    const Bitmap out = resample(src, 1, 1, ResampleMode::Average);
    EXPECT_EQ(at(out, 0, 0), (V{64, 64, 64, 67}));  // 267/4 = 66.75 -> 67
    EXPECT_TRUE(resample(src, 0, 4, ResampleMode::Average).empty());
}

// Averaged with alpha as the weight: clear pixels lend no colour; all clear, the plain
// average; alpha itself averaged plainly (rounded).
TEST(EditorResampleColor, AverageByAlphaLetsClearPixelsLendNoColour) {
    struct Case {
        const char* what;
        Bitmap src;
        V expected;
    };
    const Px clear{0, 0, 0, 0}, soft{230, 60, 30, 217};
    const Case cases[] = {
        {"clear black beside a soft red", picture(2, 2, {clear, soft, soft, clear}, true), {230, 60, 30, 109}},
        {"weighted by alpha", picture(2, 2, {{200, 0, 0, 200}, {0, 200, 0, 50}, clear, clear}, true), {160, 40, 0, 63}},
        {"all clear: the plain average", picture(2, 2, {{100, 0, 0, 0}, {0, 100, 0, 0}, clear, clear}, true), {25, 25, 0, 0}},
        {"24 bits: as Average", picture(2, 2, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}}), {64, 64, 64, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bitmap out = resample(c.src, 1, 1, ResampleMode::AverageByAlpha);
        ASSERT_EQ(out.pixelFormat(), c.src.pixelFormat());
        EXPECT_EQ(at(out, 0, 0), c.expected);
    }
    // Opaque pixels average as with Average.
    const Bitmap opaque = picture(3, 1, {{0, 10, 20}, {90, 100, 110}, {180, 190, 200}}, true);
    EXPECT_EQ(resample(opaque, 2, 1, ResampleMode::AverageByAlpha), resample(opaque, 2, 1, ResampleMode::Average));
}

TEST(EditorCompose, TransparentPixelsShowTheCanvasColour) {
    const Bitmap color = picture(2, 1, {{10, 20, 30}, {0, 0, 0}});
    Bitmap composite;
    composeOverColor(color, mask(2, 1, {0, 255}), RGB(200, 100, 50), composite);
    EXPECT_EQ(composite.pixelFormat(), PixelFormat::pf24bit);
    EXPECT_EQ(at(composite, 0, 0), (V{10, 20, 30, 255}));
    EXPECT_EQ(at(composite, 1, 0), (V{200, 100, 50, 255}));
}

TEST(EditorCompose, AlphaBlendedAndAlphaKept) {
    // Alpha 128 over white and over black, as the icon drawing blends (premultiplied with rounding).
    const Bitmap color = picture(2, 1, {{160, 176, 192, 128}, {1, 2, 3, 0}}, true);
    Bitmap composite;
    composeOverColor(color, mask(2, 1, {0, 0}), clWhite, composite);
    EXPECT_EQ(at(composite, 0, 0), (V{0xCF, 0xD7, 0xDF, 128}));
    EXPECT_EQ(at(composite, 1, 0), (V{255, 255, 255, 0}));
    composeOverColor(color, mask(2, 1, {0, 0}), clBlack, composite);
    EXPECT_EQ(at(composite, 0, 0), (V{0x50, 0x58, 0x60, 128}));
}

TEST(EditorSource, AlphaDecidesTheMaskOnlyWhenRealAndWanted) {
    struct Row {
        bool autoIdentify;
        int a0, a1, a2;
        bool directEdit;
        V mask, alpha;
    };
    const Row rows[] = {
        {true, 0, 128, 255, true, {255, 0, 0}, {0, 128, 255}},
        {false, 0, 128, 255, false, {0, 0, 0}, {255, 255, 255}},
        {true, 0, 0, 0, false, {0, 0, 0}, {255, 255, 255}},  // no alpha channel: opaque
        {true, 255, 255, 255, false, {0, 0, 0}, {255, 255, 255}},  // opaque throughout: nothing to take
        {true, 0, 255, 255, true, {255, 0, 0}, {0, 255, 255}},     // clear and opaque pixels
        {true, 99, 99, 99, true, {0, 0, 0}, {99, 99, 99}},         // partly clear throughout
    };
    for (const Row& r : rows) {
        Bitmap color = picture(3, 1, {{1, 1, 1, r.a0}, {2, 2, 2, r.a1}, {3, 3, 3, r.a2}}, true);
        Bitmap sourceMask;
        EXPECT_EQ(prepareNewSource(color, sourceMask, r.autoIdentify), r.directEdit);
        EXPECT_EQ(bytes(sourceMask), r.mask);
        EXPECT_EQ((V{at(color, 0, 0)[3], at(color, 1, 0)[3], at(color, 2, 0)[3]}), r.alpha);
    }
}

TEST(EditorWorkImages, SmoothShrinkRoundsTheAveragedMask) {
    // 4 x 4 -> 2 x 2 over a black canvas, 24-bit work image, so the mask is averaged.
    const Px o{}, g{100, 100, 100}, c{40, 80, 120}, red{200, 0, 0};
    const Bitmap color = picture(4, 4, {g, g, c, c,  //
                                        o, o, c, o,  //
                                        red, red, o, o,  //
                                        red, red, o, o});
    const Bitmap sourceMask = mask(4, 4, {0, 0, 0, 0,  //
                                          255, 255, 0, 255,  //
                                          0, 0, 0, 0,  //
                                          0, 0, 0, 255});
    Bitmap composite, workColor(1, 1, PixelFormat::pf24bit), workMask;
    composeOverColor(color, sourceMask, clBlack, composite);
    ASSERT_TRUE(buildWorkImages(color, sourceMask, composite, {2, 2, true, true, 0, 0}, workColor, workMask));
    EXPECT_EQ(workColor.pixelFormat(), PixelFormat::pf24bit);
    // Top left: half covered (128) -> transparent and black.
    // Top right: a quarter (64) -> opaque, colour (3 x c + black) / 4 = (30, 60, 90).
    // Bottom left: fully opaque red. Bottom right: a quarter, but pure black -> transparent.
    EXPECT_EQ(bytes(workMask), (V{255, 0, 0, 255}));
    EXPECT_EQ(at(workColor, 0, 0), (V{0, 0, 0, 255}));
    EXPECT_EQ(at(workColor, 1, 0), (V{30, 60, 90, 255}));
    EXPECT_EQ(at(workColor, 0, 1), (V{200, 0, 0, 255}));
    EXPECT_EQ(at(workColor, 1, 1), (V{0, 0, 0, 255}));
}

TEST(EditorWorkImages, ThirtyTwoBitsUsesTheAndRuleAndNearestAlpha) {
    // Two 2 x 2 blocks; alpha 0 is transparent in the source mask.
    const Px t{0, 0, 0, 0}, p{40, 80, 120, 255};
    Bitmap color = picture(4, 2, {t, t, t, t,  //
                                  t, t, t, p},
                           true);
    Bitmap sourceMask;
    ASSERT_TRUE(prepareNewSource(color, sourceMask, true));
    Bitmap composite, workColor(1, 1, PixelFormat::pf32bit), workMask;
    composeOverColor(color, sourceMask, clWhite, composite);
    ASSERT_TRUE(buildWorkImages(color, sourceMask, composite, {2, 1, true, true, 0, 0}, workColor, workMask));
    EXPECT_EQ(workColor.pixelFormat(), PixelFormat::pf32bit);
    // Left block all transparent; right block opaque by the AND rule, its nearest
    // alpha (pixel 3,1) is 255, colour p's own: the clear pixels beside it lend none,
    // neither their black nor the canvas colour.
    EXPECT_EQ(bytes(workMask), (V{255, 0}));
    EXPECT_EQ(at(workColor, 0, 0), (V{0, 0, 0, 0}));
    EXPECT_EQ(at(workColor, 1, 0), (V{40, 80, 120, 255}));
}

TEST(EditorWorkImages, AlphaZeroAfterResamplingIsTransparentAndBlack) {
    // The AND rule keeps the right pixel opaque, but its nearest alpha is 0.
    const Px t{0, 0, 0, 0}, p{40, 80, 120, 255};
    Bitmap color = picture(4, 2, {t, t, p, t,  //
                                  t, t, t, t},
                           true);
    Bitmap sourceMask;
    ASSERT_TRUE(prepareNewSource(color, sourceMask, true));
    Bitmap composite, workColor(1, 1, PixelFormat::pf32bit), workMask;
    composeOverColor(color, sourceMask, clWhite, composite);
    ASSERT_TRUE(buildWorkImages(color, sourceMask, composite, {2, 1, true, false, 0, 0}, workColor, workMask));
    EXPECT_EQ(bytes(workMask), (V{255, 255}));
    EXPECT_EQ(at(workColor, 1, 0), (V{0, 0, 0, 0}));
}

TEST(EditorWorkImages, NearestEnlargeRepeatsColourAndMask) {
    const Bitmap color = picture(2, 1, {{10, 20, 30}, {0, 0, 0}});
    const Bitmap sourceMask = mask(2, 1, {0, 255});
    Bitmap composite, workColor, workMask;
    composeOverColor(color, sourceMask, clWhite, composite);
    ASSERT_TRUE(buildWorkImages(color, sourceMask, composite, {4, 1, true, false, 0, 0}, workColor, workMask));
    EXPECT_EQ(bytes(workMask), (V{0, 0, 255, 255}));
    EXPECT_EQ(at(workColor, 1, 0), (V{10, 20, 30, 255}));
    EXPECT_EQ(at(workColor, 2, 0), (V{0, 0, 0, 255}));  // white composite made black under the mask
}

TEST(EditorWorkImages, UnstretchedPictureIsPlacedAtThePanOffsets) {
    const Bitmap color = picture(2, 2, {{1, 2, 3, 255}, {4, 5, 6, 128}, {7, 8, 9, 255}, {0, 0, 0, 0}}, true);
    const Bitmap sourceMask = mask(2, 2, {0, 0, 0, 255});
    Bitmap composite, workColor(1, 1, PixelFormat::pf32bit), workMask;
    composeOverColor(color, sourceMask, clWhite, composite);
    ASSERT_TRUE(buildWorkImages(color, sourceMask, composite, {3, 2, false, true, 2, -1}, workColor, workMask));
    // Only the bottom row of the picture lands, at x = 2, cut at the right edge.
    EXPECT_EQ(bytes(workMask), (V{255, 255, 0, 255, 255, 255}));
    EXPECT_EQ(at(workColor, 2, 0), (V{7, 8, 9, 255}));
    EXPECT_EQ(at(workColor, 0, 0), (V{0, 0, 0, 0}));  // uncovered: black, alpha 0
    EXPECT_EQ(at(workColor, 2, 1), (V{0, 0, 0, 0}));
}

TEST(EditorWorkImages, RefusesUnusableSizes) {
    const Bitmap color = picture(1, 1, {{1, 2, 3}});
    const Bitmap sourceMask = mask(1, 1, {0});
    Bitmap workColor(5, 5, PixelFormat::pf24bit), workMask = newMask(5, 5);
    for (auto [w, h] : {std::pair{0, 16}, {16, 0}, {257, 16}}) {
        EXPECT_FALSE(buildWorkImages(color, sourceMask, color, {w, h, true, true, 0, 0}, workColor, workMask));
        EXPECT_EQ(workColor.width(), 5);
    }
}

TEST(EditorSizePreview, StretchedOrPlacedOverTheCanvasColour) {
    const Bitmap composite = picture(2, 2, {{10, 10, 10}, {20, 20, 20}, {30, 30, 30}, {40, 40, 40}});
    const Bitmap stretched = sizePreview(composite, {1, 1, true, true, 0, 0}, clWhite);
    EXPECT_EQ(at(stretched, 0, 0), (V{25, 25, 25, 255}));
    const Bitmap placed = sizePreview(composite, {3, 3, false, true, 2, 2}, RGB(9, 8, 7));
    EXPECT_EQ(at(placed, 2, 2), (V{10, 10, 10, 255}));
    EXPECT_EQ(at(placed, 1, 1), (V{9, 8, 7, 255}));
    EXPECT_TRUE(sizePreview(composite, {0, 3, true, true, 0, 0}, clWhite).empty());
}

TEST(EditorSizeControls, ListTextAndPanLimits) {
    EXPECT_EQ(sizeText(40, 40), "40x40");
    EXPECT_EQ(sizeText(48, 32), "48x32");
    for (char32_t kept : {U'0', U'9', U'<', U'\b'}) EXPECT_TRUE(sizeKeyAccepted(kept)) << int(kept);
    // 'x' is code 120; U+0130 must not pass as the digit its low byte would make.
    for (char32_t dropped : {U'x', U'a', U'=', U'>', char32_t(0x130)}) EXPECT_FALSE(sizeKeyAccepted(dropped)) << int(dropped);
    EXPECT_EQ(sizeListIndex("48x48"), 2);
    EXPECT_EQ(sizeListIndex("3232"), -1);
    EXPECT_EQ(kSizeListSides[sizeListIndex("256x256")], 256);

    const PanOffsets start{5, 5};
    EXPECT_EQ(panAfterDrag(start, -100, 3, 10, 20, 32, 16).x, -10);
    EXPECT_EQ(panAfterDrag(start, -100, 3, 10, 20, 32, 16).y, 8);
    EXPECT_EQ(panAfterDrag(start, 100, 100, 10, 20, 32, 16).x, 32);
    EXPECT_EQ(panAfterDrag(start, 100, 100, 10, 20, 32, 16).y, 16);
    EXPECT_EQ(panAfterDrag(start, 0, -30, 10, 20, 32, 16).y, -20);
}

TEST(EditorWorkImages, ThirtyTwoBitIconWithoutAlphaKeepsItsMask) {
    // A modified 32-bit icon whose alpha bytes are all 0 is shown through its mask;
    // resizing it must not make it vanish: alpha follows the mask.
    const Bitmap color = picture(2, 1, {{10, 20, 30, 0}, {0, 0, 0, 0}}, true);
    const Bitmap sourceMask = mask(2, 1, {0, 255});
    Bitmap composite, workColor(1, 1, PixelFormat::pf32bit), workMask;
    composeOverColor(color, sourceMask, clWhite, composite);
    ASSERT_TRUE(buildWorkImages(color, sourceMask, composite, {4, 1, true, true, 0, 0}, workColor, workMask));
    EXPECT_EQ(bytes(workMask), (V{0, 0, 255, 255}));
    EXPECT_EQ(at(workColor, 0, 0), (V{10, 20, 30, 255}));
    EXPECT_EQ(at(workColor, 3, 0), (V{0, 0, 0, 0}));
}

TEST(EditorWorkImages, FarPanOffsetsShowNothing) {
    const Bitmap color = picture(2, 2, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 1, 1}});
    const Bitmap sourceMask = mask(2, 2, {0, 0, 0, 0});
    for (int pan : {INT_MIN, -2, 3, INT_MAX}) {
        Bitmap workColor, workMask;
        ASSERT_TRUE(buildWorkImages(color, sourceMask, color, {3, 3, false, true, pan, 0}, workColor, workMask));
        EXPECT_EQ(bytes(workMask), V(9, 255)) << pan;
        const Bitmap preview = sizePreview(color, {3, 3, false, true, 0, pan}, RGB(9, 9, 9));
        EXPECT_EQ(at(preview, 1, 1), (V{9, 9, 9, 255})) << pan;
    }
}
