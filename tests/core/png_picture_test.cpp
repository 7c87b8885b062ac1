// PNG pictures to import bitmaps (the alpha rule), and icons to PNG files.
#include "core/pictures/png_picture.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "core/gdi/bitmap_file.h"
#include "core/iconfile/icon_decode.h"
#include "core/iconfile/icon_format.h"
#include "core/iconfile/import_export.h"
#include "core/pictures/png_codec.h"
#include "support/icon_fixtures.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::haveMagick;
using testsupport::runCommand;
using gs::Bitmap;
using gs::PixelFormat;
using Bytes = std::vector<uint8_t>;

// A PNG written in code, so each colour type and chunk is exactly what the test says.
void putBe32(Bytes& v, uint32_t x) {
    // PNG stores integers big-endian, so the highest byte goes first.
    for (int i = 3; i >= 0; --i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
// Appends one chunk: the data length, then type plus data, then zlib's crc32 over the type and
// data (the length is not covered).
void chunk(Bytes& png, const char* type, const Bytes& data) {
    putBe32(png, static_cast<uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    putBe32(png, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}
// `rows` are the filtered-free scanlines (no filter byte; one is added).
Bytes makePng(uint32_t w, uint32_t h, int depth, int colorType, const std::vector<Bytes>& rows,
              const Bytes& plte = {}, const Bytes& trns = {}) {
    // The fixed 8-byte PNG signature.
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr;
    putBe32(ihdr, w);
    putBe32(ihdr, h);
    // Compression, filter and interlace methods are all 0, so every picture built here is
    // non-interlaced.
    ihdr.insert(ihdr.end(), {static_cast<uint8_t>(depth), static_cast<uint8_t>(colorType), 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    if (!plte.empty()) chunk(png, "PLTE", plte);
    if (!trns.empty()) chunk(png, "tRNS", trns);
    Bytes raw;
    for (const Bytes& r : rows) {
        // Filter type 0 (None) before each row, so the raw bytes are stored unchanged.
        raw.push_back(0);
        raw.insert(raw.end(), r.begin(), r.end());
    }
    // compressBound gives the largest size compress can need, and compress writes the real size
    // back, which trims the buffer.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes z(size);
    compress(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    z.resize(size);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

// B, G, R, A of a pixel whatever the bitmap's depth.
gs::RgbQuad quad(const Bitmap& b, int x, int y) { return b.pixelQuad(x, y); }
// Transparent pixels of pictures without an alpha channel come out as this colour, which is also
// the background the ImageMagick comparison uses.
const gs::RgbQuad kNearWhite{255, 255, 254, 255};  // blue 255, green 255, red 254

// One picture, the bitmap depth it must import as, and its expected first row.
struct TypeCase {
    const char* name;
    Bytes png;
    PixelFormat format;
    std::vector<gs::RgbQuad> expected;  // B, G, R, A of the pixels of row 0
};

std::vector<TypeCase> typeCases() {
    std::vector<TypeCase> c;
    // 0x40 is binary 0100 0000, so pixel 0 is bit 0 (black) and pixel 1 is bit 1 (white).
    c.push_back({"grey 1 bit", makePng(2, 1, 1, 0, {{0x40}}), PixelFormat::pf24bit,
                 {{0, 0, 0, 255}, {255, 255, 255, 255}}});
    c.push_back({"grey 8 bit", makePng(2, 1, 8, 0, {{7, 200}}), PixelFormat::pf24bit,
                 {{7, 7, 7, 255}, {200, 200, 200, 255}}});
    c.push_back({"grey 16 bit", makePng(2, 1, 16, 0, {{0x80, 0x80, 0xFF, 0xFF}}), PixelFormat::pf24bit,
                 {{128, 128, 128, 255}, {255, 255, 255, 255}}});
    // The grey tRNS value is the 16-bit sample 50, so the pixel of grey 50 becomes near-white
    // while the picture stays 24-bit.
    c.push_back({"grey with tRNS", makePng(2, 1, 8, 0, {{9, 50}}, {}, {0, 50}), PixelFormat::pf24bit,
                 {{9, 9, 9, 255}, kNearWhite}});
    c.push_back({"RGB 8 bit", makePng(2, 1, 8, 2, {{10, 20, 30, 40, 50, 60}}), PixelFormat::pf24bit,
                 {{30, 20, 10, 255}, {60, 50, 40, 255}}});
    // Red 0xFFFF, green 0 and blue 0x8080 give B 128, G 0, R 255.
    c.push_back({"RGB 16 bit", makePng(1, 1, 16, 2, {{0xFF, 0xFF, 0x00, 0x00, 0x80, 0x80}}), PixelFormat::pf24bit,
                 {{128, 0, 255, 255}}});
    c.push_back({"RGB with tRNS", makePng(2, 1, 8, 2, {{1, 2, 3, 4, 5, 6}}, {}, {0, 4, 0, 5, 0, 6}),
                 PixelFormat::pf24bit, {{3, 2, 1, 255}, kNearWhite}});
    // Indices 0, 1, 2 packed two bits each: red, green, blue.
    c.push_back({"palette 2 bit", makePng(3, 1, 2, 3, {{0x18}}, {255, 0, 0, 0, 255, 0, 0, 0, 255}),
                 PixelFormat::pf24bit, {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}}});
    // Entry 0 clear (near-white shows), entry 1 half clear: blended with the
    // background, (200 x 128 + 254 x 127 + 127) / 255 = 227 for red, 255 x 127 / 255
    // rounded = 127 for green and blue.
    c.push_back({"palette with tRNS", makePng(3, 1, 8, 3, {{0, 1, 2}}, {9, 9, 9, 200, 0, 0, 1, 2, 3}, {0, 128}),
                 PixelFormat::pf24bit, {kNearWhite, {127, 127, 227, 255}, {3, 2, 1, 255}}});
    // Only colour types with an alpha channel import as 32 bits. The colour of a fully clear pixel
    // is kept: grey 60 at alpha 0 stays (60, 60, 60, 0).
    c.push_back({"grey + alpha", makePng(2, 1, 8, 4, {{60, 0, 70, 200}}), PixelFormat::pf32bit,
                 {{60, 60, 60, 0}, {70, 70, 70, 200}}});
    c.push_back({"RGBA 8 bit", makePng(2, 1, 8, 6, {{1, 2, 3, 0, 4, 5, 6, 99}}), PixelFormat::pf32bit,
                 {{3, 2, 1, 0}, {6, 5, 4, 99}}});
    // Red 0x8080, green 0, blue 0xFFFF and alpha 0x8080 give B 255, G 0, R 128, A 128.
    c.push_back({"RGBA 16 bit", makePng(1, 1, 16, 6, {{0x80, 0x80, 0, 0, 0xFF, 0xFF, 0x80, 0x80}}), PixelFormat::pf32bit,
                 {{255, 0, 128, 128}}});
    return c;
}

TEST(PngToBitmap, EveryColourTypeFollowsTheAlphaRule) {
    for (const TypeCase& c : typeCases()) {
        SCOPED_TRACE(c.name);
        const auto b = gs::decodePngPicture(c.png);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->pixelFormat(), c.format);
        ASSERT_EQ(b->width(), static_cast<int>(c.expected.size()));
        for (size_t x = 0; x < c.expected.size(); ++x) {
            const gs::RgbQuad q = quad(*b, static_cast<int>(x), 0);
            const gs::RgbQuad e = c.expected[x];
            // Comparing int vectors makes a failure print numbers rather than raw byte characters.
            EXPECT_EQ(std::vector<int>({q.b, q.g, q.r, q.reserved}), std::vector<int>({e.b, e.g, e.r, e.reserved})) << x;
        }
    }
}

// The same pictures go through the file path: PngToBitmap writes a BMP whose depth and first pixel
// must match the in-memory decode.
TEST(PngToBitmap, WritesThirtyTwoOrTwentyFourBitFiles) {
    testsupport::TempDir dir;
    for (const TypeCase& c : typeCases()) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(dir / "p.png", c.png);
        ASSERT_TRUE(gs::PngToBitmap(dir / "p.png", dir / "eitemp.bmp"));
        const gs::Bitmap b = *gs::loadBitmapFile(dir / "eitemp.bmp");
        EXPECT_EQ(b.pixelFormat(), c.format);
        const gs::RgbQuad q = b.pixelQuad(0, 0), e = c.expected[0];
        EXPECT_EQ(std::vector<int>({q.b, q.g, q.r, q.reserved}), std::vector<int>({e.b, e.g, e.r, e.reserved}));
    }
}

TEST(PngToBitmap, DamagedAndOversizedPicturesAreRefused) {
    testsupport::TempDir dir;
    const Bytes good = makePng(2, 1, 8, 6, {{1, 2, 3, 4, 5, 6, 7, 8}});
    // Cuts at 0 bytes, just the signature, inside IHDR, inside IDAT, and at size - 13, which drops
    // the last byte before the 12-byte IEND (the end of IDAT's CRC).
    for (size_t keep : {size_t{0}, size_t{8}, size_t{20}, good.size() - 20, good.size() - 13}) {
        EXPECT_FALSE(gs::decodePngPicture(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(keep))))
            << keep;
    }
    // Declared sizes of nothing and of ten billion pixels, refused from the header.
    for (auto [w, h] : {std::pair<uint32_t, uint32_t>{0, 0}, {100000, 100000}, {40000, 1}, {1, 0}}) {
        // Each picture carries one 4-byte row whatever its declared size, but the refusal must
        // come from the declared width and height.
        EXPECT_FALSE(gs::decodePngPicture(makePng(w, h, 8, 6, {{0, 0, 0, 0}}))) << w << "x" << h;
    }
    testsupport::writeFile(dir / "cut.png", Bytes(good.begin(), good.begin() + 30));
    const gs::Status damaged = gs::PngToBitmap(dir / "cut.png", dir / "out.bmp");
    EXPECT_FALSE(damaged);
    EXPECT_EQ(testsupport::failureText(damaged), "PNG picture is not valid: " + (dir / "cut.png").string());
    const gs::Status absent = gs::PngToBitmap(dir / "absent.png", dir / "out.bmp");
    EXPECT_FALSE(absent);
    EXPECT_EQ(testsupport::failureText(absent), "Can not open file " + (dir / "absent.png").string());
    // Neither failure may leave an output bitmap behind.
    EXPECT_FALSE(fs::exists(dir / "out.bmp"));
}

// Corpus PNGs against ImageMagick: alpha pictures pixel for pixel, the others over
// the near-white background.
TEST(PngToBitmap, CorpusMatchesImageMagick) {
    GS_REQUIRE_CORPUS();
    if (!haveMagick()) GTEST_SKIP() << "ImageMagick not installed";
    const fs::path dir = testsupport::corpusDir() / "pillow";
    // (Pictures with a gAMA chunk other than 1/2.2 are left out: ImageMagick corrects
    // their gamma, the import does not.)
    const char* files[] = {"rgb_trns.png", "l_trns.png", "p_trns_single.png", "i_trns.png", "1_trns.png",
                           "transparent.png", "tiny.png", "p_16.png",
                           "uncompressed_la.png", "tiff_16bit_RGBa_target.png", "hopper_mask.png"};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        const fs::path p = dir / name;
        if (!fs::exists(p)) continue;
        const auto b = gs::decodePngPicture(testsupport::readFile(p));
        ASSERT_TRUE(b);
        const bool alpha = b->pixelFormat() == PixelFormat::pf32bit;
        // Pictures without alpha are flattened by ImageMagick over rgb(254,255,255), the same
        // near-white the import uses, so both give plain RGB.
        const std::string cmd = alpha ? "convert '" + p.string() + "' -depth 8 rgba:- 2>/dev/null"
                                      : "convert '" + p.string() + "' -background 'rgb(254,255,255)' -alpha remove -alpha off -depth 8 rgb:- 2>/dev/null";
        const Bytes ref = runCommand(cmd);
        const int n = alpha ? 4 : 3;
        // ImageMagick must give exactly width x height pixels of n bytes each, or the per-pixel
        // indexing below would be off.
        ASSERT_EQ(ref.size(), static_cast<size_t>(b->width()) * b->height() * n);
        int worst = 0;
        for (int y = 0; y < b->height(); ++y)
            for (int x = 0; x < b->width(); ++x) {
                const gs::RgbQuad q = b->pixelQuad(x, y);
                const uint8_t* r = &ref[static_cast<size_t>(n) * (static_cast<size_t>(y) * b->width() + x)];
                if (alpha && r[3] == 0 && q.reserved == 0) continue;  // colour under full transparency is free
                worst = std::max({worst, std::abs(q.r - r[0]), std::abs(q.g - r[1]), std::abs(q.b - r[2])});
                if (alpha) worst = std::max(worst, std::abs(q.reserved - r[3]));
            }
        // A difference of 1 per channel is allowed for rounding.
        EXPECT_LE(worst, 1);
    }
}

// An icon as the icon loader gives it: 32-bit colour and a mask, top row first.
gs::IconHandle makeIcon(int w, int h, int bitCount) {
    // Colour B = x, G = y, R = 200. Alpha is 10 + x only at 32 bits and 0 otherwise. The mask
    // marks every pixel where (x + y) is a multiple of 3.
    gs::IconHandle icon;
    icon.width = w;
    icon.height = h;
    icon.bitCount = bitCount;
    icon.color = Bitmap(w, h, PixelFormat::pf32bit);
    icon.mask.assign(static_cast<size_t>(w) * h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            icon.color.setPixelQuad(x, y, {uint8_t(x), uint8_t(y), 200, uint8_t(bitCount == 32 ? 10 + x : 0)});
            icon.mask[static_cast<size_t>(y) * w + x] = (x + y) % 3 == 0;
        }
    return icon;
}

// Masked pixels must become all zeros. The others keep their colour, and take their alpha from the
// colour bitmap only at 32 bits; at any other depth they are opaque.
TEST(IconToPng, MaskMakesClearPixelsAndDepthDecidesAlpha) {
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        const auto icon = makeIcon(48, 48, bits);
        const Bitmap rgba = gs::iconToRgba(icon, bits);
        ASSERT_EQ(rgba.width(), 48);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                const gs::RgbQuad q = rgba.pixelQuad(x, y);
                if ((x + y) % 3 == 0) {
                    EXPECT_EQ(q, (gs::RgbQuad{0, 0, 0, 0}));
                } else {
                    EXPECT_EQ(q, (gs::RgbQuad{uint8_t(x), uint8_t(y), 200, uint8_t(bits == 32 ? 10 + x : 255)}));
                }
            }
    }
}

TEST(IconToPng, WritesAn8BitRgbaPngThatImageMagickReads) {
    testsupport::TempDir dir;
    const auto icon = makeIcon(48, 48, 24);
    ASSERT_TRUE(gs::IconToPng(icon, 24, dir / "icon.png"));
    const Bytes png = testsupport::readFile(dir / "icon.png");
    ASSERT_GT(png.size(), 33u);
    // Bytes 24 and 25 are the IHDR bit depth and colour type.
    EXPECT_EQ(png[24], 8) << "bit depth";
    EXPECT_EQ(png[25], 6) << "colour type RGBA";
    if (!haveMagick()) GTEST_SKIP() << "ImageMagick not installed";
    const Bytes ref = runCommand("convert '" + (dir / "icon.png").string() + "' -depth 8 rgba:-");
    ASSERT_EQ(ref.size(), 48u * 48 * 4);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const uint8_t* r = &ref[4 * (static_cast<size_t>(y) * 48 + x)];
            const bool clear = (x + y) % 3 == 0;
            // ImageMagick's rgba output is R, G, B, A, so an unmasked pixel reads (200, y, x,
            // 255).
            EXPECT_EQ(std::vector<int>(r, r + 4),
                      clear ? std::vector<int>({0, 0, 0, 0}) : std::vector<int>({200, y, x, 255}));
        }
}

