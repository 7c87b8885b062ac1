// The work icon file writer and the reading of bitmap rows at a chosen depth.
#include "core/gdi/dib_encode.h"
#include "core/iconfile/work_icon.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/gdi/colors.h"
#include "support/test_support.h"

namespace {

using gs::Bitmap;
using gs::PixelFormat;

// Reads a little-endian 16-bit value from the two bytes at `at`; for example bytes 0xA8, 0x10 give
// 0x10A8 = 4264. The caller must keep `at + 1` inside `v`.
uint16_t le16(const std::vector<uint8_t>& v, size_t at) { return static_cast<uint16_t>(v[at] | (v[at + 1] << 8)); }
// Reads a little-endian 32-bit value. The top byte is widened to uint32_t before the shift by 24,
// so a byte of 0x80 or more does not shift into the sign bit of an int.
uint32_t le32(const std::vector<uint8_t>& v, size_t at) {
    return v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) | (static_cast<uint32_t>(v[at + 3]) << 24);
}

// An 8-bit mask picture with a grey-ramp palette; `transparent` marks pixels 255.
Bitmap mask8(int w, int h, const std::vector<std::pair<int, int>>& transparent = {}) {
    // The grey ramp makes each palette index equal its grey level. Every pixel starts at 0
    // (opaque), and only the listed (x, y) pairs become 255. That is the one value the mask test
    // below expects to set a mask bit.
    Bitmap m(w, h, PixelFormat::pf8bit);
    m.palette().resize(256);
    for (int i = 0; i < 256; ++i) m.palette()[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.scanLine(y)[x] = 0;
    for (auto [x, y] : transparent) m.scanLine(y)[x] = 255;
    return m;
}

// One picture shape plus the file facts expected for it. bytesInRes counts everything after the 22
// leading bytes (6 for the directory, 16 for the one entry). Worked example for 16x16x4: the
// header is 40 + 16 * 4 = 104, the colour rows are 16 * 4 bits = 8 bytes each, so 128, and the
// mask rows are 16 bits padded to 4 bytes, so 64. The pf15bit and pfDevice pictures are expected
// to be written at 24 bits.
struct SizeCase {
    const char* name;
    int w, h;
    PixelFormat pf;
    uint32_t bytesInRes;
    uint16_t depthWord;  // bytes 8-9 of the entry
};

// Sizes worked by hand: header (+ masks or colour table) + colour rows + mask rows.
const SizeCase kSizeCases[] = {
    {"32x32x32", 32, 32, PixelFormat::pf32bit, 40 + 4096 + 128, 32},
    {"16x16x4", 16, 16, PixelFormat::pf4bit, 104 + 128 + 64, 4},
    {"16x16x1", 16, 16, PixelFormat::pf1bit, 48 + 64 + 64, 1},
    {"16x16x8", 16, 16, PixelFormat::pf8bit, 1064 + 256 + 64, 8},
    {"16x16x16", 16, 16, PixelFormat::pf16bit, 52 + 512 + 64, 16},
    {"48x48x24", 48, 48, PixelFormat::pf24bit, 40 + 144 * 48 + 8 * 48, 24},
    {"16x16 pf15bit at 24", 16, 16, PixelFormat::pf15bit, 40 + 48 * 16 + 64, 24},
    {"16x16 pfDevice at 24", 16, 16, PixelFormat::pfDevice, 40 + 48 * 16 + 64, 24},
    {"256x256x32", 256, 256, PixelFormat::pf32bit, 40 + 262144 + 8192, 32},
    {"3x5x1 padded rows", 3, 5, PixelFormat::pf1bit, 48 + 20 + 20, 1},
};

// Writes each case with a fully opaque mask, then checks the header, the entry and the info header
// field by field.
TEST(WriteWorkIcon, SizesAndEntryAtEveryDepth) {
    testsupport::TempDir dir;
    for (const SizeCase& c : kSizeCases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / "eitemp.ico";
        ASSERT_TRUE(gs::WriteWorkIcon(Bitmap(c.w, c.h, c.pf), mask8(c.w, c.h), path));
        const auto f = testsupport::readFile(path);
        // A single image follows the 22 leading bytes, so the file size is exactly 22 +
        // bytesInRes.
        ASSERT_EQ(f.size(), 22u + c.bytesInRes);
        EXPECT_EQ(le16(f, 0), 0);
        EXPECT_EQ(le16(f, 2), 1);
        EXPECT_EQ(le16(f, 4), 1);
        // Width and height are stored as one byte each modulo 256, so the 256x256 case expects 0
        // in both.
        EXPECT_EQ(f[6], c.w % 256);
        EXPECT_EQ(f[7], c.h % 256);
        EXPECT_EQ(le16(f, 8), c.depthWord);
        EXPECT_EQ(le16(f, 10), 0);
        EXPECT_EQ(le16(f, 12), 0);
        EXPECT_EQ(le32(f, 14), c.bytesInRes);
        EXPECT_EQ(le32(f, 18), 22u);
        // The info header: doubled height, one plane, the depth, bit fields only at 16.
        EXPECT_EQ(le32(f, 22), 40u);
        EXPECT_EQ(static_cast<int32_t>(le32(f, 26)), c.w);
        // The height is doubled because the colour rows and the mask rows are stacked in one
        // image.
        EXPECT_EQ(static_cast<int32_t>(le32(f, 30)), 2 * c.h);
        EXPECT_EQ(le16(f, 34), 1);
        EXPECT_EQ(le16(f, 36), c.depthWord);
        // Compression 3 (bit fields) is expected only at depth 16; every other depth uses 0.
        EXPECT_EQ(le32(f, 38), c.depthWord == 16 ? 3u : 0u);
        // Each row is rounded up to whole 32-bit words. For example, 48 pixels at 24 bits is 1152
        // bits, which is 36 words, which is 144 bytes.
        const uint32_t colorRow = ((c.w * c.depthWord + 31) / 32) * 4;
        EXPECT_EQ(le32(f, 42), colorRow * c.h) << "biSizeImage is the colour rows only";
        // Offset 54 is 22 + 32, the colours-used field. It holds 2^depth when there is a palette
        // (for example 16 at depth 4) and 0 above 8 bits.
        EXPECT_EQ(le32(f, 54), c.depthWord <= 8 ? (1u << c.depthWord) : 0u);
    }
}

// Checks the exact entry bytes for 32x32 at 32 bits: 40 + 4096 + 128 = 4264 bytes of image, so
// 4286 in all.
TEST(WriteWorkIcon, Bytes6To21Of32x32At32Bits) {
    testsupport::TempDir dir;
    ASSERT_TRUE(gs::WriteWorkIcon(Bitmap(32, 32, PixelFormat::pf32bit), mask8(32, 32), dir / "a.ico"));
    const auto f = testsupport::readFile(dir / "a.ico");
    ASSERT_EQ(f.size(), 4286u);
    const std::vector<uint8_t> expected = {32, 32, 32, 0, 0, 0, 0, 0, 0xA8, 0x10, 0, 0, 22, 0, 0, 0};  // 4264 = 0x10A8
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + 6, f.begin() + 22), expected);
}

