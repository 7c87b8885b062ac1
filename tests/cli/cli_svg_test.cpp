// glyphsmith-cli make from SVG pictures as a user runs it: the 8-size icon, the .icns
// and the favicon set read back with icotool, ImageMagick, Pillow and icns2png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/gdi/bitmap.h"
#include "core/pictures/png_codec.h"
#include "support/cli_runner.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::shellQuote;

// Debian's Python, where python3-pil puts Pillow.
constexpr const char* kPython = "/usr/bin/python3";

// Runs glyphsmith-cli's make command on an SVG logo in a fresh temporary folder and reads each
// result back with outside tools. Tests skip when the CLI is not built or a tool they need is
// missing. have() reports only whether a shell command exits with 0, while output() returns what
// the command printed. SetUp writes logo.svg before every test, and later steps in a test reuse
// files that earlier steps wrote, such as r16.png. Pictures are compared through difference(),
// which decodes two PNGs and returns the largest channel gap over the pixels that are not clear in
// both.
bool have(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Turns the bytes from testsupport::runCommand into a string, so tests compare the printed text
// exactly, trailing spaces and newlines included.
std::string output(const std::string& command) {
    const auto bytes = testsupport::runCommand(command);
    return {bytes.begin(), bytes.end()};
}

// A 256-unit logo with lines one unit wide, 1/16 of a pixel at 16.
const char* const kLogo =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\">"
    "<defs><linearGradient id=\"g\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"#6cf\"/>"
    "<stop offset=\"1\" stop-color=\"#036\"/></linearGradient></defs>"
    "<rect x=\"16\" y=\"16\" width=\"224\" height=\"224\" rx=\"40\" fill=\"url(#g)\"/>"
    "<path d=\"M40 60 H216 M40 90 H200 M40 120 H216 M40 150 H180 M40 180 H216\" stroke=\"#fff\" stroke-width=\"1\"/>"
    "<circle cx=\"180\" cy=\"80\" r=\"30\" fill=\"#fc3\" fill-opacity=\"0.7\"/></svg>";

// Each test gets its own TempDir, and path() turns a file name into an absolute path inside it.
class CliSvg : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef GLYPHSMITH_CLI_PATH
        GTEST_SKIP() << "glyphsmith-cli is not built";
#endif
        // This check runs for every test, so a missing icotool, rsvg-convert or ImageMagick also
        // skips tests that call none of them.
        if (!have("icotool --version") || !have("rsvg-convert --version") || !testsupport::haveMagick())
            GTEST_SKIP() << "icoutils, librsvg2-bin or ImageMagick not installed";
        // Copies strlen(kLogo) bytes, so the file holds the SVG text without a terminating NUL.
        testsupport::writeFile(dir_ / "logo.svg", std::vector<uint8_t>(kLogo, kLogo + std::strlen(kLogo)));
    }
    testsupport::CliResult run(const std::vector<std::string>& args) { return testsupport::runCli(args, dir_.path()); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // The largest difference of any channel between two PNG files where either is not clear.
    int difference(const std::string& a, const std::string& b) {
        const auto x = gs::decodePng(testsupport::readFile(a)), y = gs::decodePng(testsupport::readFile(b));
        // 1000 is larger than any gap between 8-bit channels, so an unreadable file or a size
        // mismatch always fails an EXPECT_LE and always passes an EXPECT_GT.
        if (!x || !y || x->width() != y->width() || x->height() != y->height()) return 1000;
        int most = 0;
        for (int j = 0; j < x->height(); ++j)
            for (int i = 0; i < x->width(); ++i) {
                const gs::RgbQuad p = x->pixelQuad(i, j), q = y->pixelQuad(i, j);
                // The colour of a pixel that is fully clear in both pictures cannot be seen, so it
                // is not compared; reserved holds alpha.
                if (p.reserved == 0 && q.reserved == 0) continue;
                // Example: p = (200, 10, 10, 255) and q = (198, 12, 10, 250) give max(2, 2, 0, 5)
                // = 5.
                most = std::max({most, std::abs(p.r - q.r), std::abs(p.g - q.g),
                                 std::abs(p.b - q.b), std::abs(p.reserved - q.reserved)});
            }
        return most;
    }
    testsupport::TempDir dir_;
};

