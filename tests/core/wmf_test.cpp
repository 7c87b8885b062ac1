// Windows metafiles drawn into bitmaps; damaged metafiles refused without harm.
#include "core/pictures/wmf.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/gdi/bitmap_file.h"
#include "support/test_support.h"
#include "support/wmf_builder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::put16;
using testsupport::put32;

using wmfbuilder::makeMetafile;
using wmfbuilder::Record;

// Red brush, no pen, then a rectangle over the right half of a 1000 x 500 frame.
std::vector<Record> rightHalfRed(bool window) {
    std::vector<Record> r;
    if (window) {
        r.push_back({0x0103, {8}});          // SETMAPMODE anisotropic
        r.push_back({0x020B, {0, 0}});       // SETWINDOWORG y, x
        r.push_back({0x020C, {500, 1000}});  // SETWINDOWEXT y, x
    }
    r.push_back({0x02FC, {0, 0x00FF, 0x0000, 0}});  // CREATEBRUSHINDIRECT solid red
    r.push_back({0x012D, {0}});
    r.push_back({0x02FA, {5, 0, 0, 0, 0}});          // CREATEPENINDIRECT PS_NULL
    r.push_back({0x012D, {1}});
    r.push_back({0x041B, {500, 1000, 0, 500}});      // RECTANGLE bottom, right, top, left
    return r;
}

gs::TColor at(const gs::Bitmap& b, int x, int y) { return b.pixel(x, y); }

TEST(Metafile, DrawsAtItsOwnSizeOntoWhiteKeepingTheFrame) {
    for (bool window : {true, false}) {
        SCOPED_TRACE(window ? "window set" : "placeable bounds only");
        const auto wmf = makeMetafile(rightHalfRed(window));
        const auto size = gs::metafileSize(wmf);
        ASSERT_TRUE(size);
        EXPECT_EQ(size->width, 96);   // 1000 units at 1000 per inch, 96 pixels per inch
        EXPECT_EQ(size->height, 48);
        const auto b = gs::renderMetafile(wmf);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->pixelFormat(), gs::PixelFormat::pf24bit);
        ASSERT_EQ(b->width(), 96);
        ASSERT_EQ(b->height(), 48);
        // The drawing covers only the right half: the left half stays white.
        EXPECT_EQ(at(*b, 5, 24), gs::clWhite);
        EXPECT_EQ(at(*b, 40, 5), gs::clWhite);
        EXPECT_EQ(at(*b, 60, 24), gs::clRed);
        EXPECT_EQ(at(*b, 90, 40), gs::clRed);
    }
}

TEST(Metafile, CorpusFilesRenderAtTheirSize) {
    GS_REQUIRE_CORPUS();
    const fs::path dir = testsupport::corpusDir();
    struct Case { const char* file; int w, h; };
    // Placeable bounds at 96 pixels per inch, worked by hand from the headers:
    // 1369 units at 1200 per inch; 3096 x 4127 units at 606 per inch. The third has no
    // placeable header; its SETWINDOWEXT record sets a window of 324 x 252 units.
    const Case cases[] = {{"pillow/drawing.wmf", 110, 110},
                          {"dotnet-runtime-assets/System.Drawing.Common.TestData/bitmaps/telescope_01.wmf", 490, 654},
                          {"dotnet-runtime-assets/System.Drawing.Common.TestData/bitmaps/gdiwmfboundariesbug.wmf", 324, 252}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto bytes = testsupport::readFile(dir / c.file);
        if (bytes.empty()) continue;
        const auto b = gs::renderMetafile(bytes);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->width(), c.w);
        EXPECT_EQ(b->height(), c.h);
        size_t inked = 0;
        for (int y = 0; y < b->height(); ++y)
            for (int x = 0; x < b->width(); ++x) inked += at(*b, x, y) != gs::clWhite;
        EXPECT_GT(inked, static_cast<size_t>(b->width()) * b->height() / 50) << "the picture is drawn";
        EXPECT_GT(static_cast<size_t>(b->width()) * b->height() - inked, 0u) << "on white";
    }
}

