// Bitmap storage, pixel access, pixel-format changes and the standard palettes.
#include <gtest/gtest.h>

#include "core/error.h"
#include "core/gdi/bitmap.h"
#include "core/gdi/colors.h"

using namespace gs;

namespace {

// Builds an RgbQuad from red, green and blue given in reading order. The struct itself stores blue
// first, then green, then red, then a reserved byte that is set to 0 here, so equality checks
// against palette entries also compare that byte.
RgbQuad rgb(int r, int g, int b) { return {uint8_t(b), uint8_t(g), uint8_t(r), 0}; }

}  // namespace

// Checks fixed entries of the four built-in tables by index. The halftone table must also share
// its first and last ten entries with the 20-entry default palette, and it must hold every colour
// of the 6x6x6 cube.
TEST(GdiColors, PaletteEntriesAtKnownPlaces) {
    const auto& d = defaultPalette20();
    EXPECT_EQ(d[0], rgb(0, 0, 0));
    EXPECT_EQ(d[9], rgb(166, 202, 240));
    EXPECT_EQ(d[10], rgb(255, 251, 240));
    EXPECT_EQ(d[19], rgb(255, 255, 255));

    const auto& s = standardPalette16();
    EXPECT_EQ(s[7], rgb(128, 128, 128));
    EXPECT_EQ(s[8], rgb(192, 192, 192));
    EXPECT_EQ(s[9], rgb(255, 0, 0));
    EXPECT_EQ(s[15], rgb(255, 255, 255));

    // Entries 9, 246 and 255 of the 256-entry default table equal d[9], d[10] and d[19]: the ends
    // of the default palette sit at both ends of this table, with a colour grid between them.
    const auto& t = defaultColorTable256();
    EXPECT_EQ(t[9], rgb(166, 202, 240));
    EXPECT_EQ(t[10], rgb(0x40, 0x20, 0x00));
    EXPECT_EQ(t[100], rgb(0x80, 0x80, 0x40));  // 100 = 4 + 8*4 + 64*1
    EXPECT_EQ(t[245], rgb(0xA0, 0xC0, 0xC0));
    EXPECT_EQ(t[246], rgb(255, 251, 240));
    EXPECT_EQ(t[255], rgb(255, 255, 255));

    const auto& h = halftonePalette256();
    EXPECT_EQ(h[10], rgb(0, 0, 0x33));
    EXPECT_EQ(h[14], rgb(0x16, 0x16, 0x16));
    EXPECT_EQ(h[233], rgb(0xA5, 0x00, 0x21));
    EXPECT_EQ(h[245], rgb(0xF8, 0xF8, 0xF8));
    // Halftone indices 0..9 match default entries 0..9, and halftone indices 246..255 match
    // default entries 10..19.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(h[i], d[i]);
        EXPECT_EQ(h[246 + i], d[10 + i]);
    }
    // Every colour of the 6x6x6 cube is present.
    for (int r = 0; r < 256; r += 51)
        for (int g = 0; g < 256; g += 51)
            for (int b = 0; b < 256; b += 51) {
                // Each channel steps 0, 51, ..., 255, which gives 216 colours. The nearest index
                // must point to an exact match, so a colour missing from the table fails here.
                const int i = nearestPaletteIndex(h, uint8_t(r), uint8_t(g), uint8_t(b));
                EXPECT_EQ(h[i], rgb(r, g, b)) << r << "," << g << "," << b;
            }
}

// Distance is the sum of squared channel differences, and the lowest index wins a tie. For
// (0,200,0), entry 2 is 190² = 36100 away while entry 0 is 40000 away.
TEST(GdiColors, NearestIndexTakesLowestOnTie) {
    const std::vector<RgbQuad> p = {rgb(0, 0, 0), rgb(10, 0, 0), rgb(0, 10, 0), rgb(10, 0, 0)};
    EXPECT_EQ(nearestPaletteIndex(p, 5, 0, 0), 0);   // 25 to entries 0 and 1
    EXPECT_EQ(nearestPaletteIndex(p, 9, 0, 0), 1);   // entry 3 ties with 1
    EXPECT_EQ(nearestPaletteIndex(p, 5, 5, 0), 0);   // 50 to 0, 1, 2
    EXPECT_EQ(nearestPaletteIndex(p, 0, 200, 0), 2);
}

