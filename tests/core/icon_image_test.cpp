/*
 * Tests icon images: building an icon from colour and mask bitmaps with createIconIndirect, taking
 * one apart with getIconInfo, and drawing with drawIconEx against measured Windows results. They
 * also cover decoding DIB and PNG images with decodeIconImage and how loadIconFromBytes picks one
 * image from a whole icon file. The rowIcon, argb and colorQuads helpers let rows of 0xAARRGGBB
 * values stand for pixels. The decodeCases table lists the expected decode for each bit depth. The
 * rle8Claiming helper builds a small image whose header claims a huge size, to show that the
 * declared size is checked before any pixel work.
 */
#include "core/gdi/icon_image.h"
#include "core/iconfile/icon_decode.h"

#include <gtest/gtest.h>

#include "support/icon_fixtures.h"
#include "support/pe_builder.h"

namespace {

using gs::Bitmap;
using gs::PixelFormat;
using gs::RgbQuad;
using iconfix::DibLayout;
using iconfix::makeDib;
using iconfix::makeIconFile;

RgbQuad argb(uint32_t v) {
    // RgbQuad is filled blue, green, red, alpha, so 0x80102030 becomes {0x30, 0x20, 0x10, 0x80}.
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

// An icon of one row of 32-bit pixels (0xAARRGGBB) with its mask bits.
gs::IconHandle rowIcon(const std::vector<uint32_t>& pixels, const std::vector<bool>& mask) {
    const int w = static_cast<int>(pixels.size());
    Bitmap color(w, 1, PixelFormat::pf32bit), mask8(w, 1, PixelFormat::pf8bit);
    for (int x = 0; x < w; ++x) {
        color.setPixelQuad(x, 0, argb(pixels[x]));
        // A true mask bit becomes a white mask pixel. Only pure white marks a pixel as
        // transparent.
        mask8.setPixel(x, 0, mask[x] ? gs::clWhite : gs::clBlack);
    }
    auto icon = gs::createIconIndirect(color, mask8);
    EXPECT_TRUE(icon);
    // A failed creation has already been recorded by EXPECT_TRUE. An empty handle lets the test go
    // on.
    return icon ? *icon : gs::IconHandle{};
}

std::vector<RgbQuad> colorQuads(const gs::IconHandle& icon) {
    std::vector<RgbQuad> out;
    // Reads row by row, top row first, which is the order DecodeCase::color uses.
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x) out.push_back(icon.color.pixelQuad(x, y));
    return out;
}

// Windows' measured results of drawing 1x1 icons with DI_NORMAL (32-bit colour,
// background and result as 0x00BBGGRR).
TEST(IconImage, DrawMatchesMeasuredWindowsResults) {
    // The pixel is written 0xAARRGGBB while the background and result are 0x00BBGGRR, so
    // 0x00A0B0C0 drawn opaque reads back as 0xC0B0A0. With alpha 0x80 over black, each channel is
    // halved, turning 0xC0 into 0x60.
    const struct { bool mask; uint32_t pixel; gs::TColor background, expected; } rows[] = {
        {false, 0x00A0B0C0, 0xFFFFFF, 0xC0B0A0},
        {true, 0x00A0B0C0, 0xFFFFFF, 0x3F4F5F},  // white XOR colour
        {false, 0xFFA0B0C0, 0xFFFFFF, 0xC0B0A0},
        {true, 0xFFA0B0C0, 0xFFFFFF, 0xC0B0A0},  // alpha: the mask is ignored
        {false, 0x80A0B0C0, 0x000000, 0x605850},
        {true, 0x80A0B0C0, 0x000000, 0x605850},
        {false, 0x80A0B0C0, 0xFFFFFF, 0xDFD7CF},
        {true, 0x80A0B0C0, 0xFFFFFF, 0xDFD7CF},
        {false, 0x01FFFFFF, 0x000000, 0x010101},
        {true, 0x01FFFFFF, 0x000000, 0x010101},
    };
    // Every destination format must give the same result for each row.
    for (PixelFormat pf : {PixelFormat::pf24bit, PixelFormat::pf32bit, PixelFormat::pfDevice}) {
        for (const auto& r : rows) {
            SCOPED_TRACE(testing::Message() << std::hex << r.pixel << " mask " << r.mask << " pf " << int(pf));
            Bitmap dst(1, 1, pf);
            dst.fill(r.background);
            gs::drawIconEx(dst, 0, 0, rowIcon({r.pixel}, {r.mask}));
            EXPECT_EQ(dst.pixel(0, 0), r.expected);
        }
    }
}

TEST(IconImage, OneNonZeroAlphaSwitchesTheWholeIconToBlending) {
    // Pixel 0 has alpha 0: blended it leaves white; through the mask it is opaque.
    const struct { uint32_t second; gs::TColor firstDrawn; bool hasAlpha; } rows[] = {
        {0xFF000000, 0xFFFFFF, true},
        {0x00000000, 0xC0B0A0, false},
    };
    for (const auto& r : rows) {
        // Pixel 0 has alpha 0 and an opaque mask bit, and only the second pixel differs between
        // rows.
        auto icon = rowIcon({0x00A0B0C0, r.second}, {false, false});
        // A single alpha of 0xFF in the second pixel sets hasAlpha for the whole icon. Pixel 0 is
        // then blended with alpha 0 and leaves the white background.
        EXPECT_EQ(icon.hasAlpha, r.hasAlpha);
        Bitmap dst(2, 1, PixelFormat::pf24bit);
        dst.fill(gs::clWhite);
        gs::drawIconEx(dst, 0, 0, icon);
        EXPECT_EQ(dst.pixel(0, 0), r.firstDrawn);
    }
}

TEST(IconImage, DrawStretchesNearestAndClips) {
    Bitmap color(2, 2, PixelFormat::pf24bit), mask8(2, 2, PixelFormat::pf8bit);
    const gs::TColor c[2][2] = {{gs::clRed, gs::clLime}, {gs::clBlue, gs::clYellow}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) color.setPixel(x, y, c[y][x]);
    mask8.fill(gs::clBlack);
    auto icon = gs::createIconIndirect(color, mask8);
    ASSERT_TRUE(icon);

    Bitmap dst(6, 6, PixelFormat::pf24bit);
    dst.fill(gs::clGray);
    // The 2x2 icon is stretched to 4x4 at (1,1), so each source pixel covers a 2x2 block. The
    // expected colour is c[(y - 1) / 2][(x - 1) / 2].
    gs::drawIconEx(dst, 1, 1, *icon, 4, 4);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x < 5 && y >= 1 && y < 5;
            EXPECT_EQ(dst.pixel(x, y), inside ? c[(y - 1) / 2][(x - 1) / 2] : gs::clGray) << x << "," << y;
        }