TEST(IconToPng, InvalidIconOrUnwritablePathFails) {
    testsupport::TempDir dir;
    // A default IconHandle has no image, so it cannot be written.
    const gs::Status invalid = gs::IconToPng(gs::IconHandle{}, 32, dir / "a.png");
    EXPECT_FALSE(invalid);
    EXPECT_EQ(testsupport::failureText(invalid), "The icon can not be written as PNG");
    const gs::Status unwritable = gs::IconToPng(makeIcon(4, 4, 32), 32, dir / "no" / "a.png");
    EXPECT_FALSE(unwritable);
    // The directory "no" does not exist, so the write fails. Only the start of the message is
    // checked, because the system's error text follows it.
    EXPECT_EQ(testsupport::failureText(unwritable).rfind("Can not write file " + (dir / "no" / "a.png").string() + ": ", 0), 0u)
        << testsupport::failureText(unwritable);
    EXPECT_FALSE(fs::exists(dir / "a.png"));
}

}  // namespace

namespace {

// PNG icon images with transparency whose bit depth x channels is not 32 decode to 32
// bits with their alpha, as the system's icon loader gives them, and keep that alpha
// in PNG export; the file's own facts (bit count from IHDR) stay what the file says.
TEST(IconToPng, PngImagesKeepTheirAlphaAtEveryDepth) {
    // factsBits is the bit count read from the PNG's own IHDR (depth x channels), not the depth of
    // the loaded icon.
    struct Case {
        const char* name;
        iconfix::PngLayout layout;
        int factsBits;
        std::vector<gs::RgbQuad> expect;  // B, G, R, A; transparent pixels all 0
    };
    auto layout = [](int depth, int colorType, std::vector<uint32_t> samples, std::vector<uint8_t> plte = {},
                     std::vector<uint8_t> trns = {}) {
        iconfix::PngLayout s;
        s.width = 3;
        s.depth = depth;
        s.colorType = colorType;
        s.samples = std::move(samples);
        s.plte = std::move(plte);
        s.trns = std::move(trns);
        return s;
    };
    // Expected values: grey+alpha 8 is 8 x 2 = 16 bits, RGBA 16 is 16 x 4 = 64 and a palette is 8.
    // Fully clear pixels come out as all zeros, and palette entry 2, past the tRNS data, is
    // opaque.
    const Case cases[] = {
        {"grey+alpha 8", layout(8, 4, {100, 0, 50, 128, 200, 255}), 16,
         {{0, 0, 0, 0}, {50, 50, 50, 128}, {200, 200, 200, 255}}},
        {"RGBA 16", layout(16, 6, {0xFFFF, 0, 0, 0, 0xFFFF, 0, 0, 0x8080, 0, 0, 0xFFFF, 0xFFFF}), 64,
         {{0, 0, 0, 0}, {0, 0, 255, 128}, {255, 0, 0, 255}}},
        {"palette + tRNS", layout(8, 3, {0, 1, 2}, {10, 20, 30, 40, 50, 60, 70, 80, 90}, {0, 200}), 8,
         {{0, 0, 0, 0}, {60, 50, 40, 200}, {90, 80, 70, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes png = iconfix::makePng(c.layout);
        const Bytes file = iconfix::makeIconFile({png});
        const auto facts = gs::readImageFacts(png);
        ASSERT_TRUE(facts);
        EXPECT_EQ(facts->bitCount, c.factsBits) << "the file's facts";
        const auto icon = gs::loadIconFromBytes(file);
        ASSERT_TRUE(icon);
        // Whatever the file's depth, the loaded icon is 32 bits with alpha.
        EXPECT_EQ(icon->bitCount, 32);
        EXPECT_TRUE(icon->hasAlpha);
        // Export is given the file's bit count, as Save Icon reads it.
        const auto decoded = gs::decodePng(gs::iconToPngBytes(*icon, c.factsBits));
        ASSERT_TRUE(decoded);
        std::vector<gs::RgbQuad> got;
        for (int x = 0; x < 3; ++x) got.push_back(decoded->pixelQuad(x, 0));
        EXPECT_EQ(got, c.expect);
    }
}

}  // namespace
