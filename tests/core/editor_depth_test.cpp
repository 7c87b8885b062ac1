// The colour depth page's image work: flattening, 16 and 32 bits, and "Finish".
#include <gtest/gtest.h>

#include "core/editor/depth.h"
#include "editor_test_util.h"

using namespace gs;
using namespace editortest;
using V = std::vector<int>;

namespace {

// Four pixels of colour (200, 100, 50) with alpha 0, 1, 128 and 255.
Bitmap softShadow() {
    return picture(4, 1, {{200, 100, 50, 0}, {200, 100, 50, 1}, {200, 100, 50, 128}, {200, 100, 50, 255}}, true);
}

}  // namespace

TEST(EditorFlattenAlpha, ThresholdsOverAWhiteCanvas) {
    // Blend over white: (c x a) div 255 + (255 x (255 - a)) div 255.
    // a = 1: 0 + 254 for every component. a = 128: R 100 + 127, G 50 + 127, B 25 + 127.
    struct Row {
        int threshold;
        V mask;
        V p0, p1, p2;
    };
    // Pixels whose alpha is below the threshold become masked and black, the rest are blended over
    // the canvas; the mask is rewritten, so pixel 0's starting 255 is cleared at threshold 0.
    // Threshold -1 leaves the mask alone and keeps every pixel's raw colour.
    const Row rows[] = {
        {255, {255, 255, 255, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {1, {255, 0, 0, 0}, {0, 0, 0}, {254, 254, 254}, {227, 177, 152}},
        {0, {0, 0, 0, 0}, {255, 255, 255}, {254, 254, 254}, {227, 177, 152}},
        {-1, {255, 0, 0, 0}, {200, 100, 50}, {200, 100, 50}, {200, 100, 50}},  // mask untouched
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.threshold);
        const Bitmap source = softShadow();
        // The mask starts with pixel 0 masked so each row shows whether it is overwritten.
        Bitmap d = source, k = mask(4, 1, {255, 0, 0, 0});
        FlattenAlpha(d, source, r.threshold, k, clWhite);
        EXPECT_EQ(d.pixelFormat(), PixelFormat::pf24bit);
        EXPECT_EQ(bytes(k), r.mask);
        // Only the colour bytes are compared, since the result is 24-bit.
        const auto rgbAt = [&](int x) {
            V v = at(d, x, 0);
            v.resize(3);
            return v;
        };
        EXPECT_EQ(rgbAt(0), r.p0);
        EXPECT_EQ(rgbAt(1), r.p1);
        EXPECT_EQ(rgbAt(2), r.p2);
        // The opaque pixel keeps its colour in every row.
        EXPECT_EQ(rgbAt(3), (V{200, 100, 50}));
    }
}

TEST(EditorFlattenAlpha, CanvasColourPerComponentAndNoAlphaChannel) {
    // a = 128 over (10, 20, 30): 100 + 10 x 127 div 255 = 104, 50 + 9 = 59, 25 + 14 = 39.
    const Bitmap source = softShadow();
    Bitmap d = source, k = newMask(4, 1);
    // Integer division truncates: 10 x 127 = 1270, and 1270 div 255 is 4, not 5.
    FlattenAlpha(d, source, 0, k, RGB(10, 20, 30));
    EXPECT_EQ(at(d, 2, 0), (V{104, 59, 39, 255}));

    // All alpha bytes 0: converted only, the mask is kept.
    const Bitmap flat = picture(2, 1, {{1, 2, 3, 0}, {4, 5, 6, 0}}, true);
    Bitmap d2 = flat, k2 = mask(2, 1, {255, 0});
    // Threshold 255 would mask every pixel if the zero alphas counted, so an all-zero alpha is
    // read as no alpha channel.
    FlattenAlpha(d2, flat, 255, k2, clWhite);
    EXPECT_EQ(bytes(k2), (V{255, 0}));
    EXPECT_EQ(at(d2, 1, 0), (V{4, 5, 6, 255}));
}

TEST(EditorTo16Bit, PacksFiveSixFive) {
    // (R, G, B) -> (B >> 3) | ((G >> 2) << 5) | ((R >> 3) << 11).
    const struct {
        Px px;
        int word;
    } rows[] = {{{255, 255, 255}, 0xFFFF}, {{8, 4, 8}, 0x0821}, {{0x80, 0x40, 0x20}, 0x8204}, {{7, 3, 7}, 0}};
    for (bool from32 : {false, true})
        for (const auto& r : rows) {
            const Bitmap src = picture(1, 1, {r.px}, from32);
            Bitmap d;
            To16Bit(d, src);
            ASSERT_EQ(d.pixelFormat(), PixelFormat::pf16bit);
            // The word is read back from the row's first two bytes, low byte first.
            EXPECT_EQ(d.scanLine(0)[0] | (d.scanLine(0)[1] << 8), r.word);
        }
}

TEST(EditorMaskToAlpha, AlphaFromTheMaskUnlessAlreadyThirtyTwo) {
    Bitmap d = picture(3, 1, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
    Bitmap k = mask(3, 1, {255, 0, 128});
    // Mask 255 turns into alpha 0 and any other mask value, 128 included, into 255.
    MaskToAlpha(d, Bitmap(d), k, Bitmap(k));
    ASSERT_EQ(d.pixelFormat(), PixelFormat::pf32bit);
    EXPECT_EQ(at(d, 0, 0), (V{1, 1, 1, 0}));
    EXPECT_EQ(at(d, 1, 0), (V{2, 2, 2, 255}));
    EXPECT_EQ(at(d, 2, 0), (V{3, 3, 3, 255}));

    Bitmap d32 = picture(1, 1, {{9, 9, 9, 77}}, true);
    // An already 32-bit picture keeps its alpha of 77 and the mask is not applied.
    MaskToAlpha(d32, Bitmap(d32), k, mask(1, 1, {255}));
    EXPECT_EQ(at(d32, 0, 0), (V{9, 9, 9, 77}));
}

TEST(EditorFinishDepth, EachDepthGivesItsFormat) {
    const struct {
        int bits;
        PixelFormat pf;
    } rows[] = {{1, PixelFormat::pf1bit},   {4, PixelFormat::pf4bit},   {8, PixelFormat::pf8bit},
                {16, PixelFormat::pf16bit}, {24, PixelFormat::pf24bit}, {32, PixelFormat::pf32bit}};
    for (const auto& r : rows) {
        Bitmap color = softShadow(), m = newMask(4, 1), view;
        // The same soft shadow goes through every depth with opacity 255 and the grey palette
        // kind.
        finishDepth(color, m, {r.bits, 255, PaletteKind::Gray}, clWhite, view);
        EXPECT_EQ(color.pixelFormat(), r.pf) << r.bits;
        EXPECT_EQ(color.width(), 4);
        // Below 32 bits opacity 255 keeps only the fully opaque pixel.
        EXPECT_EQ(bytes(m), (r.bits == 32 ? V{0, 0, 0, 0} : V{255, 255, 255, 0})) << r.bits;
    }
}

TEST(EditorFinishDepth, ThirtyTwoBitsFromATwentyFourBitIcon) {
    // A 24-bit picture gains alpha from its mask: the masked pixel becomes alpha 0, the other 255.
    Bitmap color = picture(2, 1, {{0, 0, 0}, {50, 60, 70}}), m = mask(2, 1, {255, 0}), view;
    finishDepth(color, m, {32, 255, PaletteKind::Optimized}, clWhite, view);
    EXPECT_EQ(at(color, 0, 0), (V{0, 0, 0, 0}));
    EXPECT_EQ(at(color, 1, 0), (V{50, 60, 70, 255}));
}

TEST(EditorDepthPreview, WorksOnCopies) {
    const Bitmap color = softShadow(), m = newMask(4, 1);
    Bitmap view, c, cm;
    // The preview fills c and cm with the reduced picture and mask and a 128-wide palette view,
    // leaving the source as it was.
    depthPreview(color, m, {4, 255, PaletteKind::Windows16}, clWhite, view, c, cm);
    EXPECT_EQ(c.pixelFormat(), PixelFormat::pf4bit);
    EXPECT_EQ(bytes(cm), (V{255, 255, 255, 0}));
    EXPECT_EQ(color, softShadow());
    EXPECT_EQ(view.width(), 128);
    depthPreview(color, m, {32, 255, PaletteKind::Windows16}, clWhite, view, c, cm);
    // At 32 bits the preview picture equals the source.
    EXPECT_EQ(c, color);
}

TEST(EditorDepthControls, PresetAndVisibility) {
    // Depth items run 0 to 5 from 1 to 32 bits; the device format falls on the 32-bit item.
    EXPECT_EQ(depthItemOf(PixelFormat::pf1bit), 0);
    EXPECT_EQ(depthItemOf(PixelFormat::pf4bit), 1);
    EXPECT_EQ(depthItemOf(PixelFormat::pf8bit), 2);
    EXPECT_EQ(depthItemOf(PixelFormat::pf16bit), 3);
    EXPECT_EQ(depthItemOf(PixelFormat::pf24bit), 4);
    EXPECT_EQ(depthItemOf(PixelFormat::pf32bit), 5);
    EXPECT_EQ(depthItemOf(PixelFormat::pfDevice), 5);
    const Bitmap c32(1, 1, PixelFormat::pf32bit), c24(1, 1, PixelFormat::pf24bit);
    // True for a 32-bit picture with target 24, false when the target stays 32 or the picture is
    // 24-bit.
    EXPECT_TRUE(removeAlphaShown(c32, 24));
    EXPECT_FALSE(removeAlphaShown(c32, 32));
    EXPECT_FALSE(removeAlphaShown(c24, 8));
}