TEST(WriteWorkIcon, MaskBitIsSetOnlyForWhite) {
    testsupport::TempDir dir;
    // 33 pixels wide so the mask rows need two 32-bit words; pixel (0,0) top-left,
    // (32,0) in the second word, (5,2) in the bottom row; (1,0) is 254, not white.
    Bitmap mask = mask8(33, 3, {{0, 0}, {32, 0}, {5, 2}});
    // 254 is one short of the transparent value and must leave its bit clear.
    mask.scanLine(0)[1] = 254;
    ASSERT_TRUE(gs::WriteWorkIcon(Bitmap(33, 3, PixelFormat::pf24bit), mask, dir / "m.ico"));
    const auto f = testsupport::readFile(dir / "m.ico");
    // 33 pixels * 24 bits = 792 bits, which is 25 words, which is 100 bytes per row; three rows
    // make 300.
    const size_t colorRows = ((33 * 24 + 31) / 32) * 4 * 3;
    // There is no colour table at 24 bits, so the mask starts right after the 40-byte info header:
    // 22 + 40 + 300 = 362.
    const size_t maskStart = 22 + 40 + colorRows;
    // A 33-bit mask row needs two words, so each row takes 8 bytes.
    ASSERT_EQ(f.size(), maskStart + 8 * 3);
    // Bottom row first: file row 0 is picture row 2, file row 2 is picture row 0.
    const std::vector<uint8_t> expected = {0x04, 0, 0, 0, 0, 0, 0, 0,   // row 2: x = 5
                                           0, 0, 0, 0, 0, 0, 0, 0,      // row 1
                                           0x80, 0, 0, 0, 0x80, 0, 0, 0};  // row 0: x = 0 and x = 32
    // Bits are packed most significant first: x = 5 is bit 2 of byte 0 (0x04), and x = 32 is bit 7
    // of byte 4 (0x80).
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + maskStart, f.end()), expected);
}