    Bitmap small(1, 1, PixelFormat::pf24bit);
    // The icon is drawn at its own 2x2 size from (-1, -1). Only the source's bottom-right pixel,
    // yellow, lands on the 1x1 target.
    gs::drawIconEx(small, -1, -1, *icon);
    EXPECT_EQ(small.pixel(0, 0), gs::clYellow);
    gs::drawIconEx(small, 5, 5, *icon);  // wholly outside: nothing happens
    EXPECT_EQ(small.pixel(0, 0), gs::clYellow);
}

TEST(IconImage, CreateAndTakeApart) {
    // An empty colour or an empty mask bitmap gives no icon.
    EXPECT_FALSE(gs::createIconIndirect(Bitmap(), Bitmap(1, 1, PixelFormat::pf8bit)));
    EXPECT_FALSE(gs::createIconIndirect(Bitmap(1, 1), Bitmap()));

    // Only pure white is transparent; a 2x1 mask is stretched over the 4x1 icon.
    Bitmap color(4, 1, PixelFormat::pf24bit), mask(2, 1, PixelFormat::pf24bit);
    color.fill(gs::RGB(1, 2, 3));
    mask.setPixel(0, 0, gs::clWhite);
    mask.setPixel(1, 0, gs::RGB(255, 255, 254));
    auto icon = gs::createIconIndirect(color, mask);
    ASSERT_TRUE(icon);
    // The 2x1 mask is stretched over the 4 pixels. Its white pixel 0 covers pixels 0 and 1, and
    // the 254-blue pixel 1 counts as opaque.
    EXPECT_EQ(icon->mask, (std::vector<bool>{true, true, false, false}));
    EXPECT_FALSE(icon->hasAlpha);
    EXPECT_EQ(icon->bitCount, 24);

    Bitmap c32, m8;
    // getIconInfo always returns a 32-bit colour image and an 8-bit white or black mask, whatever
    // the icon's own depth.
    gs::getIconInfo(*icon, c32, m8);
    EXPECT_EQ(c32.pixelFormat(), PixelFormat::pf32bit);
    EXPECT_EQ(c32.pixelQuad(3, 0), (RgbQuad{3, 2, 1, 0}));  // a 24-bit colour gains alpha 0
    EXPECT_EQ(m8.pixelFormat(), PixelFormat::pf8bit);
    EXPECT_EQ(m8.pixel(0, 0), gs::clWhite);
    EXPECT_EQ(m8.pixel(3, 0), gs::clBlack);

    auto alpha = rowIcon({0x80102030, 0x00FFFFFF}, {false, true});
    gs::getIconInfo(alpha, c32, m8);
    EXPECT_EQ(c32.pixelQuad(0, 0), argb(0x80102030));  // straight, not premultiplied
    EXPECT_EQ(m8.pixel(1, 0), gs::clWhite);
}