TEST(Metafile, EnhancedMetafileIsNotAWindowsMetafile) {
    GS_REQUIRE_CORPUS();
    testsupport::TempDir dir;
    const fs::path emf = testsupport::corpusDir() / "pillow/drawing.emf";
    const auto bytes = testsupport::readFile(emf);
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(gs::looksLikeEnhancedMetafile(bytes));
    EXPECT_FALSE(gs::renderMetafile(bytes));
    // Named .wmf, it is refused all the same and nothing is written.
    testsupport::writeFile(dir / "drawing.wmf", bytes);
    EXPECT_EQ(testsupport::failureText(gs::MetafileToBitmap(dir / "drawing.wmf", dir / "eitemp.bmp")),
              "Metafile is not valid: " + (dir / "drawing.wmf").string());
    EXPECT_FALSE(fs::exists(dir / "eitemp.bmp"));
}

TEST(Metafile, DamagedMetafilesAreRefused) {
    const auto good = makeMetafile(rightHalfRed(true));
    ASSERT_TRUE(gs::renderMetafile(good));
    // Every cut short of the end-of-file record.
    for (size_t keep = 0; keep < good.size(); keep += 3) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(keep));
        EXPECT_FALSE(gs::renderMetafile(cut)) << keep;
    }
    struct Patch { const char* what; size_t at; std::vector<uint8_t> bytes; };
    const size_t h = 22, rec = 22 + 18;
    const Patch patches[] = {
        {"header size not 9", h + 2, {8, 0}},
        {"unknown version", h + 4, {0x00, 0x02}},
        {"unknown type", h, {3, 0}},
        {"record of 2 words", rec, {2, 0, 0, 0}},
        {"record past the end", rec, {0xFF, 0xFF, 0, 0}},
        {"record of 2^32-1 words", rec, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"zero units per inch", 14, {0, 0}},
        {"no width", 10, {0, 0}},
    };
    for (const Patch& p : patches) {
        auto bad = good;
        std::copy(p.bytes.begin(), p.bytes.end(), bad.begin() + static_cast<std::ptrdiff_t>(p.at));
        EXPECT_FALSE(gs::renderMetafile(bad)) << p.what;
    }
}

// Points libwmf's font lookup at a folder for the life of the object.
class FontFolder {
public:
    explicit FontFolder(const std::string& dir) { ::setenv("GLYPHSMITH_WMF_FONTDIR", dir.c_str(), 1); }
    ~FontFolder() { ::unsetenv("GLYPHSMITH_WMF_FONTDIR"); }
    FontFolder(const FontFolder&) = delete;
    FontFolder& operator=(const FontFolder&) = delete;
};

// What a metafile would be drawn at is known from its headers: a picture larger than
// a metafile is drawn at, or bounds without a unit, are refused before libwmf sees
// the data. Left without fonts, libwmf reports that for any metafile it is given, so a
// refusal that does not report it never reached libwmf.
TEST(Metafile, SizesOutsideTheLimitsAreRefusedBeforeDrawing) {
    const auto atLimit = makeMetafile(rightHalfRed(false), true, 2048, 2048, 96);
    const auto size = gs::metafileSize(atLimit);
    ASSERT_TRUE(size) << "2048 x 2048 pixels is the largest";
    EXPECT_EQ(size->width, 2048);
    EXPECT_EQ(size->height, 2048);

    std::vector<Record> windowOnly = {{0x020B, {0, 0}}, {0x020C, {30000, 30000}}};  // SETWINDOWORG, SETWINDOWEXT
    windowOnly.push_back(rightHalfRed(false).back());
    struct Case {
        const char* what;
        std::vector<uint8_t> wmf;
    };
    const Case cases[] = {
        {"80 bytes of 8000 x 8000 pixels", wmfbuilder::hugeBoundsMetafile()},
        {"one pixel over the largest", makeMetafile(rightHalfRed(false), true, 2049, 2048, 96)},
        {"a long strip", makeMetafile(rightHalfRed(false), true, 32767, 200, 96)},
        {"a unit of an inch", makeMetafile(rightHalfRed(false), true, 32767, 32767, 1)},
        {"no unit", makeMetafile(rightHalfRed(false), true, 1000, 500, 0)},
        {"a window of 30000 x 30000 pixels", makeMetafile(windowOnly, false)},
    };
    testsupport::TempDir empty, dir;
    FontFolder noFonts(empty.path().string());
    const auto withoutFonts = gs::metafileSize(makeMetafile(rightHalfRed(true)));
    ASSERT_FALSE(withoutFonts);
    ASSERT_EQ(withoutFonts.failure().fault, gs::Fault::MissingFonts);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(gs::inspectMetafile(c.wmf)) << "sound records";
        EXPECT_FALSE(gs::metafileSize(c.wmf));
        EXPECT_FALSE(gs::renderMetafile(c.wmf));
        testsupport::writeFile(dir / "pic.wmf", c.wmf);
        EXPECT_EQ(testsupport::failureText(gs::MetafileToBitmap(dir / "pic.wmf", dir / "eitemp.bmp")),
                  "Metafile is not valid: " + (dir / "pic.wmf").string());
        EXPECT_FALSE(fs::exists(dir / "eitemp.bmp"));
    }
}