// Each case gives the width, the expected row length in bytes and the palette size. Rows round up
// to whole 4-byte units: 1 bit × 33 = 33 bits is 5 bytes, padded to 8; 4 bits × 9 = 36 bits is 5
// bytes, padded to 8; 24 bits × 5 = 15 bytes, padded to 16; pf15bit takes 2 bytes a pixel, so 3
// pixels are 6 bytes, padded to 8.
TEST(GdiBitmap, StorageLayout) {
    struct Case { PixelFormat pf; int width; size_t row; size_t palette; };
    const Case cases[] = {
        {PixelFormat::pf1bit, 33, 8, 2},   {PixelFormat::pf4bit, 9, 8, 16},   {PixelFormat::pf8bit, 5, 8, 256},
        {PixelFormat::pf15bit, 3, 8, 0},   {PixelFormat::pf16bit, 2, 4, 0},   {PixelFormat::pf24bit, 3, 12, 0},
        {PixelFormat::pf24bit, 5, 16, 0},  {PixelFormat::pf32bit, 3, 12, 0},  {PixelFormat::pfDevice, 3, 12, 0},
    };
    for (const auto& c : cases) {
        Bitmap b(c.width, 7, c.pf);
        EXPECT_EQ(b.rowBytes(), c.row) << int(c.pf);
        EXPECT_EQ(b.bits().size(), c.row * 7) << int(c.pf);
        EXPECT_EQ(b.palette().size(), c.palette) << int(c.pf);
        // A new bitmap reads black in its last pixel. Any coordinate outside the picture reads
        // kNoColor instead of touching memory.
        EXPECT_EQ(b.pixel(c.width - 1, 6), clBlack) << int(c.pf);
        EXPECT_EQ(b.pixel(c.width, 0), kNoColor);
        EXPECT_EQ(b.pixel(-1, 0), kNoColor);
    }
    // A default-constructed bitmap and one with a negative width are empty, not errors. The two
    // oversized requests must throw Error, one of them with only one row.
    EXPECT_TRUE(Bitmap().empty());
    EXPECT_TRUE(Bitmap(-3, 5).empty());
    EXPECT_THROW(Bitmap(40000, 1), Error);
    EXPECT_THROW(Bitmap(20000, 20000), Error);
}

// pfDevice, pf15bit and pfCustom all report 24 bits. A bit count with no format of its own, such
// as 2, maps to pfDevice.
TEST(GdiBitmap, BitCounts) {
    EXPECT_EQ(bitCountOf(PixelFormat::pfDevice), 24);
    EXPECT_EQ(bitCountOf(PixelFormat::pf15bit), 24);
    EXPECT_EQ(bitCountOf(PixelFormat::pfCustom), 24);
    EXPECT_EQ(bitCountOf(PixelFormat::pf16bit), 16);
    EXPECT_EQ(bitCountOf(PixelFormat::pf32bit), 32);
    EXPECT_EQ(pixelFormatOfBitCount(4), PixelFormat::pf4bit);
    EXPECT_EQ(pixelFormatOfBitCount(2), PixelFormat::pfDevice);
}

// In 1-bit rows the leftmost pixel is the top bit: pixel 0 sets bit 7 of byte 0 (0x80), and pixel
// 9 sets bit 6 of byte 1 (0x40). In 4-bit rows the first pixel is the high nibble, so indices 9
// and 15 pack to 0x9F, and index 8 alone in the next byte gives 0x80.
TEST(GdiBitmap, PackedPixelsAreMostSignificantFirst) {
    Bitmap b1(10, 1, PixelFormat::pf1bit);
    b1.setPixel(0, 0, clWhite);
    b1.setPixel(9, 0, clWhite);
    EXPECT_EQ(b1.scanLine(0)[0], 0x80);
    EXPECT_EQ(b1.scanLine(0)[1], 0x40);
    Bitmap b4(3, 1, PixelFormat::pf4bit);
    b4.setPixel(0, 0, clRed);    // entry 9
    b4.setPixel(1, 0, clWhite);  // entry 15
    b4.setPixel(2, 0, clSilver); // entry 8
    EXPECT_EQ(b4.scanLine(0)[0], 0x9F);
    EXPECT_EQ(b4.scanLine(0)[1], 0x80);
    EXPECT_EQ(b4.pixel(1, 0), clWhite);
}

