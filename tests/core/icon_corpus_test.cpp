// Icon and cursor files made by other people: every one is read without harm, the
// image chosen on load is the expected one, and its pixels agree with ImageMagick.
#include <cstdlib>

#include <gtest/gtest.h>

#include "core/gdi/icon_image.h"
#include "core/iconfile/icon_decode.h"
#include "core/iconfile/icon_format.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::corpusDir;

// Directory of the dotnet test images, relative to the corpus root; rows below join a file name
// onto it.
const fs::path kDotnet = "dotnet-runtime-assets/System.Drawing.Common.TestData/bitmaps";

TEST(IconCorpus, EveryIconAndCursorFileIsReadWithoutHarm) {
    GS_REQUIRE_CORPUS();
    int files = 0;
    // Walks the whole corpus recursively and keeps only files whose extension is exactly .ico or
    // .cur.
    for (const auto& entry : fs::recursive_directory_iterator(corpusDir())) {
        const auto ext = entry.path().extension().string();
        if (ext != ".ico" && ext != ".cur") continue;
        ++files;
        SCOPED_TRACE(entry.path().string());
        const auto bytes = testsupport::readFile(entry.path());
        // When the file loads, the colour bitmap must be as wide as the icon, with one mask flag
        // per pixel. It is then drawn at x = -3 with a 70 by 33 size into a 64 by 64 bitmap, so
        // part of it falls outside the target.
        if (auto icon = gs::loadIconFromBytes(bytes)) {
            EXPECT_EQ(icon->color.width(), icon->width);
            EXPECT_EQ(icon->mask.size(), static_cast<size_t>(icon->width) * icon->height);
            gs::Bitmap dst(64, 64, gs::PixelFormat::pf24bit);
            gs::drawIconEx(dst, -3, 5, *icon, 70, 33);
        }
        // These results are discarded. The calls only have to return on any input, including
        // damaged files.
        gs::readLastIconImageInfo(bytes);
        if (auto dir = gs::readIconDirectory(bytes)) {
            for (const auto& e : dir->entries) {
                // Entries whose image bytes cannot be taken out of the file are skipped; each
                // other image goes through both single-image routines.
                auto image = gs::entryImageBytes(bytes, e);
                if (!image) continue;
                gs::isIconImageUsable(*image);
                gs::singleImageIconFile(*image);
            }
        }
    }
    // Keeps an empty or misplaced corpus from passing unnoticed: more than 20 icon or cursor files
    // must have been visited.
    EXPECT_GT(files, 20);
}

TEST(IconCorpus, LoadChoosesTheExpectedImage) {
    GS_REQUIRE_CORPUS();
    // Each row gives the width, height and bit count the loader must choose for that file; the
    // trailing notes say what the file holds.
    const struct { fs::path file; int width, height, bits; } rows[] = {
        {kDotnet / "256x256_one_entry_32bit.ico", 256, 256, 32},          // PNG data
        {kDotnet / "10x16_one_entry_32bit.ico", 10, 16, 32},              // the first of two sizes
        {kDotnet / "48x48_multiple_entries_4bit.ico", 48, 48, 4},
        {kDotnet / "256x256_seven_entries_multiple_bits.ico", 16, 16, 1},
        {kDotnet / "pngwithheight_icon.ico", 32, 32, 32},                 // 4, 8 and 32 bits at 32 x 32
        {kDotnet / "48x48_one_entry_1bit.ico", 48, 48, 1},
        {"pillow/python.ico", 16, 16, 32},
        {"pillow/hopper_256x256.ico", 256, 256, 24},
        {"sdl_image/sample.cur", 23, 42, 24},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file.string());
        auto icon = gs::loadIconFile(corpusDir() / r.file);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->width, r.width);
        EXPECT_EQ(icon->height, r.height);
        EXPECT_EQ(icon->bitCount, r.bits);
    }
    // Each of these three files must fail to load.
    for (const fs::path& f : {fs::path("pillow/decompression_bomb.ico"), fs::path("pillow/no_cursors.cur"),
                             kDotnet / "invalid.ico"})
        EXPECT_FALSE(gs::loadIconFile(corpusDir() / f)) << f;
}

// The RGBA pixels ImageMagick gives for one image of an icon file, or empty.
std::vector<uint8_t> imageMagickRgba(const fs::path& file, int index, const fs::path& out) {
    // convert reads image number index of the file (file[index]) and writes raw 8-bit RGBA bytes
    // to out, with its error output discarded.
    const std::string cmd = "convert '" + file.string() + "[" + std::to_string(index) + "]' -depth 8 rgba:'" +
                            out.string() + "' 2>/dev/null";
    // A nonzero exit status gives an empty vector, which then fails the size assertion in the
    // caller.
    if (std::system(cmd.c_str()) != 0) return {};
    return testsupport::readFile(out);
}

TEST(IconCorpus, PixelsAgreeWithImageMagick) {
    GS_REQUIRE_CORPUS();
    if (!testsupport::haveMagick()) GTEST_SKIP() << "ImageMagick not installed";
    testsupport::TempDir tmp;
    const struct { fs::path file; int index; } rows[] = {
        {kDotnet / "16x16_one_entry_4bit.ico", 0},     // palette and AND mask
        {kDotnet / "48x48_multiple_entries_32bit.ico", 0},
        {kDotnet / "48x48_one_entry_1bit.ico", 0},
        {kDotnet / "256x256_one_entry_32bit.ico", 0},  // PNG data
        {"pillow/python.ico", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file.string());
        auto icon = gs::loadIconFile(corpusDir() / r.file);
        ASSERT_TRUE(icon);
        const auto ref = imageMagickRgba(corpusDir() / r.file, r.index, tmp / "ref.rgba");
        // The reference must hold 4 bytes per pixel of the loaded image, so both tools chose the
        // same size: 16 by 16 gives 1024 bytes.
        ASSERT_EQ(ref.size(), static_cast<size_t>(icon->width) * icon->height * 4);
        int mismatches = 0;
        for (int y = 0; y < icon->height; ++y)
            for (int x = 0; x < icon->width; ++x) {
                // Pixel (x, y) starts at (y * width + x) * 4; with width 16, pixel (2, 1) starts
                // at byte 72.
                const uint8_t* p = &ref[(static_cast<size_t>(y) * icon->width + x) * 4];
                const gs::RgbQuad q = icon->color.pixelQuad(x, y);
                const bool transparent = icon->mask[static_cast<size_t>(y) * icon->width + x];
                // Alpha comes from the image's own alpha channel when it has one. Otherwise it
                // comes from the AND mask: 0 where masked and 255 elsewhere.
                const int alpha = icon->hasAlpha ? q.reserved : transparent ? 0 : 255;
                // A fully transparent pixel matches on alpha alone, because its colour cannot be
                // seen and may differ between decoders.
                const bool same = alpha == p[3] && (alpha == 0 || (q.r == p[0] && q.g == p[1] && q.b == p[2]));
                // Every mismatch is counted, but only the first three are reported for each file.
                if (!same && ++mismatches <= 3)
                    ADD_FAILURE() << "at " << x << "," << y << ": ours " << int(q.r) << "," << int(q.g) << ","
                                  << int(q.b) << "," << alpha << " ImageMagick " << int(p[0]) << "," << int(p[1])
                                  << "," << int(p[2]) << "," << int(p[3]);
            }
        EXPECT_EQ(mismatches, 0);
    }
}

}  // namespace