struct DecodeCase {
    // The name passed to SCOPED_TRACE.
    const char* name;
    DibLayout layout;
    std::vector<RgbQuad> color;  // expected colour image, top row first
    // The expected transparency per pixel, top row first. True means transparent.
    std::vector<bool> mask;
    bool hasAlpha = false;
    // Expected for a 1-bit image whose palette is black then white.
    bool monochrome = false;
};

DibLayout dib(int w, int h, int bits, std::vector<uint32_t> palette, std::vector<uint32_t> pixels, std::vector<bool> mask,
            bool withMask = true) {
    DibLayout s;
    s.width = w;
    s.height = h;
    s.bits = bits;
    s.palette = std::move(palette);
    s.pixels = std::move(pixels);
    s.mask = std::move(mask);
    s.withMask = withMask;
    return s;
}

std::vector<DecodeCase> decodeCases() {
    const RgbQuad red{0, 0, 255, 0}, blue{255, 0, 0, 0}, black{0, 0, 0, 0}, white{255, 255, 255, 0};
    std::vector<uint32_t> pal16(16, 0);
    // Only indices 3 and 15 of the 16-colour table are used by the 4-bit case.
    pal16[3] = 0x00FF00;
    pal16[15] = 0x123456;
    return {
        {"colour1bit3x2", dib(3, 2, 1, {0xFF0000, 0x0000FF}, {0, 1, 0, 1, 1, 0}, {0, 0, 1, 1, 0, 0}),
         {red, blue, red, blue, blue, red}, {false, false, true, true, false, false}},
        {"monochrome", dib(2, 1, 1, {0x000000, 0xFFFFFF}, {1, 0}, {0, 1}), {white, black}, {false, true}, false, true},
        {"4bit3x1", dib(3, 1, 4, pal16, {3, 15, 3}, {1, 0, 0}),
         {{0, 255, 0, 0}, {0x56, 0x34, 0x12, 0}, {0, 255, 0, 0}}, {true, false, false}},
        {"8bitShortTable", dib(2, 1, 8, {0x000000, 0x0000FF, 0xFF0000}, {2, 1}, {0, 0}), {red, blue}, {false, false}},
        {"16bit555", dib(2, 1, 16, {}, {0x7C00, 0x001F}, {0, 1}), {red, blue}, {false, true}},
        {"24bit", dib(2, 1, 24, {}, {0x102030, 0x405060}, {1, 0}), {{0x30, 0x20, 0x10, 0}, {0x60, 0x50, 0x40, 0}},
         {true, false}},
        {"32bitAlphaWithMask", dib(2, 1, 32, {}, {0x80102030, 0x00000000}, {0, 0}),
         {argb(0x80102030), argb(0)}, {false, false}, true},
        {"32bitAlphaNoMask", dib(2, 1, 32, {}, {0x80102030, 0x00405060}, {}, false),
         {argb(0x80102030), argb(0x00405060)}, {false, true}, true},
        {"32bitZeroAlpha", dib(2, 1, 32, {}, {0x00102030, 0x00405060}, {0, 1}),
         {argb(0x00102030), argb(0x00405060)}, {false, true}, false},
        {"24bitNoMask", dib(1, 1, 24, {}, {0x102030}, {}, false), {{0x30, 0x20, 0x10, 0}}, {false}},
    };
}

TEST(IconImage, DecodesDibsOfEveryDepth) {
    for (const auto& c : decodeCases()) {
        SCOPED_TRACE(c.name);
        auto icon = gs::decodeIconImage(makeDib(c.layout));
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->width, c.layout.width);
        EXPECT_EQ(icon->height, c.layout.height);
        EXPECT_EQ(icon->bitCount, c.layout.bits);
        EXPECT_EQ(colorQuads(*icon), c.color);
        EXPECT_EQ(icon->mask, c.mask);
        EXPECT_EQ(icon->hasAlpha, c.hasAlpha);
        EXPECT_EQ(icon->monochrome, c.monochrome);
    }
}

