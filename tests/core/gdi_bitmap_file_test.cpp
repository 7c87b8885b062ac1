// Bitmap files: writing at every depth, reading every header and compression, refusing
// bad files, and agreement with ImageMagick on files it wrote or reads.
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/byte_reader.h"
#include "core/gdi/bitmap_file.h"
#include "support/test_support.h"

using namespace gs;
using testsupport::put16;
using testsupport::put32;

namespace {

// A DIB described field by field; masks go inside headers of 52 bytes or more,
// after the header otherwise.
struct DibLayout {
    // A value of 12 selects the core header, whose width, height, planes and bit count are 16-bit
    // fields and whose palette entries are 3 bytes. Any other value writes the 40-byte info
    // fields, then zero-pads or cuts the header to exactly this many bytes.
    uint32_t headerSize = 40;
    // Signed as in the file: a negative height describes a top-down picture. The core header keeps
    // only the low 16 bits of each.
    int32_t width = 1, height = 1;
    uint16_t planes = 1, bits = 24;
    // The tests use 0 for plain rows, 1 for RLE8, 2 for RLE4, 3 for bit fields and 4 for JPEG.
    uint32_t compression = 0;
    // Written as given, independent of the palette's length, so a layout can claim more or fewer
    // colours than it carries.
    uint32_t clrUsed = 0;
    std::vector<uint32_t> masks;
    std::vector<RgbQuad> palette;
    // Raw row data, already padded by each test. Its length also fills the image-size field.
    std::vector<uint8_t> pixels;
};

// Builds the header, masks, palette and rows with no 14-byte file header; readDib takes these
// bytes directly, and fileBytes wraps them.
std::vector<uint8_t> dibBytes(const DibLayout& s) {
    std::vector<uint8_t> v;
    put32(v, s.headerSize);
    if (s.headerSize == 12) {
        put16(v, static_cast<uint16_t>(s.width));
        put16(v, static_cast<uint16_t>(s.height));
        put16(v, s.planes);
        put16(v, s.bits);
    } else {
        put32(v, static_cast<uint32_t>(s.width));
        put32(v, static_cast<uint32_t>(s.height));
        put16(v, s.planes);
        put16(v, s.bits);
        put32(v, s.compression);
        // The image-size field is the pixel byte count.
        put32(v, static_cast<uint32_t>(s.pixels.size()));
        // The two density fields and the important-colour count hold fixed values that the tests
        // never vary.
        put32(v, 2835);
        put32(v, 2835);
        put32(v, s.clrUsed);
        put32(v, 0);
        // From 52 bytes up the masks sit inside the header, starting at byte 40. With 52 bytes,
        // three masks fill bytes 40 to 51 exactly; with 124, four masks end at 55 and the rest is
        // zero.
        if (s.headerSize >= 52)
            for (uint32_t m : s.masks) put32(v, m);
        // Padding with zeros reaches sizes such as 66. A size below 40 truncates: the 8 of the
        // header-size-8 case keeps only the size field and the width.
        v.resize(s.headerSize, 0);
        // Below 52 the masks follow the header. A 40-byte header with three masks puts them at
        // bytes 40 to 51, before any palette.
        if (s.headerSize < 52)
            for (uint32_t m : s.masks) put32(v, m);
    }
    for (const RgbQuad& q : s.palette) {
        v.push_back(q.b);
        v.push_back(q.g);
        v.push_back(q.r);
        // Core palette entries have no reserved byte; the others carry a zero one.
        if (s.headerSize != 12) v.push_back(0);
    }
    v.insert(v.end(), s.pixels.begin(), s.pixels.end());
    return v;
}

// Prefixes the 14-byte file header, so that bfOffBits points at the first pixel byte.
std::vector<uint8_t> fileBytes(const DibLayout& s) {
    const auto dib = dibBytes(s);
    std::vector<uint8_t> v = {'B', 'M'};
    put32(v, static_cast<uint32_t>(14 + dib.size()));
    put32(v, 0);
    // The pixel offset is everything before the rows. A 40-byte header with no palette and 8 pixel
    // bytes gives 14 + 48 - 8 = 54.
    put32(v, static_cast<uint32_t>(14 + dib.size() - s.pixels.size()));
    v.insert(v.end(), dib.begin(), dib.end());
    return v;
}

// The arguments are red, green, blue, but the quad stores blue, green, red, which is the byte
// order in the file.
RgbQuad rgb(int r, int g, int b) { return {uint8_t(b), uint8_t(g), uint8_t(r), 0}; }

// A picture with a different colour at every pixel, odd-sized so rows carry padding.
Bitmap testPicture(PixelFormat pf) {
    // Drawn at 32 bits so every channel, the reserved byte included, can be set before converting
    // to the requested format.
    Bitmap b(13, 5, PixelFormat::pf32bit);
    // Every value fits a byte: at x 12 and y 4, blue is 228, green 200, red 144 and reserved 244.
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            b.setPixelQuad(x, y, RgbQuad{uint8_t(x * 19), uint8_t(y * 50), uint8_t(x * y * 3), uint8_t(x * 20 + y)});
    // Narrower formats lose bits here, so round trips compare against this converted picture, not
    // the 32-bit drawing.
    b.setPixelFormat(pf);
    return b;
}


// The pixels ImageMagick reads from each file, as R, G, B bytes, top row first; one run
// of convert for all of them. Empty when convert fails.
std::vector<std::vector<uint8_t>> convertRgb(const std::vector<std::filesystem::path>& files,
                                             const testsupport::TempDir& dir) {
    std::string cmd = "convert";
    // Each name is single-quoted so the shell keeps spaces in paths.
    for (const auto& f : files) cmd += " '" + f.string() + "'";
    // +adjoin with the %03d pattern makes convert write one raw file per input, numbered from 000
    // in input order; -depth 8 makes it 3 bytes per pixel.
    cmd += " -depth 8 +adjoin rgb:'" + (dir / "pixels-%03d.rgb").string() + "' 2>/dev/null";
    // An empty result lets the callers' size assertions report the failure.
    if (std::system(cmd.c_str()) != 0) return {};
    std::vector<std::vector<uint8_t>> out;
    for (size_t i = 0; i < files.size(); ++i) {
        char name[32];
        // Rebuilds convert's name for the i-th input: i 7 gives pixels-007.rgb.
        std::snprintf(name, sizeof name, "pixels-%03zu.rgb", i);
        out.push_back(testsupport::readFile(dir / name));
    }
    return out;
}

::testing::AssertionResult samePixels(const Bitmap& b, const std::vector<uint8_t>& rgbBytes) {
    // A 13 x 5 picture needs 195 bytes.
    if (rgbBytes.size() != static_cast<size_t>(b.width()) * b.height() * 3)
        return ::testing::AssertionFailure() << "size " << rgbBytes.size();
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            // Rows are top first: pixel (2, 1) of a 13-wide picture starts at (1 * 13 + 2) * 3 =
            // 45.
            const uint8_t* p = &rgbBytes[(static_cast<size_t>(y) * b.width() + x) * 3];
            if (b.pixel(x, y) != RGB(p[0], p[1], p[2]))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex
                                                     << b.pixel(x, y) << ", expected " << int(p[0]) << " "
                                                     << int(p[1]) << " " << int(p[2]);
        }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(GdiBitmapFile, RoundTripAtEveryDepth) {
    // bits and compression are the header values expected in the file; readBack is the format that
    // reading should return.
    struct Case { PixelFormat pf; int bits; uint32_t compression; PixelFormat readBack; };
    const Case cases[] = {
        {PixelFormat::pf1bit, 1, 0, PixelFormat::pf1bit},     {PixelFormat::pf4bit, 4, 0, PixelFormat::pf4bit},
        {PixelFormat::pf8bit, 8, 0, PixelFormat::pf8bit},     {PixelFormat::pf15bit, 16, 0, PixelFormat::pf15bit},
        {PixelFormat::pf16bit, 16, 3, PixelFormat::pf16bit},  {PixelFormat::pf24bit, 24, 0, PixelFormat::pf24bit},
        {PixelFormat::pf32bit, 32, 0, PixelFormat::pf32bit},  {PixelFormat::pfDevice, 32, 0, PixelFormat::pf32bit},
    };
    for (const auto& c : cases) {
        const Bitmap b = testPicture(c.pf);
        const auto bytes = encodeBitmapFile(b);
        // Offsets are in the whole file: bfSize at 2, then height at 22, bit count at 28 and
        // compression at 30, i.e. 14 plus the info-header offsets 8, 14 and 16.
        ByteReader r(bytes);
        EXPECT_EQ(*r.u16(28), c.bits);
        EXPECT_EQ(*r.u32(30), c.compression);
        EXPECT_EQ(*r.u32(2), bytes.size());
        EXPECT_EQ(*r.s32(22), 5);  // bottom-up
        Bitmap back = *readBitmapFile(bytes);
        EXPECT_EQ(back.pixelFormat(), c.readBack);
        // Only the device format differs on reading back; it is converted back to it before
        // comparing.
        if (c.pf == c.readBack) {
            EXPECT_EQ(back, b) << int(c.pf);
        } else {
            back.setPixelFormat(c.pf);
            EXPECT_EQ(back, b) << int(c.pf);
        }
    }
    // Details of the layout: masks of the 5-6-5 file, alpha bytes of the 32-bit file,
    // the bottom row written first.
    const auto b16 = encodeBitmapFile(testPicture(PixelFormat::pf16bit));
    ByteReader r16(b16);
    // The three masks follow the 40-byte info header at 54, so bfOffBits is 54 + 12 = 66.
    EXPECT_EQ(*r16.u32(54), 0xF800u);
    EXPECT_EQ(*r16.u32(58), 0x07E0u);
    EXPECT_EQ(*r16.u32(62), 0x001Fu);
    EXPECT_EQ(*r16.u32(10), 66u);
    const Bitmap p32 = testPicture(PixelFormat::pf32bit);
    const auto b32 = encodeBitmapFile(p32);
    // 13 pixels of 4 bytes make a 52-byte row with no padding. The bottom row, y 4, comes first,
    // so pixel 3's reserved byte is at 54 + 12 + 3, showing the alpha byte is kept.
    EXPECT_EQ(b32[54 + 4 * 3 + 3], p32.pixelQuad(3, 4).reserved);  // (3, bottom row) first
    const auto b8 = encodeBitmapFile(testPicture(PixelFormat::pf8bit));
    // Offset 46 is the colour-count field (14 + 32); an 8-bit file names all 256 entries.
    EXPECT_EQ(ByteReader(b8).u32(46), 256u);
}

TEST(GdiBitmapFile, SaveAndLoadThroughFiles) {
    testsupport::TempDir dir;
    const Bitmap b = testPicture(PixelFormat::pf24bit);
    ASSERT_TRUE(saveBitmapFile(b, dir / "a.bmp"));
    EXPECT_EQ(*loadBitmapFile(dir / "a.bmp"), b);
    const auto missing = loadBitmapFile(dir / "missing.bmp");
    EXPECT_FALSE(missing);
    // Loading from a path reports a missing file in this quoted form.
    EXPECT_EQ(testsupport::failureText(missing), "Cannot open file \"" + (dir / "missing.bmp").string() + "\".");
    // Saving fails when the folder does not exist.
    EXPECT_FALSE(saveBitmapFile(b, dir / "no" / "such" / "folder.bmp"));
}

TEST(GdiBitmapFile, ReadsCoreHeaderBottomUp) {
    DibLayout s;
    s.headerSize = 12;
    s.width = 3;
    s.height = 2;
    s.bits = 1;
    s.palette = {rgb(10, 20, 30), rgb(200, 210, 220)};
    // Rows are padded to 4 bytes. In the first data byte, 0xA0 is bits 1010, and 0x40 is 0100; y 0
    // is the top row, so it reads the second data row.
    s.pixels = {0xA0, 0, 0, 0, 0x40, 0, 0, 0};  // bottom row 1,0,1; top row 0,1,0
    const Bitmap b = *readBitmapFile(fileBytes(s));
    ASSERT_EQ(b.pixelFormat(), PixelFormat::pf1bit);
    EXPECT_EQ(b.pixel(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(b.pixel(1, 0), RGB(200, 210, 220));
    EXPECT_EQ(b.pixel(0, 1), RGB(200, 210, 220));
    EXPECT_EQ(b.pixel(1, 1), RGB(10, 20, 30));
}

TEST(GdiBitmapFile, ReadsTopDownAndShortPalettes) {
    DibLayout s;
    s.width = 1;
    s.height = -2;
    // Height -2 makes the first data row y 0; its bytes blue 1, green 2, red 3 give RGB(3, 2, 1).
    s.pixels = {1, 2, 3, 0, 4, 5, 6, 0};
    Bitmap b = *readBitmapFile(fileBytes(s));
    EXPECT_EQ(b.pixel(0, 0), RGB(3, 2, 1));
    EXPECT_EQ(b.pixel(0, 1), RGB(6, 5, 4));

    DibLayout p;
    p.width = 4;
    p.height = 1;
    p.bits = 8;
    // Only two entries are in the file, yet indexes 7 and 255 appear in the row.
    p.clrUsed = 2;
    p.palette = {rgb(1, 1, 1), rgb(9, 8, 7)};
    p.pixels = {1, 0, 255, 7};
    b = *readBitmapFile(fileBytes(p));
    ASSERT_EQ(b.palette().size(), 256u);  // room for every index
    EXPECT_EQ(b.pixel(0, 0), RGB(9, 8, 7));
    // Index 255 lies past the file's two entries and resolves to black.
    EXPECT_EQ(b.pixel(2, 0), clBlack);

    // More entries than the bit count allows: the first 2^bits are taken.
    DibLayout big;
    big.width = 2;
    big.bits = 1;
    big.clrUsed = 3;
    big.palette = {rgb(5, 5, 5), rgb(6, 6, 6), rgb(7, 7, 7)};
    // 0x40 sets the second pixel's bit, so it uses index 1.
    big.pixels = {0x40, 0, 0, 0};
    b = *readBitmapFile(fileBytes(big));
    EXPECT_EQ(b.palette().size(), 2u);
    EXPECT_EQ(b.pixel(1, 0), RGB(6, 6, 6));
    // With no bfOffBits, readDib finds the rows only by skipping all three entries that clrUsed
    // names, though it keeps just two.
    EXPECT_EQ(readDib(dibBytes(big))->pixel(1, 0), RGB(6, 6, 6));  // rows after all three entries
}

TEST(GdiBitmapFile, ReadsBitFields) {
    // 32 bits, V5 header, red in the low byte and alpha in the high byte.
    DibLayout s;
    s.headerSize = 124;
    s.width = 1;
    s.bits = 32;
    s.compression = 3;
    // The pixel word is 0x44332211: red 0x11, green 0x22, blue 0x33, alpha 0x44. The quad lists
    // blue first.
    s.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
    s.pixels = {0x11, 0x22, 0x33, 0x44};
    Bitmap b = *readBitmapFile(fileBytes(s));
    EXPECT_EQ(b.pixelFormat(), PixelFormat::pf32bit);
    EXPECT_EQ(b.pixelQuad(0, 0), (RgbQuad{0x33, 0x22, 0x11, 0x44}));

    // The same in a 40-byte header: three masks after it and no alpha.
    s.headerSize = 40;
    s.masks.pop_back();
    b = *readBitmapFile(fileBytes(s));
    EXPECT_EQ(b.pixelQuad(0, 0), (RgbQuad{0x33, 0x22, 0x11, 0}));

    // 16 bits 4-4-4: widened by repeating the bits, given as 24 bits.
    DibLayout f;
    f.width = 2;
    f.bits = 16;
    f.compression = 3;
    // For word 0x035A, red is 3, green 5 and blue 0xA. Repeating each 4-bit value makes 8 bits: 3
    // becomes 0x33.
    f.masks = {0x0F00, 0x00F0, 0x000F};
    f.pixels = {0x5A, 0x03, 0xFF, 0x0F};  // 0x035A: r 3, g 5, b 10; 0x0FFF white
    b = *readBitmapFile(fileBytes(f));
    EXPECT_EQ(b.pixelFormat(), PixelFormat::pf24bit);
    EXPECT_EQ(b.pixel(0, 0), RGB(0x33, 0x55, 0xAA));
    EXPECT_EQ(b.pixel(1, 0), clWhite);

    // 5-6-5 and 5-5-5 keep their words.
    f.masks = {0xF800, 0x07E0, 0x001F};
    f.pixels = {0x21, 0xFC, 0x00, 0x00};
    b = *readBitmapFile(fileBytes(f));
    EXPECT_EQ(b.pixelFormat(), PixelFormat::pf16bit);
    EXPECT_EQ(b.pixel(0, 0), RGB(255, 134, 8));
    // With no masks, 16 bits mean 5-5-5. Word 0xC3E0 gives red 10000, widened to 128 + 4 = 0x84,
    // green 11111 = 255 and blue 0.
    f.compression = 0;
    f.masks.clear();
    f.pixels = {0xE0, 0xC3, 0x00, 0x00};  // top bit set: ignored
    b = *readBitmapFile(fileBytes(f));
    EXPECT_EQ(b.pixelFormat(), PixelFormat::pf15bit);
    EXPECT_EQ(b.pixel(0, 0), RGB(0x84, 0xFF, 0));
}

TEST(GdiBitmapFile, ReadsRunLengthData) {
    DibLayout s;
    s.width = 5;
    s.height = 3;
    s.bits = 8;
    s.compression = 1;
    s.palette.resize(256);
    for (int i = 0; i < 256; ++i) s.palette[i] = rgb(i, i, i);
    // The bottom row is painted first. After end of row, the position is x 0 of the middle row;
    // the delta's 1, 1 moves right one and up one, to x 1 of the top row. The middle row is never
    // painted and stays index 0.
    s.pixels = {
        3, 7,                    // bottom row: 7 7 7
        0, 3, 1, 2, 3, 0,        //             1 2 (a padded literal run, its 3 past the edge)
        0, 0,                    // end of row
        0, 2, 1, 1,              // delta: x 1, y 2 (top row)
        2, 9,                    // top row: . 9 9
        0, 1,                    // end of bitmap
        4, 4,                    // never read
    };
    Bitmap b = *readBitmapFile(fileBytes(s));
    ASSERT_EQ(b.pixelFormat(), PixelFormat::pf8bit);
    // scanLine counts from the top, so the bottom row written first is y 2.
    const int expected[3][5] = {{0, 9, 9, 0, 0}, {0, 0, 0, 0, 0}, {7, 7, 7, 1, 2}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(b.scanLine(y)[x], expected[y][x]) << x << "," << y;

    DibLayout f;
    f.width = 6;
    f.height = 1;
    f.bits = 4;
    f.compression = 2;
    f.palette.resize(16);
    // The run of 5 alternates the byte's two nibbles: 1 2 1 2 1. The literal places A at x 5; B
    // and C fall past the width of 6. Its three nibbles take two bytes, an even count, so no pad
    // byte follows.
    f.pixels = {5, 0x12, 0, 3, 0xAB, 0xC0};  // 1 2 1 2 1, then literal A B C (last one clipped)
    b = *readBitmapFile(fileBytes(f));
    // Each 4-bit scan-line byte holds two pixels: 0x1A is pixel 4 (1) and pixel 5 (A).
    EXPECT_EQ(b.scanLine(0)[0], 0x12);
    EXPECT_EQ(b.scanLine(0)[1], 0x12);
    EXPECT_EQ(b.scanLine(0)[2], 0x1A);

    // Data that ends without the end-of-bitmap escape keeps what was painted.
    s.pixels = {2, 5};
    b = *readBitmapFile(fileBytes(s));
    EXPECT_EQ(b.scanLine(2)[1], 5);
    EXPECT_EQ(b.scanLine(0)[0], 0);
}

TEST(GdiBitmapFile, RefusesBadHeaders) {
    // A valid base: 2 x 2 at 8 bits with a full palette, and rows of 2 bytes padded to 4, so 8
    // bytes. Each case then changes one or two things.
    auto base = [] {
        DibLayout s;
        s.width = 2;
        s.height = 2;
        s.bits = 8;
        s.palette.resize(256);
        s.pixels.assign(8, 0);
        return s;
    };
    struct Case { const char* what; DibLayout layout; };
    std::vector<Case> cases;
    { auto s = base(); s.planes = 0; cases.push_back({"planes 0", s}); }
    { auto s = base(); s.planes = 2; cases.push_back({"planes 2", s}); }
    { auto s = base(); s.compression = 2; cases.push_back({"RLE4 with 8 bits", s}); }
    { auto s = base(); s.bits = 4; s.palette.resize(16); s.compression = 1; cases.push_back({"RLE8 with 4 bits", s}); }
    { auto s = base(); s.bits = 24; s.palette.clear(); s.compression = 3; s.masks = {0xFF0000, 0xFF00, 0xFF};
      // Rows of two 3-byte pixels pad from 6 to 8 bytes, so 16 pixel bytes; only the bit-field and
      // 24-bit pairing is wrong.
      s.pixels.assign(16, 0); cases.push_back({"bit fields with 24 bits", s}); }
    { auto s = base(); s.compression = 1; s.height = -2; cases.push_back({"top-down RLE8", s}); }
    { auto s = base(); s.compression = 4; cases.push_back({"JPEG", s}); }
    { auto s = base(); s.bits = 2; s.palette.resize(4); cases.push_back({"2 bits", s}); }
    { auto s = base(); s.bits = 0; cases.push_back({"0 bits", s}); }
    { auto s = base(); s.width = 0; cases.push_back({"width 0", s}); }
    { auto s = base(); s.width = -2; cases.push_back({"width -2", s}); }
    { auto s = base(); s.height = 0; cases.push_back({"height 0", s}); }
    { auto s = base(); s.height = INT_MIN; cases.push_back({"height INT_MIN", s}); }
    { auto s = base(); s.width = 32769; cases.push_back({"width over the limit", s}); }
    { auto s = base(); s.width = 10000; s.height = 10000; cases.push_back({"pixels over the limit", s}); }
    { auto s = base(); s.width = 0x7FFFFFFF; s.height = -0x7FFFFFFF; cases.push_back({"huge", s}); }
    { auto s = base(); s.headerSize = 66; cases.push_back({"header size 66", s}); }
    { auto s = base(); s.headerSize = 8; cases.push_back({"header size 8", s}); }
    { auto s = base(); s.pixels.resize(5); cases.push_back({"rows cut short", s}); }
    { auto s = base(); s.width = 8192; s.height = 8192; cases.push_back({"a huge picture in a tiny file", s}); }
    { auto s = base(); s.clrUsed = 0xFFFFFFFF; s.palette.clear(); s.pixels.clear(); cases.push_back({"huge colour count", s}); }
    // Each case must be refused both with the file header and as a bare DIB.
    for (const auto& c : cases) {
        EXPECT_FALSE(readBitmapFile(fileBytes(c.layout))) << c.what;
        EXPECT_FALSE(readDib(dibBytes(c.layout))) << c.what;
    }
    // A refusal carries only this general text, not the reason.
    EXPECT_EQ(testsupport::failureText(readBitmapFile(fileBytes(cases[0].layout))), "Bitmap image is not valid");
    // Fourteen bytes, a full file header, with the wrong signature.
    const std::vector<uint8_t> notBm = {'B', 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(readBitmapFile(notBm));
    EXPECT_FALSE(readBitmapFile(std::vector<uint8_t>{'B', 'M'}));
    EXPECT_FALSE(readBitmapFile(std::vector<uint8_t>{}));
}

TEST(GdiBitmapFile, RowDataBoundaries) {
    // 24 bits, 1 x 2: rows of 4 bytes, 3 of them pixel bytes.
    DibLayout s;
    s.width = 1;
    s.height = 2;
    s.pixels = {1, 2, 3, 0, 4, 5, 6, 0};
    EXPECT_TRUE(readBitmapFile(fileBytes(s)));
    // Seven bytes cover all three pixel bytes of the second row, lacking only its pad byte.
    s.pixels.resize(7);  // the last padding byte missing: accepted
    // Bottom-up, y 0 is the second data row, bytes 4, 5, 6, which give RGB(6, 5, 4).
    EXPECT_EQ(readBitmapFile(fileBytes(s))->pixel(0, 0), RGB(6, 5, 4));
    s.pixels.resize(6);  // a pixel byte missing: refused
    EXPECT_FALSE(readBitmapFile(fileBytes(s)));

    // bfOffBits past the end, and pointing into the header (rows follow the table then).
    s.pixels = {1, 2, 3, 0, 4, 5, 6, 0};
    auto bytes = fileBytes(s);
    // bfOffBits is little-endian at bytes 10 to 13; its low two bytes set to 0xFF give 65535, far
    // past the end.
    bytes[10] = 0xFF;
    bytes[11] = 0xFF;
    EXPECT_FALSE(readBitmapFile(bytes));
    // An offset of 20 falls inside the header, so the rows are read from 54. pixel(0, 1) is the
    // bottom row, the first data bytes 1, 2, 3, giving RGB(3, 2, 1).
    bytes[10] = 20;
    bytes[11] = 0;
    EXPECT_EQ(readBitmapFile(bytes)->pixel(0, 1), RGB(3, 2, 1));
}

TEST(GdiBitmapFile, ReadsIconImageRows) {
    // An icon image: the header counts colour and mask rows; the mask follows the colour rows.
    DibLayout s;
    s.width = 2;
    // The height of 4 counts the 2 colour rows and the 2 mask rows.
    s.height = 4;
    s.bits = 4;
    s.palette.resize(16);
    s.palette[3] = rgb(1, 2, 3);
    // Each 4-bit row of 2 pixels is 1 byte padded to 4. The first colour row (bottom) holds index
    // 3 at x 0, and the second (top) holds it at x 1.
    s.pixels = {0x30, 0, 0, 0, 0x03, 0, 0, 0, /* mask */ 0xC0, 0, 0, 0, 0x40, 0, 0, 0};
    size_t consumed = 0;
    const auto bytes = dibBytes(s);
    // Asked for 2 rows, the reader returns a 2-row picture. consumed counts the 40-byte header,
    // the 16 four-byte entries and the 8 colour-row bytes, not the mask rows.
    Bitmap b = *readDib(bytes, 2, &consumed);
    EXPECT_EQ(b.height(), 2);
    EXPECT_EQ(consumed, 40u + 64u + 8u);
    EXPECT_EQ(b.pixel(1, 0), RGB(1, 2, 3));
    EXPECT_EQ(b.pixel(0, 1), RGB(1, 2, 3));
    // Index 0 of the zero-filled palette is black.
    EXPECT_EQ(b.pixel(0, 0), clBlack);
}

TEST(GdiBitmapFile, ReadsFilesWrittenByImageMagick) {
    if (!testsupport::haveMagick()) GTEST_SKIP() << "ImageMagick convert not installed";
    testsupport::TempDir dir;
    // Source pictures of 7 x 5 written here as XPM files (read with their palette, so
    // ImageMagick writes paletted bitmaps without quantizing), with 20 and 4 colours.
    auto colour = [](int i) { return std::array<uint8_t, 3>{uint8_t(i * 13), uint8_t(i * 50), uint8_t(255 - i * 12)}; };
    auto writeXpm = [&](const std::string& name, int colours, std::vector<uint8_t>& rgbOut) {
        char line[64];
        // XPM's first string gives width, height, colour count and characters per pixel.
        std::string x = "/* XPM */\nstatic char *p[] = {\n\"7 5 " + std::to_string(colours) + " 1\",\n";
        for (int i = 0; i < colours; ++i) {
            const auto c = colour(i);
            std::snprintf(line, sizeof line, "\"%c c #%02X%02X%02X\",\n", 'a' + i, c[0], c[1], c[2]);
            x += line;
        }
        for (int y = 0; y < 5; ++y) {
            x += "\"";
            for (int xx = 0; xx < 7; ++xx) {
                // Colour letters cycle along each row and shift by 3 per row. With 4 colours, x 2
                // at y 1 uses (2 + 3) % 4 = 1, 'b'. The expected RGB bytes are collected top row
                // first.
                const int i = (xx + 3 * y) % colours;
                x += static_cast<char>('a' + i);
                const auto c = colour(i);
                rgbOut.insert(rgbOut.end(), c.begin(), c.end());
            }
            x += y < 4 ? "\",\n" : "\"\n};\n";
        }
        testsupport::writeFile(dir / name, std::vector<uint8_t>(x.begin(), x.end()));
    };
    std::vector<uint8_t> rgb20, rgb4;
    writeXpm("src20.xpm", 20, rgb20);
    writeXpm("src4.xpm", 4, rgb4);

    // One run of convert per source writes every variant (a run costs far more than a file).
    struct Case { const char* options; const char* name; int bits; uint32_t headerSize; uint32_t compression; };
    // BMP3: and BMP2: prefixes select the 40-byte and 12-byte headers; a plain -write gives the
    // 124-byte header this table expects.
    const Case cases20[] = {
        {"-compress None -write BMP3:", "p8.bmp", 8, 40, 0},
        {"-compress RLE -write BMP3:", "rle8.bmp", 8, 40, 1},
        {"-write BMP2:", "os2.bmp", 8, 12, 0},
        {"-type TrueColor -write BMP3:", "t24.bmp", 24, 40, 0},
        {"-type TrueColorAlpha -write ", "t32v5.bmp", 32, 124, 3},
        {"-type TrueColor -write ", "t24v5.bmp", 24, 124, 0},
    };
    const Case cases4[] = {
        {"-compress None -write BMP3:", "p4.bmp", 4, 40, 0},
        {"-write BMP2:", "os2p4.bmp", 4, 12, 0},
    };
    // Each parenthesised +clone writes one variant and deletes the clone, so every variant starts
    // from the unchanged source; null: discards the final image.
    auto run = [&](const char* source, std::span<const Case> cases, const std::vector<uint8_t>& expected) {
        std::string cmd = "convert -respect-parentheses '" + (dir / source).string() + "'";
        for (const auto& c : cases)
            cmd += std::string(" '(' +clone ") + c.options + "'" + (dir / c.name).string() + "' +delete ')'";
        cmd += " null: 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        for (const auto& c : cases) {
            const auto bytes = testsupport::readFile(dir / c.name);
            ByteReader r(bytes);
            // The header size is at 14; the bit count is at 24 in a core header (14 + 10) and at
            // 28 otherwise.
            EXPECT_EQ(r.u32(14), c.headerSize) << c.name;
            const bool core = c.headerSize == 12;
            EXPECT_EQ(r.u16(core ? 24 : 28), c.bits) << c.name;
            if (!core) {
                EXPECT_EQ(r.u32(30), c.compression) << c.name;
            }
            const auto b = readBitmapFile(bytes);
            ASSERT_TRUE(b) << c.name;
            // The read format must keep the file's depth, so a paletted file does not come back
            // widened.
            EXPECT_EQ(bitCountOf(b->pixelFormat()), c.bits) << c.name;
            EXPECT_TRUE(samePixels(*b, expected)) << c.name;
        }
    };
    run("src20.xpm", cases20, rgb20);
    run("src4.xpm", cases4, rgb4);

    // A two-colour picture at 1 bit, and 5-6-5 (the reader widens by repeating bits).
    testsupport::writeFile(dir / "bw.pbm", std::vector<uint8_t>{'P', '4', '\n', '9', ' ', '2', '\n', 0xA5, 0x80, 0x0F, 0x00});
    ASSERT_EQ(std::system(("convert '" + (dir / "bw.pbm").string() + "' -type Bilevel BMP3:'" +
                           (dir / "bw.bmp").string() + "'").c_str()), 0);
    const Bitmap bw = *loadBitmapFile(dir / "bw.bmp");
    EXPECT_EQ(bw.pixelFormat(), PixelFormat::pf1bit);
    EXPECT_EQ(bw.pixel(0, 0), clBlack);  // PBM 1 is black
    EXPECT_EQ(bw.pixel(1, 0), clWhite);
    EXPECT_EQ(bw.pixel(8, 0), clBlack);
    EXPECT_EQ(bw.pixel(4, 1), clBlack);
    EXPECT_EQ(bw.pixel(0, 1), clWhite);
    ASSERT_EQ(std::system(("convert '" + (dir / "src4.xpm").string() + "' -type TrueColor -define bmp:subtype=RGB565 '" +
                           (dir / "565.bmp").string() + "'").c_str()), 0);
    const Bitmap b565 = *loadBitmapFile(dir / "565.bmp");
    EXPECT_EQ(b565.pixelFormat(), PixelFormat::pf16bit);
    // Colour 0 (#0000FF) survives any 5-6-5 packing; colour 3 (#2796DB) is packed by
    // ImageMagick with its own rounding, so only its first channel is certain.
    EXPECT_EQ(b565.pixel(0, 0), RGB(0, 0, 255));
    // Colour 3 has red 0x27, whose top five bits 00100, widened by repeating bits, give 0x21.
    EXPECT_EQ(GetRValue(b565.pixel(3, 0)), 0x21);
}

TEST(GdiBitmapFile, ImageMagickReadsWhatWeWrite) {
    if (!testsupport::haveMagick()) GTEST_SKIP() << "ImageMagick convert not installed";
    testsupport::TempDir dir;
    std::vector<Bitmap> pictures;
    std::vector<std::filesystem::path> files;
    for (PixelFormat pf : {PixelFormat::pf1bit, PixelFormat::pf4bit, PixelFormat::pf8bit, PixelFormat::pf15bit,
                           PixelFormat::pf16bit, PixelFormat::pf24bit, PixelFormat::pf32bit}) {
        pictures.push_back(testPicture(pf));
        // Files are named w0 to w6 in the order of the formats.
        files.push_back(dir / ("w" + std::to_string(files.size()) + ".bmp"));
        ASSERT_TRUE(saveBitmapFile(pictures.back(), files.back()));
    }
    // An empty result from a failed convert run fails the size check.
    const auto read = convertRgb(files, dir);
    ASSERT_EQ(read.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) EXPECT_TRUE(samePixels(pictures[i], read[i])) << files[i];
}

TEST(GdiBitmapFile, CorpusGoodFilesLoadAsImageMagickReadsThem) {
    GS_REQUIRE_CORPUS();
    const auto folder = testsupport::corpusDir() / "pillow/bmp/g";
    // Without the corpus folder there is nothing to load.
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "bmpsuite not present";
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == ".bmp") files.push_back(e.path());
    std::vector<Bitmap> pictures(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        auto loaded = loadBitmapFile(files[i]);
        ASSERT_TRUE(loaded) << files[i];
        pictures[i] = std::move(*loaded);
        EXPECT_FALSE(pictures[i].empty());
    }
    const int count = static_cast<int>(files.size());
    // Without ImageMagick, only loading is checked.
    if (testsupport::haveMagick()) {
        testsupport::TempDir dir;
        const auto read = convertRgb(files, dir);
        ASSERT_EQ(read.size(), files.size());
        for (size_t i = 0; i < files.size(); ++i) EXPECT_TRUE(samePixels(pictures[i], read[i])) << files[i];
    }
    // The corpus must hold more than 20 good files, so an almost empty folder does not pass
    // unnoticed.
    EXPECT_GT(count, 20);
}

TEST(GdiBitmapFile, CorpusBadAndQuestionableFilesNeverCrash) {
    GS_REQUIRE_CORPUS();
    const auto root = testsupport::corpusDir() / "pillow/bmp";
    if (!std::filesystem::is_directory(root / "b")) GTEST_SKIP() << "bmpsuite not present";
    // Wrong sizes, planes, bit counts and header sizes, top-down RLE and cut files are refused;
    // wrong densities, file and image sizes (which nothing reads), a palette count over the
    // bit count, bad indexes and RLE runs leaving the picture load.
    const std::set<std::string> mustRefuse = {"badbitcount.bmp", "badheadersize.bmp", "badplanes.bmp", "badwidth.bmp",
                                              "reallybig.bmp", "rletopdown.bmp", "shortfile.bmp"};
    for (const char* sub : {"b", "q"}) {
        for (const auto& e : std::filesystem::directory_iterator(root / sub)) {
            const auto bytes = testsupport::readFile(e.path());
            const auto b = readBitmapFile(bytes);
            const bool refused = !b;
            if (b) {
                // Asking for every pixel resolves every palette index, so a loaded picture with
                // bad indexes must still answer for each one.
                for (int y = 0; y < b->height(); ++y)
                    for (int x = 0; x < b->width(); ++x) (void)b->pixel(x, y);  // every palette index resolves
            } else {
                // Every refusal gives the one general message.
                EXPECT_EQ(testsupport::failureText(b), "Bitmap image is not valid") << e.path();
            }
            if (mustRefuse.count(e.path().filename().string())) {
                EXPECT_TRUE(refused) << e.path();
            }
        }
    }
}