TEST(Metafile, LargestRecordFieldIsMendedNotTrusted) {
    auto wmf = makeMetafile(rightHalfRed(true));
    for (size_t i = 0; i < 4; ++i) wmf[22 + 12 + i] = 0xFF;
    EXPECT_TRUE(gs::renderMetafile(wmf));
}

TEST(Metafile, DrawingThatTakesTooLongIsGivenUp) {
    // A pen 3000 units wide drawn along a diagonal and an arc keeps libwmf's gd
    // layer busy for a long time; with a one-second budget the metafile is refused.
    const std::vector<Record> slow = {{0x020C, {1000, 1000}}, {0x020B, {0, 0}},
                                      {0x02FA, {0, 3000, 0, 0, 0}}, {0x012D, {0}},
                                      {0x0325, {2, 100, 100, 900, 900}},
                                      {0x0817, {900, 900, 100, 100, 500, 900, 500, 100}}};
    const auto wmf = makeMetafile(slow, true, 1000, 1000, 250);
    EXPECT_FALSE(gs::renderMetafile(wmf, 1));
    ASSERT_TRUE(gs::metafileSize(wmf)) << "sizing alone is quick";
    EXPECT_EQ(gs::metafileSize(wmf)->width, 384);
    // 3.5 KB of wide lines, given the time any metafile gets, end as a damaged file does.
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "slow.wmf", wmfbuilder::slowMetafile());
    EXPECT_EQ(testsupport::failureText(gs::MetafileToBitmap(dir / "slow.wmf", dir / "eitemp.bmp")),
              "Metafile is not valid: " + (dir / "slow.wmf").string());
    EXPECT_FALSE(fs::exists(dir / "eitemp.bmp"));
}

// A STRETCHDIB record that stretches a bitmap over the 1000 x 500 frame; the bitmap
// header declares width x height at `bits` per pixel and `compression`, followed by
// `pixels` (a 2-colour palette first for 8 bits per pixel).
Record stretchDib(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                  const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> dib;
    for (uint32_t x : {40u, static_cast<uint32_t>(width), static_cast<uint32_t>(height)}) put32(dib, x);
    put16(dib, 1);
    put16(dib, bits);
    for (uint32_t x : {compression, 0u, 0u, 0u, bits == 8 ? 2u : 0u, 0u}) put32(dib, x);
    if (bits == 8) for (uint32_t colour : {0x000000FFu, 0x00FF0000u}) put32(dib, colour);
    dib.insert(dib.end(), pixels.begin(), pixels.end());
    if (dib.size() % 2) dib.push_back(0);
    // raster operation SRCCOPY, colour usage, source h, w, y, x, destination h, w, y, x
    std::vector<uint16_t> params = {0x0020, 0x00CC, 0, 1, 1, 0, 0, 500, 1000, 0, 0};
    params[3] = static_cast<uint16_t>(std::min<int32_t>(height, 1));
    params[4] = static_cast<uint16_t>(std::min<int32_t>(width, 1));
    for (size_t i = 0; i < dib.size(); i += 2) params.push_back(static_cast<uint16_t>(dib[i] | dib[i + 1] << 8));
    return {0x0F43, params};
}

