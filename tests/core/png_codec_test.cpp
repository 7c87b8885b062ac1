/*
 * Checks the PNG codec end to end. makePng builds a PNG from a PngLayout, and decodePng turns it
 * into a 32-bit bitmap of straight (not premultiplied) B, G, R, A while filling a PngInfo.
 * readPngHeader reads only the header facts, and encodePng writes a bitmap back. The decode cases
 * cover grey, palette, RGB and alpha colour types at several depths, tRNS and Adam7 interlacing.
 * The other tests cover header refusals, size limits, truncated or corrupted bytes and an
 * encode-decode round trip.
 */
#include "core/pictures/png_codec.h"

#include <gtest/gtest.h>

#include "support/icon_fixtures.h"

namespace {

using gs::RgbQuad;
using iconfix::makePng;
using iconfix::PngLayout;

// Flattens a bitmap row by row, top row first, so it compares directly with a DecodeCase's
// expected list.
std::vector<RgbQuad> quads(const gs::Bitmap& b) {
    std::vector<RgbQuad> out;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) out.push_back(b.pixelQuad(x, y));
    return out;
}

struct DecodeCase {
    const char* name;
    PngLayout layout;
    std::vector<RgbQuad> expected;  // B, G, R, A, top row first
};

// Fills a PngLayout from the header facts and the raw samples, one value per channel in file
// order; plte, trns and interlace stay at their defaults.
PngLayout layout(uint32_t w, uint32_t h, int depth, int type, std::vector<uint32_t> samples) {
    PngLayout s;
    s.width = w;
    s.height = h;
    s.depth = depth;
    s.colorType = type;
    s.samples = std::move(samples);
    return s;
}

std::vector<DecodeCase> decodeCases() {
    std::vector<DecodeCase> cases;
    // Low-depth grey scales to 0..255: at 2 bits each step is 255 / 3 = 85, so 1 gives 85 and 2
    // gives 170.
    cases.push_back({"grey1", layout(2, 1, 1, 0, {0, 1}), {{0, 0, 0, 255}, {255, 255, 255, 255}}});
    cases.push_back({"grey2", layout(4, 1, 2, 0, {0, 1, 2, 3}),
                     {{0, 0, 0, 255}, {85, 85, 85, 255}, {170, 170, 170, 255}, {255, 255, 255, 255}}});
    cases.push_back({"grey16", layout(2, 1, 16, 0, {0xFFFF, 0}), {{255, 255, 255, 255}, {0, 0, 0, 255}}});
    cases.push_back({"greyAlpha8", layout(1, 1, 8, 4, {100, 50}), {{100, 100, 100, 50}}});
    {
        auto s = layout(2, 1, 8, 2, {10, 20, 30, 40, 50, 60});
        // The second pixel matches the tRNS colour, so its alpha is 0 but its colour is kept as
        // (40, 50, 60), because the output is straight, not premultiplied.
        s.trns = {0, 40, 0, 50, 0, 60};  // the colour (40, 50, 60) is transparent
        cases.push_back({"rgb8Trns", s, {{30, 20, 10, 255}, {60, 50, 40, 0}}});
    }
    {
        auto s = layout(3, 1, 4, 3, {0, 1, 2});
        s.plte = {255, 0, 0, 0, 255, 0, 0, 0, 255};
        s.trns = {0, 128};  // entries past the tRNS data are opaque
        cases.push_back({"palette4Trns", s, {{0, 0, 255, 0}, {0, 255, 0, 128}, {255, 0, 0, 255}}});
    }
    // The 16-bit samples reduce to 8 bits: red 0x1234 gives 18, green 0xFFFF gives 255 and alpha
    // 0x7F80 gives 127, listed here in B, G, R, A order.
    cases.push_back({"rgba16", layout(1, 1, 16, 6, {0x1234, 0xFFFF, 0, 0x7F80}), {{0, 255, 18, 127}}});
    {
        std::vector<uint32_t> samples;
        std::vector<RgbQuad> expected;
        // Every pixel of the interlaced 3x3 picture is distinct (red x*10, green y*10, alpha 200 +
        // x + 3y), so a pixel put in the wrong place by an Adam7 pass would show.
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < 3; ++x) {
                samples.insert(samples.end(), {x * 10, y * 10, 100, 200 + x + 3 * y});
                expected.push_back({100, static_cast<uint8_t>(y * 10), static_cast<uint8_t>(x * 10),
                                    static_cast<uint8_t>(200 + x + 3 * y)});
            }
        auto s = layout(3, 3, 8, 6, samples);
        s.interlace = true;
        cases.push_back({"rgba8Interlaced3x3", s, expected});
    }
    return cases;
}

TEST(PngCodec, DecodesEveryColourTypeToStraightBgra) {
    for (const auto& c : decodeCases()) {
        SCOPED_TRACE(c.name);
        gs::PngInfo info;
        auto bmp = gs::decodePng(makePng(c.layout), &info);
        ASSERT_TRUE(bmp);
        EXPECT_EQ(bmp->pixelFormat(), gs::PixelFormat::pf32bit);
        EXPECT_EQ(bmp->width(), static_cast<int>(c.layout.width));
        EXPECT_EQ(bmp->height(), static_cast<int>(c.layout.height));
        EXPECT_EQ(quads(*bmp), c.expected);
        EXPECT_EQ(info.bitDepth, c.layout.depth);
        EXPECT_EQ(info.colorType, c.layout.colorType);
        EXPECT_EQ(info.channels, iconfix::pngChannels(c.layout.colorType));
        // hasTrns must follow whether the layout carried a tRNS chunk at all.
        EXPECT_EQ(info.hasTrns, !c.layout.trns.empty());
    }
}