TEST(IconImage, RefusesBrokenDibs) {
    const auto good = makeDib(dib(2, 2, 24, {}, {1, 2, 3, 4}, {}));
    // Copies the good 2x2 24-bit image and writes value little-endian into size bytes at offset.
    // The offsets used are 0 biSize, 4 width, 8 height, 12 planes, 14 bit count and 16
    // compression.
    auto withField = [&](size_t offset, uint32_t value, int size = 4) {
        auto b = good;
        for (int i = 0; i < size; ++i) b[offset + i] = static_cast<uint8_t>(value >> (8 * i));
        return b;
    };
    const struct { const char* name; std::vector<uint8_t> bytes; } rows[] = {
        {"under16", std::vector<uint8_t>(good.begin(), good.begin() + 15)},
        {"headerOnly", std::vector<uint8_t>(good.begin(), good.begin() + 40)},
        {"cutInColourRows", std::vector<uint8_t>(good.begin(), good.begin() + 45)},
        {"biSize20", withField(0, 20)},
        {"widthNegative", withField(4, 0xFFFFFFFE)},
        {"biHeight1", withField(8, 1)},
        {"topDown", withField(8, static_cast<uint32_t>(-4))},
        {"huge", withField(4, 65535)},
        // The header rules of bitmap files hold for icon images too.
        {"planes2", withField(12, 2, 2)},
        {"bits2", withField(14, 2, 2)},
        {"rle8At24Bits", withField(16, 1)},
        {"biSize66", withField(0, 66)},
    };
    for (const auto& r : rows) EXPECT_FALSE(gs::decodeIconImage(r.bytes)) << r.name;
}

TEST(IconImage, DecodesPngImages) {
    iconfix::PngLayout s;
    s.width = 2;
    // Two RGBA pixels. The first has alpha 0 and is expected transparent in the mask, while alpha
    // 128 stays opaque.
    s.samples = {10, 20, 30, 0, 40, 50, 60, 128};
    auto icon = gs::decodeIconImage(iconfix::makePng(s));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->bitCount, 32);
    EXPECT_TRUE(icon->hasAlpha);
    EXPECT_EQ(icon->mask, (std::vector<bool>{true, false}));
    EXPECT_EQ(colorQuads(*icon), (std::vector<RgbQuad>{{30, 20, 10, 0}, {60, 50, 40, 128}}));

    // Colour type 2 is RGB without alpha, giving 24 bits and an all-opaque mask.
    s.colorType = 2;
    s.samples = {10, 20, 30, 40, 50, 60};
    icon = gs::decodeIconImage(iconfix::makePng(s));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->bitCount, 24);
    EXPECT_FALSE(icon->hasAlpha);
    EXPECT_EQ(icon->mask, (std::vector<bool>{false, false}));
    EXPECT_EQ(icon->color.pixel(1, 0), gs::RGB(40, 50, 60));
}