TEST(Metafile, BitmapsThatAskForTooMuchMemoryAreRefused) {
    // 65535 x 43000 run-length pixels make libwmf take and fill 2.8 GB; 40000 x 17500
    // at 32 bits ask for 2.8 GB that the short record never fills. Given all the time
    // it wants, the drawing child must still end at its memory limit.
    const std::vector<uint8_t> rle = {0x00, 0x01};  // end of the bitmap
    struct Case { const char* what; Record record; };
    const Case hostile[] = {
        {"2.8 GB filled", stretchDib(65535, 43000, 8, 1, rle)},
        {"2.8 GB asked", stretchDib(40000, 17500, 32, 0, std::vector<uint8_t>(64))},
    };
    for (const Case& c : hostile) {
        SCOPED_TRACE(c.what);
        const auto wmf = makeMetafile({c.record});
        EXPECT_FALSE(gs::renderMetafile(wmf, 600));
        testsupport::TempDir dir;
        testsupport::writeFile(dir / "pic.wmf", wmf);
        EXPECT_EQ(testsupport::failureText(gs::MetafileToBitmap(dir / "pic.wmf", dir / "eitemp.bmp")),
                  "Metafile is not valid: " + (dir / "pic.wmf").string());
    }
    // A bitmap of a sound size is still drawn: one red pixel over the whole frame.
    const auto b = gs::renderMetafile(makeMetafile({stretchDib(1, 1, 24, 0, {0x00, 0x00, 0xFF, 0x00})}));
    ASSERT_TRUE(b);
    EXPECT_EQ(at(*b, 10, 10), gs::clRed);
    EXPECT_EQ(at(*b, 90, 40), gs::clRed);
}

TEST(Metafile, MissingFontsAreNamedNotTakenForADamagedFile) {
    testsupport::TempDir empty, dir;
    const auto wmf = makeMetafile(rightHalfRed(true));
    testsupport::writeFile(dir / "pic.wmf", wmf);
    {
        FontFolder noFonts(empty.path().string());
        const std::string expected = "Metafiles can not be drawn: the fonts of libwmf are missing from " +
                                     empty.path().string() + ". Install the package fonts-urw-base35.";
        const std::string said[] = {
            testsupport::failureText(gs::metafileSize(wmf)),
            testsupport::failureText(gs::renderMetafile(wmf)),
            testsupport::failureText(gs::MetafileToBitmap(dir / "pic.wmf", dir / "eitemp.bmp")),
        };
        for (int call = 0; call < 3; ++call) {
            SCOPED_TRACE(call);
            EXPECT_EQ(said[call], expected);
        }
        EXPECT_FALSE(fs::exists(dir / "eitemp.bmp"));
        // A damaged metafile stays a damaged one.
        EXPECT_FALSE(gs::renderMetafile(std::vector<uint8_t>(wmf.begin(), wmf.end() - 6)));
    }
    EXPECT_TRUE(gs::renderMetafile(wmf)) << "the fonts are found again";
}

// The folder named by the variable is the only place fonts come from: its own font
// files, or the fonts its font map names (a map of ghostscript's kind, which names
// fonts by their full paths).
TEST(Metafile, FontsComeFromTheFolderAndItsFontMapOnly) {
    const fs::path font = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1";
    if (!fs::exists(font)) GTEST_SKIP() << "fonts-urw-base35 is not installed";
    const auto wmf = makeMetafile(rightHalfRed(true));
    testsupport::TempDir mapOnly, copied;
    const std::string map = "% the folder's own map\n/Times-Roman (" + font.string() + ") ;\n";
    testsupport::writeFile(mapOnly / "Fontmap", std::vector<uint8_t>(map.begin(), map.end()));
    fs::copy_file(font, copied / font.filename().string());
    for (const fs::path& dir : {mapOnly.path(), copied.path()}) {
        SCOPED_TRACE(dir);
        FontFolder fonts(dir.string());
        EXPECT_TRUE(gs::renderMetafile(wmf));
    }
}

TEST(MetafileToBitmap, WritesTheBitmapFile) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "pic.wmf", makeMetafile(rightHalfRed(true)));
    ASSERT_TRUE(gs::MetafileToBitmap(dir / "pic.wmf", dir / "eitemp.bmp"));
    const gs::Bitmap b = *gs::loadBitmapFile(dir / "eitemp.bmp");
    EXPECT_EQ(b.width(), 96);
    EXPECT_EQ(b.height(), 48);
    EXPECT_EQ(b.pixel(70, 20), gs::clRed);
    const gs::Status absent = gs::MetafileToBitmap(dir / "absent.wmf", dir / "x.bmp");
    EXPECT_FALSE(absent);
    EXPECT_EQ(testsupport::failureText(absent), "Can not open file " + (dir / "absent.wmf").string());
    EXPECT_FALSE(fs::exists(dir / "x.bmp"));
}

}  // namespace