TEST(PngCodec, HeaderFactsAndBrokenHeaders) {
    // Grey with alpha (colour type 4) has two channels.
    auto ok = gs::readPngHeader(iconfix::pngHeaderOnly(300, 20, 16, 4));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->width, 300);
    EXPECT_EQ(ok->height, 20);
    EXPECT_EQ(ok->bitDepth, 16);
    EXPECT_EQ(ok->channels, 2);

    struct Bad { const char* name; std::vector<uint8_t> bytes; };
    // The IHDR data spans bytes 16 to 28, so byte 29 is the first CRC byte and flipping one bit
    // there breaks the checksum.
    auto badCrc = iconfix::pngHeaderOnly(16, 16, 8, 6);
    badCrc[29] ^= 1;
    auto notIhdr = iconfix::pngHeaderOnly(16, 16, 8, 6);
    // Byte 12 is the first letter of the first chunk's type, so this turns "IHDR" into "iHDR".
    notIhdr[12] = 'i';
    auto cut = iconfix::pngHeaderOnly(16, 16, 8, 6);
    // The header alone is 33 bytes, so 30 bytes ends inside the IHDR CRC.
    cut.resize(30);
    // The PNG format permits RGB only at 8 or 16 bits and a palette only up to 8 bits. It defines
    // no colour type 5, and it requires a width from 1 to 2^31 - 1.
    const Bad bad[] = {
        {"rgbDepth4", iconfix::pngHeaderOnly(16, 16, 4, 2)},
        {"paletteDepth16", iconfix::pngHeaderOnly(16, 16, 16, 3)},
        {"colourType5", iconfix::pngHeaderOnly(16, 16, 8, 5)},
        {"widthZero", iconfix::pngHeaderOnly(0, 16, 8, 6)},
        {"width2pow31", iconfix::pngHeaderOnly(0x80000000u, 16, 8, 6)},
        {"checksum", badCrc},
        {"firstChunkNotIhdr", notIhdr},
        {"cutInIhdr", cut},
        {"notPng", std::vector<uint8_t>(64, 0)},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.name);
        EXPECT_FALSE(gs::readPngHeader(b.bytes));
        EXPECT_FALSE(gs::decodePng(b.bytes));
    }
}

// Either side over 32768 is refused, as is 30000 x 30000 (900 million pixels) even though each
// side is within range.
TEST(PngCodec, RefusesPicturesOverTheLimits) {
    // Only the header is needed: the refusal comes before any pixel is read.
    for (auto [w, h] : {std::pair<uint32_t, uint32_t>{32769, 1}, {1, 32769}, {30000, 30000}}) {
        auto bytes = iconfix::pngHeaderOnly(w, h, 8, 6);
        // The IEND chunk makes the file well formed apart from the missing IDAT.
        iconfix::pngChunk(bytes, "IEND", {});
        EXPECT_FALSE(gs::decodePng(bytes)) << w << "x" << h;
    }
}

TEST(PngCodec, DamagedDataNeverCrashes) {
    auto s = decodeCases().back().layout;
    const auto good = makePng(s);
    // IEND is a 4-byte length, a 4-byte type and a 4-byte CRC with no data.
    const size_t iend = good.size() - 12;  // IEND is the last 12 bytes
    for (size_t n = 0; n < good.size(); ++n) {
        auto bmp = gs::decodePng(std::span(good.data(), n));
        // Any cut before IEND loses image data or a CRC and must be refused. Cuts inside IEND are
        // not checked either way.
        if (n < iend) {
            EXPECT_FALSE(bmp) << "cut at " << n;
        }
    }
    // Each byte after the 8-byte signature is damaged in turn. Decoding may fail, but any bitmap
    // it does give must still be 3x3.
    for (size_t i = 8; i < good.size(); ++i) {
        auto bad = good;
        bad[i] ^= 0x5A;
        auto bmp = gs::decodePng(bad);
        if (bmp) {
            EXPECT_EQ(bmp->width(), 3);
            EXPECT_EQ(bmp->height(), 3);
        }
    }
}

TEST(PngCodec, EncodesEightBitRgba) {
    gs::Bitmap b32(2, 1, gs::PixelFormat::pf32bit);
    b32.setPixelQuad(0, 0, {1, 2, 3, 4});
    b32.setPixelQuad(1, 0, {200, 100, 50, 255});
    auto png = gs::encodePng(b32);
    ASSERT_GT(png.size(), 33u);
    EXPECT_TRUE(gs::hasPngSignature(png));
    // IHDR data starts at byte 16: width 16..19, height 20..23, then bit depth and colour type.
    EXPECT_EQ(png[24], 8);  // IHDR bit depth
    EXPECT_EQ(png[25], 6);  // colour type RGBA
    auto back = gs::decodePng(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(quads(*back), quads(b32));

    gs::Bitmap b24(1, 1, gs::PixelFormat::pf24bit);
    b24.setPixel(0, 0, gs::RGB(10, 20, 30));
    back = gs::decodePng(gs::encodePng(b24));
    ASSERT_TRUE(back);
    // A 24-bit bitmap comes back opaque, and RGB(10, 20, 30) reads back as blue 30, green 20, red
    // 10.
    EXPECT_EQ(back->pixelQuad(0, 0), (RgbQuad{30, 20, 10, 255}));

    // An empty bitmap gives no bytes at all.
    EXPECT_TRUE(gs::encodePng(gs::Bitmap()).empty());
}

}  // namespace