TEST(GetDibBits, Rows32And24BitsBottomUpWithAlphaAndPadding) {
    // At 32 bits a 3-pixel row is 12 bytes with no padding, so the two rows take 24 bytes. Rows
    // are stored bottom-up, so picture row 1 fills bytes 0-11 and pixel (2,1) sits at 8-11.
    Bitmap b(3, 2, PixelFormat::pf32bit);
    b.setPixelQuad(0, 0, {1, 2, 3, 4});
    b.setPixelQuad(2, 1, {5, 6, 7, 8});
    std::vector<uint8_t> head, px;
    ASSERT_TRUE(gs::GetDibBits(b, 32, head, px));
    ASSERT_EQ(head.size(), 40u);
    ASSERT_EQ(px.size(), 24u);
    EXPECT_EQ(std::vector<uint8_t>(px.begin() + 8, px.begin() + 12), (std::vector<uint8_t>{5, 6, 7, 8}));  // row 1 first
    EXPECT_EQ(std::vector<uint8_t>(px.begin() + 12, px.begin() + 16), (std::vector<uint8_t>{1, 2, 3, 4}));

    // At 24 bits a row is 9 bytes padded to 12. Pixel (2,1) takes bytes 6-8 and 9-11 are zero
    // padding. Row 0 starts at byte 12, where the alpha byte 4 of pixel (0,0) has been dropped.
    ASSERT_TRUE(gs::GetDibBits(b, 24, head, px));
    ASSERT_EQ(px.size(), 24u) << "3 pixels x 3 bytes padded to 12 per row";
    EXPECT_EQ(std::vector<uint8_t>(px.begin() + 6, px.begin() + 12), (std::vector<uint8_t>{5, 6, 7, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(px.begin() + 12, px.begin() + 15), (std::vector<uint8_t>{1, 2, 3}));

    // A 24-bit picture read at 32 bits gets alpha 0.
    Bitmap c(1, 1, PixelFormat::pf24bit);
    c.setPixel(0, 0, gs::RGB(10, 20, 30));
    ASSERT_TRUE(gs::GetDibBits(c, 32, head, px));
    // The bytes come out in the order blue, green, red, alpha: RGB(10, 20, 30) gives 30, 20, 10,
    // 0.
    EXPECT_EQ(px, (std::vector<uint8_t>{30, 20, 10, 0}));
}

TEST(GetDibBits, SixteenBitsAre565WithMasks) {
    Bitmap b(1, 1, PixelFormat::pf24bit);
    // 255 >> 3 = 31, 130 >> 2 = 32 and 71 >> 3 = 8.
    b.setPixel(0, 0, gs::RGB(255, 130, 71));  // 31, 32, 8 after truncation
    std::vector<uint8_t> head, px;
    ASSERT_TRUE(gs::GetDibBits(b, 16, head, px));
    // 52 = the 40-byte header + three 4-byte channel masks at offsets 40, 44 and 48.
    ASSERT_EQ(head.size(), 52u);
    EXPECT_EQ(le32(head, 40), 0xF800u);
    EXPECT_EQ(le32(head, 44), 0x07E0u);
    EXPECT_EQ(le32(head, 48), 0x001Fu);
    // A 2-byte pixel is padded to a 4-byte row. The expected value is 0xF800 | 0x0400 | 8 =
    // 0xFC08.
    ASSERT_EQ(px.size(), 4u);
    EXPECT_EQ(le16(px, 0), (31 << 11) | (32 << 5) | 8);
}

// Depth 0 keeps the picture's own depth. The header then carries the picture's own palette, and
// the row bytes are copied unchanged.
TEST(GetDibBits, OwnPaletteAndIndicesAtOwnDepth) {
    struct Case { PixelFormat pf; int bits; uint8_t row0; };
    // Row bytes hold indices 1, 0, 1 packed most significant first.
    for (Case c : {Case{PixelFormat::pf1bit, 1, 0xA0}, Case{PixelFormat::pf4bit, 4, 0x10}, Case{PixelFormat::pf8bit, 8, 1}}) {
        SCOPED_TRACE(c.bits);
        Bitmap b(3, 1, c.pf);
        // Every entry is cleared except entry 1. Entry 1 must appear at header offset 40 + 4 * 1 =
        // 44.
        b.palette().assign(b.palette().size(), gs::RgbQuad{});
        b.palette()[1] = {11, 22, 33, 0};
        std::fill(b.bits().begin(), b.bits().end(), 0);
        if (c.bits == 8) { b.scanLine(0)[0] = 1; b.scanLine(0)[2] = 1; }
        else if (c.bits == 4) { b.scanLine(0)[0] = 0x10; b.scanLine(0)[1] = 0x10; }
        else b.scanLine(0)[0] = 0xA0;
        std::vector<uint8_t> head, px;
        ASSERT_TRUE(gs::GetDibBits(b, 0, head, px));
        // 40 + 4 * 2^bits gives 48, 104 or 1064.
        ASSERT_EQ(head.size(), 40u + 4u * (1u << c.bits));
        EXPECT_EQ(std::vector<uint8_t>(head.begin() + 44, head.begin() + 48), (std::vector<uint8_t>{11, 22, 33, 0}));
        // Three pixels fit in 1, 2 or 3 bytes; each row is padded to 4 bytes. Only the used bytes
        // are compared.
        ASSERT_EQ(px.size(), 4u);
        EXPECT_EQ(std::vector<uint8_t>(px.begin(), px.begin() + (c.bits == 8 ? 3 : c.bits == 4 ? 2 : 1)),
                  std::vector<uint8_t>(b.scanLine(0), b.scanLine(0) + (c.bits == 8 ? 3 : c.bits == 4 ? 2 : 1)));
    }
}

// At depths 1, 4 and 8, a 24-bit picture is mapped to the nearest entry of a standard table.
TEST(GetDibBits, OtherDepthsTakeTheNearestStandardEntry) {
    // Colours and the entries worked out from the standard tables by hand.
    Bitmap b(4, 1, PixelFormat::pf24bit);
    b.setPixel(0, 0, gs::RGB(255, 0, 0));
    b.setPixel(1, 0, gs::RGB(128, 128, 128));
    b.setPixel(2, 0, gs::RGB(127, 127, 127));
    b.setPixel(3, 0, gs::RGB(255, 255, 255));
    std::vector<uint8_t> head, px;

    ASSERT_TRUE(gs::GetDibBits(b, 8, head, px));
    // Red (252, 4, 4 after the 5-bit reduction) -> 249 (static red); grey 128 (132)
    // -> 164, the grid entry 128, 128, 128, which ties with static grey 248 and comes
    // first; 127 (124) -> 164 too; white -> 255.
    EXPECT_EQ(std::vector<uint8_t>(px.begin(), px.begin() + 4), (std::vector<uint8_t>{249, 164, 164, 255}));
    // 1064 = 40 + 256 * 4. Entry 249 is stored as blue, green, red, reserved, which gives 0, 0,
    // 255, 0 for red.
    EXPECT_EQ(head.size(), 1064u);
    EXPECT_EQ(std::vector<uint8_t>(head.begin() + 40 + 4 * 249, head.begin() + 44 + 4 * 249),
              (std::vector<uint8_t>{0, 0, 255, 0}));

    ASSERT_TRUE(gs::GetDibBits(b, 4, head, px));
    // Red -> 9, grey 128 -> 7 (#808080), 127 -> 7, white -> 15.
    EXPECT_EQ(std::vector<uint8_t>(px.begin(), px.begin() + 2), (std::vector<uint8_t>{0x97, 0x7F}));

    ASSERT_TRUE(gs::GetDibBits(b, 1, head, px));
    // Nearest of black and white: red -> black, 128 -> white, 127 -> black, white -> white.
    EXPECT_EQ(px[0], 0x50);
    EXPECT_EQ(std::vector<uint8_t>(head.begin() + 40, head.end()), (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 0}));
}

// The expected header is 40 bytes, plus 4 bytes per palette entry up to 8 bits, plus 12 bytes of
// masks at 16. The pixel size is the padded row times 10 rows; for example, 10 bits at depth 1
// round up to 4 bytes, so 40 in all.
TEST(GetDibSizes, HeaderSizesPerDepth) {
    const Bitmap b(10, 10, PixelFormat::pf24bit);
    const std::pair<int, size_t> cases[] = {{1, 48}, {4, 104}, {8, 1064}, {16, 52}, {24, 40}, {32, 40}};
    for (auto [depth, size] : cases) {
        const auto s = gs::GetDibSizes(b, depth);
        EXPECT_EQ(s.headerSize, size) << depth;
        EXPECT_EQ(s.pixelSize, ((10u * depth + 31) / 32) * 4 * 10) << depth;
    }
    // Depth 0 on a 24-bit picture means its own depth, which has no palette, so the header is 40
    // bytes.
    EXPECT_EQ(gs::GetDibSizes(b, 0).headerSize, 40u);
    EXPECT_EQ(gs::PrepareDibHeader(Bitmap(5, 5, PixelFormat::pf15bit), 0).biCompression, 0u) << "own 15 bits: 5-5-5";
}

// Depths outside the accepted set, an empty icon and an empty path must each fail before any file
// is created.
TEST(WriteIconAtDepth, RefusesWithoutWriting) {
    testsupport::TempDir dir;
    gs::IconHandle icon;
    icon.width = icon.height = 4;
    icon.color = Bitmap(4, 4, PixelFormat::pf32bit);
    icon.mask.assign(16, false);
    for (int depth : {2, 15, 64, -1}) {
        EXPECT_FALSE(gs::WriteIconAtDepth(icon, dir / "x.ico", depth)) << depth;
    }
    EXPECT_FALSE(gs::WriteIconAtDepth(gs::IconHandle{}, dir / "x.ico", 32));
    EXPECT_FALSE(gs::WriteIconAtDepth(icon, "", 32));
    EXPECT_FALSE(std::filesystem::exists(dir / "x.ico"));
    // A parent folder that does not exist makes the write fail.
    EXPECT_FALSE(gs::WriteIconAtDepth(icon, dir / "missing" / "x.ico", 32));
    // Depth 0 is the icon's own (32 bits); the icon's mask gives the mask rows.
    icon.mask[0] = true;  // top-left
    ASSERT_TRUE(gs::WriteIconAtDepth(icon, dir / "own.ico", 0));
    const auto f = testsupport::readFile(dir / "own.ico");
    // 22 + 40 + 4 * 4 * 4 colour bytes + 4 mask rows of 4 bytes each.
    ASSERT_EQ(f.size(), 22u + 40 + 64 + 16);
    EXPECT_EQ(f[8], 32);
    // Mask rows are bottom-up, so the top row is the fourth one, at +12. mask[0] is its leftmost
    // bit, 0x80.
    EXPECT_EQ(f[22 + 40 + 64 + 12], 0x80) << "top row is the last mask row";
}

TEST(WriteWorkIcon, EmptyPicturesWriteNothing) {
    testsupport::TempDir dir;
    // An empty colour picture or an empty mask each give false, and no file is left behind.
    EXPECT_FALSE(gs::WriteWorkIcon(Bitmap(), mask8(4, 4), dir / "e.ico"));
    EXPECT_FALSE(gs::WriteWorkIcon(Bitmap(4, 4), Bitmap(), dir / "e.ico"));
    EXPECT_FALSE(std::filesystem::exists(dir / "e.ico"));
}

// ImageMagick reads the files back to the picture's pixels, an independent check of
// the layout (header, colour table, row order, mask).
TEST(WriteWorkIcon, ImageMagickReadsThePixelsBack) {
    if (!testsupport::haveMagick()) GTEST_SKIP() << "ImageMagick not installed";
    testsupport::TempDir dir;
    // Colours that every depth holds exactly: black, white, red, blue (all in the
    // standard tables), and a transparent pixel at the top right.
    const gs::TColor colours[4] = {gs::clBlack, gs::clWhite, gs::clRed, gs::clBlue};
    for (PixelFormat pf : {PixelFormat::pf4bit, PixelFormat::pf8bit, PixelFormat::pf24bit, PixelFormat::pf32bit}) {
        SCOPED_TRACE(static_cast<int>(pf));
        Bitmap b(5, 3, pf);
        // The 8-bit picture gets the default 256-colour table, so all four colours have exact
        // entries.
        if (pf == PixelFormat::pf8bit) b.palette().assign(gs::defaultColorTable256().begin(), gs::defaultColorTable256().end());
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) b.setPixel(x, y, colours[(x + y) % 4]);
        // The top-right pixel gets alpha 0 here and is also transparent in the mask passed below.
        if (pf == PixelFormat::pf32bit) b.setPixelQuad(4, 0, {0, 0, 0, 0});  // as the editor leaves it
        const auto path = dir / "im.ico";
        ASSERT_TRUE(gs::WriteWorkIcon(b, mask8(5, 3, {{4, 0}}), path));
        // Asks ImageMagick for raw 8-bit RGBA on stdout, 4 bytes per pixel in row-major order from
        // the top.
        const std::string cmd = "convert " + path.string() + " -depth 8 rgba:-";
        FILE* p = ::popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        // One spare byte means that output longer than 60 bytes shows up as n != 60.
        std::vector<uint8_t> rgba(5 * 3 * 4 + 1);
        const size_t n = std::fread(rgba.data(), 1, rgba.size(), p);
        ::pclose(p);
        ASSERT_EQ(n, 5u * 3 * 4);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                const uint8_t* q = &rgba[4 * (y * 5 + x)];
                // Only alpha is checked for the transparent pixel; its colour is not compared.
                if (x == 4 && y == 0) {
                    EXPECT_EQ(q[3], 0) << "transparent pixel";
                    continue;
                }
                // The expected colour uses the same (x + y) % 4 rule as the loop that drew the
                // picture.
                const gs::TColor c = colours[(x + y) % 4];
                EXPECT_EQ(q[0], gs::GetRValue(c)) << x << "," << y;
                EXPECT_EQ(q[1], gs::GetGValue(c)) << x << "," << y;
                EXPECT_EQ(q[2], gs::GetBValue(c)) << x << "," << y;
            }
    }
}

}  // namespace