TEST(IconImage, LoadTakesFirstSizeAtDepthNearest32) {
    // The optional value is one 0xAARRGGBB pixel colour for the whole image, such as 0xFF0000FF
    // for blue.
    auto plain = [](int w, int bits, uint32_t v = 0) { return iconfix::plainDib(w, w, bits, v); };
    auto brokenRows = plain(16, 32, 0xFF00FF00);
    // Only the first 60 bytes are kept: the 40-byte header and part of the first row.
    brokenRows.resize(60);  // the header is sound, the rows are missing
    iconfix::PngLayout png;
    png.width = png.height = 16;
    png.samples.assign(16 * 16 * 4, 200);

    // The first image sets the size. Among images of that size, the depth closest to 32 wins, and
    // the earliest wins a tie. A best image that fails to decode gives way to the next best.
    const struct { const char* name; std::vector<std::vector<uint8_t>> images; int width, bits; gs::TColor pixel; } rows[] = {
        {"deepestOfFirstSize", {plain(16, 8), plain(32, 32), plain(16, 32, 0xFF0000FF), plain(16, 24)}, 16, 32, gs::clBlue},
        {"earliestOnTie", {plain(16, 24), plain(16, 32, 0xFFFF0000), plain(16, 32, 0xFF0000FF)}, 16, 32, gs::clRed},
        {"fourBeatsOne", {plain(32, 1), plain(32, 4)}, 32, 4, gs::clBlack},
        {"pngImage", {plain(16, 8), iconfix::makePng(png)}, 16, 32, gs::RGB(200, 200, 200)},
        {"brokenBestFallsBack", {plain(16, 24, 0x00FF00), brokenRows}, 16, 24, gs::clLime},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto icon = gs::loadIconFromBytes(makeIconFile(r.images));
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->width, r.width);
        EXPECT_EQ(icon->bitCount, r.bits);
        EXPECT_EQ(icon->color.pixel(0, 0), r.pixel);
    }

    // A first entry whose data lies outside the file is passed over.
    auto file = makeIconFile({plain(16, 8), plain(32, 8)});
    // Byte 21 is the highest byte of the first entry's imageOffset, at entry bytes 18 to 21.
    // Setting it to 0xFF moves the offset far past the end.
    file[6 + 15] = 0xFF;  // imageOffset of the first entry far past the end
    auto icon = gs::loadIconFromBytes(file);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 32);

    // An icon file with no entries and an empty buffer both give no icon.
    EXPECT_FALSE(gs::loadIconFromBytes(makeIconFile({})));
    EXPECT_FALSE(gs::loadIconFromBytes(std::vector<uint8_t>{}));
}

// An RLE8 icon image of about 1 KB that claims `side` x `side` pixels: a header, a
// grey colour table and a stream that ends the picture at once.
std::vector<uint8_t> rle8Claiming(int side) {
    // The image is a 40-byte header, a 256-entry grey table (1024 bytes) and the two-byte
    // end-of-bitmap code: 1066 bytes at any claimed side.
    std::vector<uint8_t> v(40, 0);
    pebuilder::poke32(v, 0, 40);
    pebuilder::poke32(v, 4, static_cast<uint32_t>(side));
    // The raw height is twice the side, matching the colour-plus-mask rule tested elsewhere.
    pebuilder::poke32(v, 8, static_cast<uint32_t>(2 * side));
    pebuilder::poke16(v, 12, 1);
    pebuilder::poke16(v, 14, 8);
    pebuilder::poke32(v, 16, 1);  // RLE8
    for (int i = 0; i < 256; ++i) v.insert(v.end(), {uint8_t(i), uint8_t(i), uint8_t(i), 0});
    v.insert(v.end(), {0, 1});    // end of picture
    return v;
}

TEST(IconImage, DeclaredSizeIsCheckedBeforeDecoding) {
    using pebuilder::makeDibImage;
    using pebuilder::makePngImage;
    const auto dib32 = makeDibImage(32, 32, 8);
    const struct {
        const char* name;
        std::vector<uint8_t> image;
        int width;  // 0: refused
    } rows[] = {
        {"dibCutAt16", std::vector<uint8_t>(dib32.begin(), dib32.begin() + 16), 0},
        {"dibCutInHeader", std::vector<uint8_t>(dib32.begin(), dib32.begin() + 30), 0},
        {"dib256", makeDibImage(256, 256, 32), 256},
        {"dib257Wide", makeDibImage(257, 16, 32), 0},
        {"dib257High", makeDibImage(16, 257, 32), 0},
        {"rle8Of16", rle8Claiming(16), 16},
        {"rle8Of8192", rle8Claiming(8192), 0},
        {"png256", makePngImage(256, 256), 256},
        {"png257Wide", makePngImage(257, 1), 0},
        {"png257High", makePngImage(1, 257), 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const auto image = gs::decodeIconImage(r.image);
        // The same image is tried alone and as the only entry of an icon file, and both paths must
        // agree.
        const auto loaded = gs::loadIconFromBytes(makeIconFile({r.image}));
        if (r.width == 0) {
            // Sides over 256, and headers cut short, are refused without decoding.
            // rle8Claiming(8192) is refused even though its bytes are few.
            EXPECT_FALSE(image);
            EXPECT_FALSE(loaded);
            continue;
        }
        ASSERT_TRUE(image && loaded);
        EXPECT_EQ(image->width, r.width);
        EXPECT_EQ(loaded->width, r.width);
    }

    // An oversized first image is passed over: the next one sets the size.
    const auto icon = gs::loadIconFromBytes(makeIconFile({rle8Claiming(8192), makeDibImage(32, 32, 8)}));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 32);
}

}  // namespace