TEST(GdiBitmap, SixteenBitPackingTruncatesAndUnpackingReplicates) {
    // A 16-bit pixel is stored low byte first, as 5-6-5 with red in the top bits.
    Bitmap b(1, 1, PixelFormat::pf16bit);
    b.setPixel(0, 0, RGB(0xFF, 0x86, 0x0F));
    // R 31, G 0x86 >> 2 = 33, B 1: 0xF800 | (33 << 5) | 1 = 0xFC21
    EXPECT_EQ(b.scanLine(0)[0], 0x21);
    EXPECT_EQ(b.scanLine(0)[1], 0xFC);
    // 33 -> (33 << 2) | (33 >> 4) = 134; 1 -> 8 | 0 = 8
    EXPECT_EQ(b.pixel(0, 0), RGB(255, 134, 8));

    // 15-bit keeps 5 bits a channel with the top bit clear. Unpacking 0x84 >> 3 = 16 gives (16 <<
    // 3) | (16 >> 2) = 132 = 0x84, and 31 gives 248 | 7 = 255, so these values come back exactly.
    Bitmap c(1, 1, PixelFormat::pf15bit);
    c.setPixel(0, 0, RGB(0x84, 0xFF, 0x00));
    // R 16, G 31: (16 << 10) | (31 << 5) = 0x43E0
    EXPECT_EQ(c.scanLine(0)[0], 0xE0);
    EXPECT_EQ(c.scanLine(0)[1], 0x43);
    EXPECT_EQ(c.pixel(0, 0), RGB(0x84, 0xFF, 0));
}

// setSize keeps every pixel inside both the old and the new area and makes the rest black. Column
// 3, cut off when the width drops to 3, is black again after growing to 7.
TEST(GdiBitmap, SetSizeKeepsPixelsAndBlackensNewOnes) {
    for (PixelFormat pf : {PixelFormat::pf1bit, PixelFormat::pf4bit, PixelFormat::pf8bit, PixelFormat::pf16bit,
                           PixelFormat::pf24bit, PixelFormat::pf32bit}) {
        Bitmap b(5, 3, pf);
        b.fill(clWhite);
        b.setSize(3, 4);
        EXPECT_EQ(b.pixel(2, 2), clWhite) << int(pf);
        EXPECT_EQ(b.pixel(0, 3), clBlack) << int(pf);
        b.setSize(7, 4);
        EXPECT_EQ(b.pixel(2, 0), clWhite) << int(pf);
        EXPECT_EQ(b.pixel(3, 0), clBlack) << int(pf);  // cut away, then grown back black
        EXPECT_EQ(b.pixel(6, 3), clBlack) << int(pf);
        Bitmap fresh(7, 4, pf);
        fresh.fill(clBlack);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) fresh.setPixel(x, y, clWhite);
        if (pf != PixelFormat::pf32bit) {
            EXPECT_EQ(b, fresh) << int(pf);  // padding stays zero
        }
    }
    // In 32 bits fill sets the reserved byte to 255, while pixels added by setSize get 0. For that
    // reason the 32-bit case is left out of the comparison with a freshly filled bitmap above.
    Bitmap a(2, 2, PixelFormat::pf32bit);
    a.fill(clRed);
    a.setSize(3, 2);
    EXPECT_EQ(a.pixelQuad(2, 0).reserved, 0);
    EXPECT_EQ(a.pixelQuad(1, 0).reserved, 255);
}

// Going from 32 to 24 bits drops the reserved byte, and going back yields 0. pixel() returns red
// first, so the quad {1,2,3} (blue 1, green 2, red 3) reads as RGB(3,2,1). Passing through
// pfDevice and back must keep alpha 77.
TEST(GdiBitmap, ThirtyTwoAndTwentyFourKeepColours) {
    Bitmap b(2, 1, PixelFormat::pf32bit);
    b.setPixelQuad(0, 0, RgbQuad{1, 2, 3, 4});
    b.setPixelQuad(1, 0, RgbQuad{250, 251, 252, 128});
    b.setPixelFormat(PixelFormat::pf24bit);
    EXPECT_EQ(b.pixel(0, 0), RGB(3, 2, 1));
    EXPECT_EQ(b.pixel(1, 0), RGB(252, 251, 250));
    b.setPixelFormat(PixelFormat::pf32bit);
    EXPECT_EQ(b.pixelQuad(0, 0), (RgbQuad{1, 2, 3, 0}));
    EXPECT_EQ(b.pixelQuad(1, 0), (RgbQuad{250, 251, 252, 0}));
    b.setPixelQuad(0, 0, RgbQuad{9, 9, 9, 77});
    b.setPixelFormat(PixelFormat::pfDevice);
    b.setPixelFormat(PixelFormat::pf32bit);
    EXPECT_EQ(b.pixelQuad(0, 0).reserved, 77);
}

