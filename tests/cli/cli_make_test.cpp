// glyphsmith-cli make and thumbnail as a user runs them, every icon and thumbnail
// written read back through ImageMagick (and icons through icoutils' icotool).
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <sys/wait.h>

#include "core/gdi/bitmap.h"
#include "core/gdi/bitmap_file.h"
#include "core/iconfile/work_icon.h"
#include "core/pictures/png_codec.h"
#include "support/pe_builder.h"
#include "support/cli_runner.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Rgba = std::array<uint8_t, 4>;

using testsupport::shellQuote;

// The icons are read back through ImageMagick and icotool, so both must run.
bool haveTools() { return testsupport::haveMagick() && std::system("icotool --version >/dev/null 2>&1") == 0; }

// A picture painted by `paint(x, y)` (red, green, blue, alpha).
template <class Paint>
gs::Bitmap picture(int w, int h, Paint paint) {
    gs::Bitmap b(w, h, gs::PixelFormat::pf32bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba c = paint(x, y);
            // The channels go to setPixelQuad in blue, green, red, alpha order, so paint's first
            // and third channels are swapped here.
            b.setPixelQuad(x, y, {c[2], c[1], c[0], c[3]});
        }
    return b;
}

class CliMake : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef GLYPHSMITH_CLI_PATH
        GTEST_SKIP() << "glyphsmith-cli is not built";
#endif
        if (!haveTools()) GTEST_SKIP() << "ImageMagick or icoutils not installed";
    }
    using Result = testsupport::CliResult;
    Result run(const std::vector<std::string>& args) { return testsupport::runCli(args, dir_.path()); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::string png(const std::string& name, const gs::Bitmap& b) {
        testsupport::writeFile(dir_ / name, gs::encodePng(b));
        return path(name);
    }
    // Width x height of each image of an icon file as ImageMagick reads them, "16x16 32x32 ".
    std::string sizes(const std::string& file) {
        // Each image prints "%wx%h " with a trailing space, as the expected strings have it.
        const Bytes out = testsupport::runCommand("identify -format '%wx%h ' " + shellQuote(file) + " 2>/dev/null");
        return {out.begin(), out.end()};
    }
    // Pixel (x, y) of image `index` as ImageMagick reads it.
    std::optional<Rgba> pixel(const std::string& file, int index, int x, int y) {
        const std::string image = file + "[" + std::to_string(index) + "]";
        // Crops the one pixel out of image `index` and prints it as four 8-bit RGBA bytes; any
        // other length, as from a failed command, gives nullopt.
        const Bytes out = testsupport::runCommand("convert " + shellQuote(image) + " -crop 1x1+" + std::to_string(x) + "+" +
                                                  std::to_string(y) + " -depth 8 rgba:- 2>/dev/null");
        if (out.size() != 4) return std::nullopt;
        return Rgba{out[0], out[1], out[2], out[3]};
    }
    // icotool's listing, one line per image ("--icon --index=1 --width=16 ...").
    std::string icotoolList(const std::string& file) {
        const Bytes out = testsupport::runCommand("icotool -l " + shellQuote(file) + " 2>&1");
        return {out.begin(), out.end()};
    }
    // How many images icotool extracts without complaint.
    int icotoolExtracts(const std::string& file) {
        const fs::path out = dir_ / "extracted";
        // A fresh directory each time, so only this file's images are counted; a failing icotool
        // gives -1.
        fs::remove_all(out);
        fs::create_directory(out);
        if (std::system(("icotool -x -o " + shellQuote(out.string()) + " " + shellQuote(file) + " 2>/dev/null").c_str()) != 0)
            return -1;
        return static_cast<int>(std::distance(fs::directory_iterator(out), fs::directory_iterator()));
    }

    testsupport::TempDir dir_;
};

// kClear is black at alpha 0; pixel() compares all four channels, so a transparent pixel must read
// back as 0, 0, 0, 0.
constexpr Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255}, kClear{0, 0, 0, 0};

// Left half opaque red, right half fully transparent.
gs::Bitmap halfRed(int side) {
    // The clear half has colour 9, 9, 9 at alpha 0; read back it must be kClear, so the colour of
    // a transparent pixel is not kept.
    return picture(side, side, [side](int x, int) { return x < side / 2 ? kRed : Rgba{9, 9, 9, 0}; });
}