// The 16-pixel image must match librsvg drawing the SVG straight at 16 pixels, not a larger
// drawing shrunk to fit.
TEST_F(CliSvg, EightSizeIconDrawnFromTheVector) {
    const auto r = run({"make", path("logo.svg"), "-o", path("logo.ico"), "--sizes", "16,20,24,32,40,48,64,256"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(output("identify -format '%wx%h ' " + shellQuote(path("logo.ico"))),
              "16x16 20x20 24x24 32x32 40x40 48x48 64x64 256x256 ");
    // icotool takes every image out; the 16-pixel one is librsvg's own 16-pixel drawing.
    ASSERT_TRUE(have("icotool -x -o " + shellQuote(dir_.path().string()) + " " + shellQuote(path("logo.ico"))));
    ASSERT_TRUE(have("rsvg-convert -w 16 -h 16 -o " + shellQuote(path("r16.png")) + " " + shellQuote(path("logo.svg"))));
    // A gap of 1 leaves room for rounding between the two encoders.
    EXPECT_LE(difference(path("logo_1_16x16x32.png"), path("r16.png")), 1);
    // ... and not a 256-pixel drawing scaled down.
    ASSERT_TRUE(have("rsvg-convert -w 256 -h 256 " + shellQuote(path("logo.svg")) + " | convert png:- -resize 16x16 png32:" +
                     shellQuote(path("s16.png"))));
    // The logo's one-unit lines cover 1/16 of a pixel at 16, so a shrunk 256-pixel drawing differs
    // visibly; more than 8 proves make drew this size itself.
    EXPECT_GT(difference(path("logo_1_16x16x32.png"), path("s16.png")), 8);

    // The named sets; a PNG named .jpg and an SVG named .png open by their content.
    EXPECT_EQ(run({"make", path("logo.svg"), "-o", path("all.ico"), "--sizes", "windows-all"}).status, 0);
    // identify prints one line per image, so windows-all must give 14 images.
    EXPECT_EQ(output("identify " + shellQuote(path("all.ico")) + " | wc -l"), "14\n");
    // The copies give an SVG the .png name and a PNG the .jpg name, so make must read each by its
    // content.
    fs::copy_file(path("logo.svg"), path("logo.png"));
    fs::copy_file(path("r16.png"), path("r16.jpg"));
    for (const char* name : {"logo.png", "r16.jpg"}) {
        const auto named = run({"make", path(name), "-o", path("named.ico"), "--sizes", "web"});
        EXPECT_EQ(named.status, 0) << name << named.err;
    }
}

// Needs Pillow and icns2png as well as the tools SetUp checks.
TEST_F(CliSvg, IcnsOfTenImages) {
    if (!have(std::string(kPython) + " -c 'import PIL'") || !have("command -v icns2png"))
        GTEST_SKIP() << "python3-pil or icnsutils not installed";
    const auto r = run({"make", path("logo.svg"), "--icns", path("logo.icns")});
    ASSERT_EQ(r.status, 0) << r.err;
    // make reports ten images for the ten sizes Pillow lists below.
    EXPECT_EQ(r.out, "10 images written to " + path("logo.icns") + "\n");
    // Pillow lists the ten (16 to 512 at 1x and 2x) and reads each at its size.
    const std::string script =
        "import sys\nfrom PIL import IcnsImagePlugin\nf = IcnsImagePlugin.IcnsFile(open(sys.argv[1], 'rb'))\n"
        "for s in sorted(f.itersizes()):\n  im = f.getimage(s)\n  print('%dx%d@%d %dx%d' % (s[0], s[1], s[2], im.size[0], im.size[1]))\n"
        "f.getimage((16, 16, 1)).save(sys.argv[2])\n";
    // The script prints each size Pillow finds with the pixel size it decodes, then saves the 16 x
    // 16 at 1x to p16.png for the comparison below.
    EXPECT_EQ(output(std::string(kPython) + " -c " + shellQuote(script) + " " + shellQuote(path("logo.icns")) + " " +
                     shellQuote(path("p16.png"))),
              "16x16@1 16x16\n16x16@2 32x32\n32x32@1 32x32\n32x32@2 64x64\n128x128@1 128x128\n128x128@2 256x256\n"
              "256x256@1 256x256\n256x256@2 512x512\n512x512@1 512x512\n512x512@2 1024x1024\n");
    // The classic 16 x 16 with its mask is librsvg's own drawing.
    ASSERT_TRUE(have("rsvg-convert -w 16 -h 16 -o " + shellQuote(path("r16.png")) + " " + shellQuote(path("logo.svg"))));
    EXPECT_LE(difference(path("p16.png"), path("r16.png")), 1);
    // icns2png lists every element.
    const std::string listing = output("icns2png -l " + shellQuote(path("logo.icns")) + " 2>/dev/null");
    // Each quoted four-character type must show up in icns2png's listing.
    for (const char* type : {"'is32'", "'s8mk'", "'il32'", "'l8mk'", "'ic11'", "'ic12'", "'ic07'", "'ic13'", "'ic08'",
                             "'ic14'", "'ic09'", "'ic10'"})
        EXPECT_NE(listing.find(type), std::string::npos) << type;
    // The total is checked apart from the twelve types, so an extra element or a missing one fails
    // the test.
    EXPECT_NE(listing.find("13 elements total"), std::string::npos) << listing;
}

// Needs Pillow to read the PNGs and the manifest that make writes into the site folder.
TEST_F(CliSvg, FaviconFolder) {
    if (!have(std::string(kPython) + " -c 'import PIL'")) GTEST_SKIP() << "python3-pil not installed";
    const auto r = run({"make", path("logo.svg"), "--favicon", path("site")});
    ASSERT_EQ(r.status, 0) << r.err;
    // Six files: favicon.ico, icon.svg, apple-touch-icon.png, icon-192.png, icon-512.png and
    // site.webmanifest, all named by the checks that follow.
    EXPECT_EQ(r.out, "6 files written to " + path("site") +
                         "; the lines for the page's <head>:\n"
                         "<link rel=\"icon\" href=\"/favicon.ico\" sizes=\"32x32\">\n"
                         "<link rel=\"icon\" href=\"/icon.svg\" type=\"image/svg+xml\">\n"
                         "<link rel=\"apple-touch-icon\" href=\"/apple-touch-icon.png\">\n"
                         "<link rel=\"manifest\" href=\"/site.webmanifest\">\n");
    // icotool -l lists entries in file order, so the favicon holds 48, 32 and 16 in that order.
    EXPECT_EQ(output("icotool -l " + shellQuote(path("site/favicon.ico")) + " | grep -o 'width=[0-9]*' | tr '\\n' ' '"),
              "width=48 width=32 width=16 ");
    // icon.svg must be the source SVG byte for byte.
    EXPECT_EQ(testsupport::readFile(path("site/icon.svg")), testsupport::readFile(path("logo.svg")));
    const std::string script =
        "import json, sys\nfrom PIL import Image\nd = sys.argv[1]\n"
        "for n in ('apple-touch-icon.png', 'icon-192.png', 'icon-512.png'):\n"
        "  im = Image.open(d + '/' + n)\n  print(n, im.size[0], im.size[1], im.mode)\n"
        "for i in json.load(open(d + '/site.webmanifest'))['icons']:\n  print(i['src'], i['sizes'], Image.open(d + '/' + i['src']).size[0])\n";
    // Every PNG must be RGBA, and the manifest must list exactly icon-192.png and icon-512.png,
    // each with a sizes value that matches its pixel width.
    EXPECT_EQ(output(std::string(kPython) + " -c " + shellQuote(script) + " " + shellQuote(path("site"))),
              "apple-touch-icon.png 180 180 RGBA\nicon-192.png 192 192 RGBA\nicon-512.png 512 512 RGBA\n"
              "icon-192.png 192x192 192\nicon-512.png 512x512 512\n");
}

TEST_F(CliSvg, PictureThatCrashesLibrsvgIsRefusedAndNothingWritten) {
    // A filter with zero-sized regions and feTile; make must report the picture as not drawable
    // instead of failing in another way.
    const std::string panic =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><filter id=\"f\" x=\"0\" y=\"0\" width=\"0\" "
        "height=\"0\" filterUnits=\"userSpaceOnUse\"><feFlood x=\"0\" y=\"0\" width=\"0\" height=\"0\" result=\"a\"/>"
        "<feTile in=\"a\"/></filter><rect width=\"8\" height=\"8\" filter=\"url(#f)\"/></svg>";
    testsupport::writeFile(dir_ / "panic.svg", std::vector<uint8_t>(panic.begin(), panic.end()));
    // All three outputs are asked for at once, so the test proves that none of them is started
    // before the picture is read.
    const auto r = run({"make", path("panic.svg"), "-o", path("p.ico"), "--icns", path("p.icns"), "--favicon", path("p")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Can not read the picture " + path("panic.svg") + ": the SVG picture cannot be drawn\n");
    EXPECT_FALSE(fs::exists(path("p.ico")));
    EXPECT_FALSE(fs::exists(path("p.icns")));
    // Not even the favicon folder may be created.
    EXPECT_FALSE(fs::exists(path("p")));
    // An .icns into a folder that is not there: nothing is left behind.
    const auto missing = run({"make", path("logo.svg"), "--icns", path("none/x.icns")});
    EXPECT_NE(missing.status, 0);
    // A failed .icns write must not leave the folder it was given behind.
    EXPECT_FALSE(fs::exists(path("none")));
    // With no output named, the error must list the three ways of naming one.
    EXPECT_NE(run({"make", path("logo.svg")}).err.find("-o OUT.ico, --icns OUT.icns or --favicon FOLDER"), std::string::npos);
}

}  // namespace