TEST(GdiBitmap, ToPalettedTakesNearestOfStandardTable) {
    Bitmap b(4, 1, PixelFormat::pf24bit);
    b.setPixel(0, 0, RGB(128, 128, 128));
    b.setPixel(1, 0, RGB(127, 127, 127));
    b.setPixel(2, 0, RGB(200, 10, 10));
    b.setPixel(3, 0, RGB(100, 90, 200));

    Bitmap one = b;
    one.setPixelFormat(PixelFormat::pf1bit);
    // 128 grey is 3·128² = 49152 from black and 3·127² = 48387 from white, so it becomes white.
    // For 127 the two distances swap, so it becomes black.
    EXPECT_EQ(one.pixel(0, 0), clWhite);
    EXPECT_EQ(one.pixel(1, 0), clBlack);
    EXPECT_EQ(one.pixel(2, 0), clBlack);   // 200,10,10: 40200 to black, 123075 to white
    EXPECT_EQ(one.pixel(3, 0), clWhite);   // 100,90,200: 58100 to black, 54275 to white

    Bitmap four = b;
    four.setPixelFormat(PixelFormat::pf4bit);
    ASSERT_EQ(four.palette().size(), 16u);
    EXPECT_EQ(four.pixel(0, 0), RGB(128, 128, 128));
    EXPECT_EQ(four.pixel(1, 0), RGB(128, 128, 128));
    EXPECT_EQ(four.pixel(2, 0), RGB(255, 0, 0));    // 55² + 2·10² = 3225 vs maroon 72² + 200 = 5384
    EXPECT_EQ(four.pixel(3, 0), RGB(128, 128, 128)); // 28²+38²+72² = 7412; navy 100²+90²+72² = 23284

    Bitmap eight = b;
    // A picture with colours converts against the default 256-entry table, and each channel is
    // first moved to a 5-bit step.
    eight.setPixelFormat(PixelFormat::pf8bit);
    ASSERT_EQ(eight.palette().size(), 256u);
    EXPECT_EQ(eight.palette()[10], rgb(0x40, 0x20, 0));  // the default table, not the grey ramp
    // 128 -> 132 after the 5-bit step: #808080 at distance 48, first at grid index 164 (also at 248)
    EXPECT_EQ(eight.pixel(0, 0), RGB(128, 128, 128));
    EXPECT_EQ(eight.scanLine(0)[0], 164);
    // 127 -> 124 after the 5-bit step: #808080 again, distance 48
    EXPECT_EQ(eight.scanLine(0)[1], 164);
    // 200,10,10 -> 204,12,12: grid #C00000 would be index 6, which holds teal; the nearest
    // present entry is #C02000 (index 14, distance 144 + 400 + 144)
    EXPECT_EQ(eight.pixel(2, 0), RGB(0xC0, 0x20, 0x00));
}

// A picture made only of greys gets a grey ramp palette where index x holds (x,x,x), so each grey
// keeps its exact value and its index. A new 8-bit bitmap also starts with that ramp.
TEST(GdiBitmap, AllGreyPictureGoesToGreyRampExactly) {
    Bitmap b(256, 1, PixelFormat::pf32bit);
    for (int x = 0; x < 256; ++x) b.setPixel(x, 0, RGB(x, x, x));
    b.setPixelFormat(PixelFormat::pf8bit);
    for (int x = 0; x < 256; ++x) {
        EXPECT_EQ(b.scanLine(0)[x], x);
        EXPECT_EQ(b.pixel(x, 0), RGB(x, x, x));
    }
    Bitmap fresh(4, 4, PixelFormat::pf8bit);
    EXPECT_EQ(fresh.palette()[200], rgb(200, 200, 200));
}

TEST(GdiBitmap, PalettedToDeeperResolvesPalette) {
    Bitmap b(2, 1, PixelFormat::pf4bit);
    b.setPixel(0, 0, clTeal);
    b.setPixel(1, 0, clYellow);
    // Converting a paletted picture to 24 bits resolves each index through the palette and then
    // empties the palette.
    b.setPixelFormat(PixelFormat::pf24bit);
    EXPECT_TRUE(b.palette().empty());
    EXPECT_EQ(b.pixel(0, 0), clTeal);
    EXPECT_EQ(b.pixel(1, 0), clYellow);
    // A bad index (palette made smaller by hand) reads as black, never out of bounds.
    Bitmap c(1, 1, PixelFormat::pf8bit);
    c.scanLine(0)[0] = 200;
    c.palette().resize(4);
    EXPECT_EQ(c.pixel(0, 0), clBlack);
}

// fill in 32 bits writes alpha 255. The quad {255,255,0,255} is blue 255, green 255, red 0. In the
// 3-wide 1-bit picture only the top three bits of a row's first byte are set (0xE0), so the
// padding bits stay clear.
TEST(GdiBitmap, FillAndAlpha) {
    Bitmap b(3, 2, PixelFormat::pf32bit);
    b.fill(clAqua);
    EXPECT_EQ(b.pixelQuad(2, 1), (RgbQuad{255, 255, 0, 255}));
    Bitmap m(3, 2, PixelFormat::pf1bit);
    m.fill(clWhite);
    EXPECT_EQ(m.scanLine(1)[0], 0xE0);
}