TEST_F(CliMake, PictureWithAlphaAtSeveralSizes) {
    const auto source = png("half.png", halfRed(64));
    const auto out = path("half.ico");
    const auto r = run({"make", source, "-o", out, "--sizes", "16,32,64"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "3 images written to " + out + "\n");
    EXPECT_EQ(sizes(out), "16x16 32x32 64x64 ");
    for (int i = 0; i < 3; ++i) {
        // 16 << i gives 16, 32 and 64; at mid-height a pixel near the left edge must be red and
        // one near the right edge clear.
        const int side = 16 << i;
        EXPECT_EQ(pixel(out, i, 1, side / 2), kRed) << side;
        EXPECT_EQ(pixel(out, i, side - 2, side / 2), kClear) << side;
    }
    EXPECT_EQ(icotoolExtracts(out), 3);
    EXPECT_NE(icotoolList(out).find("--width=64 --height=64 --bit-depth=32 --palette-size=0"), std::string::npos);
}

// A picture of side n in square blocks of `block` pixels, each block one colour at one
// opacity (red 230, 60, 30 at 85 %, blue 30, 90, 220 at 55 %, the others from 6 % to
// 98 %, every fifth block clear). In every two by two pixels the one at (hole, hole)
// is clear black: wherever pixels are averaged, a clear one is among them.
Rgba blockColour(int bx, int by) {
    // The first two blocks are the red and blue named above; the formula gives the rest, with
    // alpha from 16 to 249.
    if (bx == 0 && by == 0) return {230, 60, 30, 217};
    if (bx == 1 && by == 0) return {30, 90, 220, 140};
    // Blocks where bx + by is a multiple of 5 are clear; block (0, 0) would be one but is taken
    // first.
    if ((bx + by) % 5 == 0) return kClear;
    return {uint8_t(37 * bx + 11), uint8_t(255 - 13 * by), uint8_t(91 * (bx + by) % 256),
            uint8_t(16 + (29 * bx + 17 * by) % 234)};
}
gs::Bitmap softBlocks(int n, int block, int hole) {
    return picture(n, n, [=](int x, int y) {
        // hole 0 clears the pixels at even x and y, hole 1 those at odd x and y.
        return x % 2 == hole && y % 2 == hole ? kClear : blockColour(x / block, y / block);
    });
}

// The 32-bit icon keeps each pixel's own colour beside its alpha: read back, every
// pixel with alpha 16 or more is its block's colour within 1, at the picture's size
// (64), averaged to half of it (32), and from a picture of 512 whose work bitmap is
// already averaged to 256.
TEST_F(CliMake, PartialTransparencyKeepsItsColour) {
    const auto small = png("soft64.png", softBlocks(64, 4, 0));     // averaged around centres: (1, 1) kept
    const auto large = png("soft512.png", softBlocks(512, 16, 1));  // the work bitmap keeps (0, 0)
    const auto out = path("soft.ico");
    const auto r = run({"make", small, large, "-o", out, "--sizes", "64,32,256"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(sizes(out), "64x64 32x32 256x256 ");
    struct Image {
        int side, pictureSide, block;
    };
    const Image images[] = {{64, 64, 4}, {32, 64, 4}, {256, 512, 16}};
    for (int i = 0; i < 3; ++i) {
        const Image& im = images[i];
        SCOPED_TRACE(im.side);
        const Bytes rgba = testsupport::runCommand("convert " + shellQuote(out + "[" + std::to_string(i) + "]") +
                                                   " -depth 8 rgba:- 2>/dev/null");
        ASSERT_EQ(rgba.size(), static_cast<size_t>(im.side) * im.side * 4);
        // scale maps an icon pixel back into the picture: 1 for 64 from 64, 2 for 32 from 64 and
        // for 256 from 512; so pixel (10, 10) of the 32 image lies in block 10 * 2 / 4 = 5.
        const int scale = im.pictureSide / im.side;
        int checked = 0;
        for (int y = 0; y < im.side; ++y)
            for (int x = 0; x < im.side; ++x) {
                const uint8_t* p = rgba.data() + 4 * (static_cast<size_t>(y) * im.side + x);
                const Rgba want = blockColour(x * scale / im.block, y * scale / im.block);
                SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
                // Alpha must be exactly the block's or 0; pixels under 16 are skipped, and each
                // one kept must have its block's colour within 1 on every channel.
                ASSERT_TRUE(p[3] == want[3] || p[3] == 0) << int(p[3]) << " is not the block's alpha " << int(want[3]);
                if (p[3] < 16) continue;
                for (int ch = 0; ch < 3; ++ch) ASSERT_NEAR(p[ch], want[ch], 1) << "channel " << ch;
                ++checked;
            }
        // More than half of the pixels must have been compared, so a result that is mostly clear
        // cannot pass.
        EXPECT_GT(checked, im.side * im.side / 2);
    }
}

TEST_F(CliMake, PaletteDepthsTransparentColourAndStorage) {
    // Opaque 24-bit bitmap: near-white around a blue square in the middle.
    gs::Bitmap b(32, 32, gs::PixelFormat::pf24bit);
    b.fill(gs::RGB(250, 250, 250));
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x) b.setPixel(x, y, gs::RGB(0, 0, 255));
    // Pure white at the corner only; the rest of the border is the near-white 250, 250, 250.
    b.setPixel(0, 0, gs::RGB(255, 255, 255));
    testsupport::writeFile(dir_ / "square.bmp", gs::encodeBitmapFile(b));
    const auto source = path("square.bmp");

    struct Case {
        std::vector<std::string> options;
        const char* listed;   // icotool's words for the image
        Rgba corner, edge, middle;
    };
    const Case cases[] = {
        // No transparent colour: every pixel opaque.
        {{}, "--bit-depth=32", {255, 255, 255, 255}, {250, 250, 250, 255}, kBlue},
        // The exact colour only: the corner pixel alone is transparent.
        {{"--transparent", "white"}, "--bit-depth=32", kClear, {250, 250, 250, 255}, kBlue},
        // A similarity of 6 takes in the near-white.
        {{"--transparent", "#FFFFFF", "--similarity", "6"}, "--bit-depth=32", kClear, kClear, kBlue},
        // 8 bits with the web-safe palette (which holds white and blue): transparent
        // pixels come back clear, the others are the nearest palette entry.
        {{"--depth", "8", "--palette", "websafe", "--transparent", "white", "--similarity", "6"},
         "--bit-depth=8 --palette-size=256", kClear, kClear, kBlue},
        {{"--depth", "4", "--palette", "win16"}, "--bit-depth=4 --palette-size=16", {255, 255, 255, 255},
         {255, 255, 255, 255}, kBlue},
        {{"--depth", "24"}, "--bit-depth=24", {255, 255, 255, 255}, {250, 250, 250, 255}, kBlue},
    };
    // In the win16 case the near-white edge comes back pure white, its nearest palette colour.
    for (const Case& c : cases) {
        // Every case writes the same square.ico, each run replacing the one before.
        std::vector<std::string> args = {"make", source, "-o", path("square.ico"), "--sizes", "32"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const std::string what = testing::PrintToString(c.options);
        const auto r = run(args);
        ASSERT_EQ(r.status, 0) << what << r.err;
        const std::string file = path("square.ico");
        EXPECT_NE(icotoolList(file).find(c.listed), std::string::npos) << what << icotoolList(file);
        EXPECT_EQ(icotoolExtracts(file), 1) << what;
        // (0, 0) is the white corner, (3, 5) the near-white border and (16, 16) inside the blue
        // square.
        EXPECT_EQ(pixel(file, 0, 0, 0), c.corner) << what;
        EXPECT_EQ(pixel(file, 0, 3, 5), c.edge) << what;
        EXPECT_EQ(pixel(file, 0, 16, 16), c.middle) << what;
    }
}

TEST_F(CliMake, EachSizeFromThePictureNearestAboveIt) {
    const auto small = png("green16.png", picture(16, 16, [](int, int) { return kGreen; }));
    const auto large = png("blue64.png", picture(64, 64, [](int, int) { return kBlue; }));
    const auto middle = png("red40.png", picture(40, 20, [](int, int) { return kRed; }));  // larger side 40
    const auto out = path("three.ico");
    // The pictures are given out of order; each size comes from the smallest picture whose larger
    // side reaches it: 16 from green16, 24 and 40 from red40, 48 from blue64.
    const auto r = run({"make", large, small, middle, "-o", out, "--sizes", "16,24,40,48,128"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(sizes(out), "16x16 24x24 40x40 48x48 128x128 ");
    const Rgba expected[] = {kGreen, kRed, kRed, kBlue, kBlue};  // 128: none above, the largest
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pixel(out, i, 5, 5), expected[i]) << i;
    EXPECT_EQ(icotoolExtracts(out), 5);
}

TEST_F(CliMake, LargeImagesAreStoredAsPng) {
    const auto source = png("half.png", halfRed(256));
    struct Case {
        std::vector<std::string> options;
        std::vector<bool> png;  // for sizes 16, 48, 256
    };
    const Case cases[] = {
        {{}, {false, false, true}},
        {{"--png-above", "0"}, {false, false, false}},
        {{"--png-above", "48"}, {false, true, true}},
        {{"--png-above", "48", "--depth", "24"}, {false, false, false}},  // PNG data is for 32 bits only
    };
    // By default only 256 is PNG; --png-above 0 makes none PNG, --png-above 48 takes 48 and 256,
    // and with --depth 24 nothing is PNG.
    for (const Case& c : cases) {
        std::vector<std::string> args = {"make", source, "-o", path("big.ico"), "--sizes", "16,48,256"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const std::string what = testing::PrintToString(c.options);
        ASSERT_EQ(run(args).status, 0) << what;
        const Bytes file = testsupport::readFile(dir_ / "big.ico");
        ASSERT_GE(file.size(), 6u + 3 * 16) << what;
        for (size_t i = 0; i < 3; ++i) {
            // Each 16-byte directory entry follows the 6-byte header; its bytes 12 to 15 are the
            // little-endian offset of the image data.
            const uint8_t* e = file.data() + 6 + 16 * i;
            const size_t offset = e[12] | e[13] << 8 | e[14] << 16 | static_cast<size_t>(e[15]) << 24;
            ASSERT_LT(offset + 8, file.size());
            // PNG data starts with the byte 0x89 and then "P".
            EXPECT_EQ(file[offset] == 0x89 && file[offset + 1] == 'P', c.png[i]) << what << " image " << i;
        }
        EXPECT_EQ(sizes(path("big.ico")), "16x16 48x48 256x256 ") << what;
        EXPECT_EQ(pixel(path("big.ico"), 2, 10, 100), kRed) << what;
        EXPECT_EQ(icotoolExtracts(path("big.ico")), 3) << what;
    }
}

TEST_F(CliMake, ErrorsNameTheFileAndLeaveTheTargetAlone) {
    const auto good = png("good.png", halfRed(16));
    const auto out = path("kept.ico");
    // The target holds "old" before every case, and each case checks that no run touched it.
    testsupport::writeFile(out, Bytes{'o', 'l', 'd'});
    testsupport::writeFile(dir_ / "note.txt", Bytes(100, 'a'));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // the start of standard error
    };
    const Case cases[] = {
        {{"make", good, path("note.txt"), "-o", out}, 1,
         "Can not read the picture " + path("note.txt") + ": not a picture that is read"},
        {{"make", path("missing.png"), "-o", out}, 1, "Can not read the picture " + path("missing.png") + ": "},
        {{"make", good}, 2, "glyphsmith-cli: make needs a file to write: -o OUT.ico"},
        {{"make", good, "-o", out, "--sizes", "16,300"}, 2, "glyphsmith-cli: --sizes takes"},
        {{"make", good, "-o", out, "--depth", "7"}, 2, "glyphsmith-cli: --depth takes"},
        {{"make", good, "-o", out, "--similarity", "5"}, 2, "glyphsmith-cli: --similarity goes with --transparent"},
    };
    // Read errors give status 1 and name the picture, usage errors give 2 and start with the
    // program's name; only the start of standard error is compared.
    for (const Case& c : cases) {
        const auto r = run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(testsupport::readFile(out), (Bytes{'o', 'l', 'd'}));
    }
}

}  // namespace

// ---- thumbnail ----

namespace {

// The stored image (DIB and mask rows) of `color`, transparent where `clear` says.
template <class Clear>
Bytes dibImage(const gs::Bitmap& color, int depth, Clear clear) {
    std::vector<bool> transparent;
    for (int y = 0; y < color.height(); ++y)
        for (int x = 0; x < color.width(); ++x) transparent.push_back(clear(x, y));
    const Bytes file = gs::workIconBytes(color, transparent, depth);
    // workIconBytes makes a whole one-image icon file; cutting the 22 bytes of its header (6) and
    // its one entry (16) leaves the image data alone.
    return Bytes(file.begin() + 22, file.end());
}

TEST_F(CliMake, ThumbnailOfIconsCursorsAndExecutables) {
    using namespace pebuilder;
    gs::Bitmap blue(32, 32, gs::PixelFormat::pf24bit);
    blue.fill(gs::RGB(0, 0, 255));
    // A 24-bit blue square whose right half is masked transparent, for the cursor.
    const Bytes blueCursor = dibImage(blue, 24, [](int x, int) { return x >= 16; });
    gs::Bitmap red = halfRed(48);
    const Bytes redDib = dibImage(red, 32, [](int x, int) { return x >= 24; });
    PeOptions exe;
    // Icon resources of 16, 48 and 32 pixels; the 256 thumbnail is expected from the 48-pixel red
    // one.
    exe.icons = {icon(1, makeDibImage(16, 16, 4)), icon(2, redDib), icon(3, makeDibImage(32, 32, 8))};

    struct Case {
        const char* name;
        Bytes file;
        int side;
        Rgba left, right;
    };
    // two.ico's 128 thumbnail must come from its 64-pixel PNG, and the 16 of arrow.cur, a file of
    // type 2, from its 32-pixel blue image rather than the 16-pixel one.
    const Case cases[] = {
        {"two.ico", makeIconFile({makeDibImage(16, 16, 8), gs::encodePng(halfRed(64))}), 128, kRed, kClear},
        {"arrow.cur", makeIconFile({makeDibImage(16, 16, 4), blueCursor}, 2), 16, kBlue, kClear},
        {"app.exe", buildPe(exe).bytes, 256, kRed, kClear},
    };
    for (const Case& c : cases) {
        testsupport::writeFile(dir_ / c.name, c.file);
        const std::string out = path(std::string(c.name) + ".png");
        // thumbnail takes the input, the PNG to write and the side.
        const auto r = run({"thumbnail", path(c.name), out, std::to_string(c.side)});
        ASSERT_EQ(r.status, 0) << c.name << r.err;
        const std::string s = std::to_string(c.side);
        EXPECT_EQ(sizes(out), s + "x" + s + " ") << c.name;
        // At mid-height, the pixel near the left edge must be the opaque half and the one near the
        // right edge clear.
        EXPECT_EQ(pixel(out, 0, 1, c.side / 2), c.left) << c.name;
        EXPECT_EQ(pixel(out, 0, c.side - 2, c.side / 2), c.right) << c.name;
    }
}

TEST_F(CliMake, ThumbnailOfAFileWithoutIconsWritesNothing) {
    testsupport::writeFile(dir_ / "note.txt", Bytes(5000, 'a'));
    testsupport::writeFile(dir_ / "bare.exe", pebuilder::buildPe({}).bytes);
    // A six-byte icon header that counts no images.
    testsupport::writeFile(dir_ / "empty.ico", Bytes{0, 0, 1, 0, 0, 0});
    // A text file, an executable without icons, an empty icon file and a missing file each give
    // status 1 and leave no PNG behind.
    for (const char* name : {"note.txt", "bare.exe", "empty.ico", "missing.ico"}) {
        const auto r = run({"thumbnail", path(name), path("t.png"), "128"});
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_FALSE(fs::exists(dir_ / "t.png")) << name;
    }
    // A side of 0, or no side at all, is a usage error with status 2.
    EXPECT_EQ(run({"thumbnail", path("note.txt"), path("t.png"), "0"}).status, 2);
    EXPECT_EQ(run({"thumbnail", path("note.txt"), path("t.png")}).status, 2);
}

}  // namespace
