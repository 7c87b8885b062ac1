// The alpha adjustment tool's rules: the target list and the per-pixel opacity.
#include <gtest/gtest.h>

#include <vector>

#include "core/editor/alpha_adjust.h"
#include "core/editor/mask.h"
#include "editor_test_util.h"

namespace gs {
namespace {

using editortest::at;
using editortest::Px;

TEST(AlphaAdjust, GreysAndTargetList) {
    const std::vector<TColor> greys = greyTargets();
    ASSERT_EQ(greys.size(), 255u);
    EXPECT_EQ(greys[kGreyTargetItem], 8355711);
    EXPECT_EQ(greys[254], RGB(254, 254, 254));

    // White background, shadow 191: black from i = 64 first, then 263172 from i = 65,
    // running toward the shadow colour itself.
    const std::vector<TColor> list = alphaTargetList(clWhite, RGB(191, 191, 191));
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(list[1], 263172);
    EXPECT_EQ(list.size(), 249u - 64 + 1);
    EXPECT_EQ(list.back(), RGB(190, 190, 190)) << "i = 249";

    // A shadow equal to the background in one channel: every item keeps that channel.
    const std::vector<TColor> shared = alphaTargetList(RGB(200, 100, 50), RGB(150, 100, 20));
    EXPECT_FALSE(shared.empty());
    for (TColor t : shared) EXPECT_EQ(GetGValue(t), 100);
    EXPECT_TRUE(alphaTargetList(clBlack, clWhite).empty()) << "no opacity below 250 gives white over black";
}

TEST(AlphaAdjust, OpacityOfEachPixel) {
    // White background, target grey 127, tolerance 5.
    Bitmap color = editortest::picture(6, 1,
                                       {Px{191, 191, 191, 255}, Px{255, 255, 255, 255}, Px{127, 127, 127, 255},
                                        Px{0, 0, 0, 255}, Px{191, 191, 160, 255}, Px{191, 191, 191, 255}},
                                       true);
    Bitmap mask = editortest::mask(6, 1, {0, 0, 0, 0, 0, 255});
    const Bitmap region = newMask(6, 1);
    AdjustAlpha(color, mask, region, clWhite, RGB(127, 127, 127), 5);
    EXPECT_EQ(at(color, 0, 0), (std::vector<int>{191, 191, 191, 127}));
    EXPECT_EQ(at(color, 1, 0)[3], 0);
    EXPECT_EQ(at(color, 2, 0)[3], 255);
    EXPECT_EQ(at(color, 3, 0)[3], 255) << "black: ratios 508, far from the clamped mean";
    EXPECT_EQ(at(color, 4, 0)[3], 255) << "channels that disagree by the tolerance or more";
    EXPECT_EQ(at(color, 5, 0)[3], 255) << "transparent pixels are left alone";

    // Black as target: (191, 191, 191) gets 64.
    Bitmap one = editortest::picture(1, 1, {Px{191, 191, 191, 255}}, true);
    AdjustAlpha(one, newMask(1, 1), newMask(1, 1), clWhite, clBlack, 5);
    EXPECT_EQ(at(one, 0, 0)[3], 64);

    // Outside the region, a shared channel, or a 24-bit picture: nothing changes.
    Bitmap again = editortest::picture(1, 1, {Px{191, 191, 191, 255}}, true);
    AdjustAlpha(again, newMask(1, 1), newMask(1, 1, 255), clWhite, clBlack, 5);
    AdjustAlpha(again, newMask(1, 1), newMask(1, 1), clWhite, RGB(0, 255, 0), 5);
    EXPECT_EQ(at(again, 0, 0)[3], 255);
    Bitmap plain = editortest::picture(1, 1, {Px{191, 191, 191}});
    const Bitmap before = plain;
    AdjustAlpha(plain, newMask(1, 1), newMask(1, 1), clWhite, clBlack, 5);
    EXPECT_EQ(plain, before);
}

}  // namespace
}  // namespace gs
