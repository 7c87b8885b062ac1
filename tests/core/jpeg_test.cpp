// JPEG pictures: decoded pixels against ImageMagick's, damaged data refused quietly.
#include "core/pictures/jpeg.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/gdi/bitmap_file.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::haveMagick;
using testsupport::runCommand;

// Pixels in R, G, B byte order, row after row with no padding, so a pixel's channels start at 3 *
// (y * width + x); a default Rgb (0 x 0, no bytes) stands for a failed decoding and makes the size
// assertions in expectClose fail.
struct Rgb {
    int width = 0, height = 0;
    std::vector<uint8_t> px;  // r, g, b
};

// ImageMagick's decoding of a picture file as binary PPM.
Rgb magickPixels(const fs::path& file) {
    // Error output is thrown away, so a failing convert leaves empty or short output, which the
    // header checks below turn into an empty Rgb.
    const auto ppm = runCommand("convert '" + file.string() + "' ppm:- 2>/dev/null");
    Rgb out;
    // Header: "P6", width, height, maxval, separated by white space and # comments.
    size_t pos = 0;
    // Skips white space and whole # comment lines, then reads decimal digits; it returns -1 when
    // no digit follows, which the width, height and maxval checks all refuse.
    auto token = [&]() -> long {
        for (;;) {
            while (pos < ppm.size() && std::isspace(ppm[pos])) ++pos;
            if (pos < ppm.size() && ppm[pos] == '#') {
                while (pos < ppm.size() && ppm[pos] != '\n') ++pos;
                continue;
            }
            break;
        }
        long v = 0;
        bool any = false;
        while (pos < ppm.size() && std::isdigit(ppm[pos])) v = v * 10 + (ppm[pos++] - '0'), any = true;
        return any ? v : -1;
    };
    if (ppm.size() < 2 || ppm[0] != 'P' || ppm[1] != '6') return {};
    pos = 2;
    out.width = static_cast<int>(token());
    out.height = static_cast<int>(token());
    // Only a maxval of 255 is accepted, one byte per channel; a 16-bit PPM with maxval 65535 gives
    // an empty Rgb.
    if (token() != 255 || out.width <= 0 || out.height <= 0) return {};
    // The token stops on the single white-space byte that ends the header, and the raster begins
    // just past it: in "P6\n64 48\n255\n", pos is left on the last newline.
    const size_t start = pos + 1;
    // For 64 x 48 this is 9216 bytes; width is widened to size_t before the product so large sizes
    // do not overflow int.
    const size_t n = static_cast<size_t>(out.width) * out.height * 3;
    if (ppm.size() < start + n) return {};
    out.px.assign(ppm.begin() + start, ppm.begin() + start + n);
    return out;
}

// Largest and mean channel difference between a 24-bit bitmap and ImageMagick's pixels.
void expectClose(const gs::Bitmap& b, const Rgb& ref, int maxDiff, double maxMean) {
    // ASSERT inside a void helper leaves only this helper, but the test is still marked failed.
    ASSERT_EQ(b.pixelFormat(), gs::PixelFormat::pf24bit);
    ASSERT_EQ(b.width(), ref.width);
    ASSERT_EQ(b.height(), ref.height);
    int worst = 0;
    double sum = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const uint8_t* p = b.scanLine(y) + 3 * x;
            const uint8_t* q = &ref.px[3 * (static_cast<size_t>(y) * ref.width + x)];
            for (int c = 0; c < 3; ++c) {
                // The bitmap keeps B, G, R, so c = 0 compares bitmap byte 2 with the reference's
                // red byte 0.
                const int d = std::abs(p[2 - c] - q[c]);  // bitmap B, G, R against R, G, B
                worst = std::max(worst, d);
                sum += d;
            }
        }
    EXPECT_LE(worst, maxDiff);
    // The mean is over every channel of every pixel: 64 x 48 gives 9216 differences.
    EXPECT_LE(sum / (3.0 * b.width() * b.height()), maxMean);
}

std::vector<uint8_t> bytesOf(const fs::path& p) { return testsupport::readFile(p); }

TEST(JpegCorpus, MatchesImageMagickForEveryKind) {
    GS_REQUIRE_CORPUS();
    if (!haveMagick()) GTEST_SKIP() << "ImageMagick not installed";
    const fs::path dir = testsupport::corpusDir();
    const char* files[] = {
        "pillow/hopper.jpg",                  // baseline 4:2:0
        "pillow/flower2.jpg",                 // baseline 4:4:4
        "pillow/iptc.jpg",                    // 4:2:2
        "pillow/app13-multiple.jpg",          // progressive
        "pillow/icc_profile_big.jpg",         // progressive
        "dotnet-runtime-assets/System.Drawing.Common.TestData/bitmaps/nature24bits.jpg",  // progressive
        "pillow/hopper_gray.jpg",             // greyscale
        "dotnet-runtime-assets/System.Drawing.Common.TestData/bitmaps/nature-greyscale.jpg",
        "pillow/pil_sample_cmyk.jpg",         // Adobe YCCK, inverted inks
        "pillow/junk_jpeg_header.jpg",        // extraneous bytes before a marker
        "pillow/orientation_rectangle.jpg",   // 2 x 1
    };
    for (const char* name : files) {
        SCOPED_TRACE(name);
        const fs::path p = dir / name;
        // Corpus files that are absent are passed over, so the test checks only the pictures
        // present.
        if (!fs::exists(p)) continue;
        const auto b = gs::decodeJpeg(bytesOf(p));
        ASSERT_TRUE(b);
        // At most 3 levels apart on any channel and 0.5 on average, allowing for rounding
        // differences between the two decoders.
        expectClose(*b, magickPixels(p), 3, 0.5);
    }
}

// Only the widths are asserted; both bitmaps keep the same byte order, so bytes are compared in
// place with no channel swap.
TEST(JpegCorpus, CmykPictureLooksLikeItsRgbTwin) {
    GS_REQUIRE_CORPUS();
    const fs::path dir = testsupport::corpusDir() / "pillow";
    const auto cmyk = gs::decodeJpeg(bytesOf(dir / "pil_sample_cmyk.jpg"));
    const auto rgb = gs::decodeJpeg(bytesOf(dir / "pil_sample_rgb.jpg"));
    ASSERT_TRUE(cmyk && rgb);
    ASSERT_EQ(cmyk->width(), rgb->width());
    double sum = 0;
    for (int y = 0; y < rgb->height(); ++y)
        for (int i = 0; i < rgb->width() * 3; ++i) sum += std::abs(cmyk->scanLine(y)[i] - rgb->scanLine(y)[i]);
    // The same photograph through two colour models: close on average, not exact.
    EXPECT_LT(sum / (3.0 * rgb->width() * rgb->height()), 20.0);
}

TEST(JpegCorpus, CutShortFilesAreRefused) {
    GS_REQUIRE_CORPUS();
    const fs::path dir = testsupport::corpusDir() / "pillow";
    // This file stops part-way through; hopper.jpg below is cut at fixed lengths as well.
    EXPECT_FALSE(gs::decodeJpeg(bytesOf(dir / "truncated_jpeg.jpg")));
    auto hopper = bytesOf(dir / "hopper.jpg");
    ASSERT_FALSE(hopper.empty());
    // The whole file must decode first, so each refusal below comes from the cut alone.
    ASSERT_TRUE(gs::decodeJpeg(hopper));
    // The lengths run from nothing, through the two-byte start marker alone, to all but the last
    // two bytes, where a JPEG's end-of-image marker normally sits.
    for (size_t keep : {size_t{0}, size_t{2}, size_t{100}, hopper.size() / 2, hopper.size() - 2}) {
        std::vector<uint8_t> cut(hopper.begin(), hopper.begin() + static_cast<std::ptrdiff_t>(keep));
        EXPECT_FALSE(gs::decodeJpeg(cut)) << keep;
    }
}

// A JPEG made by ImageMagick from a picture drawn by ImageMagick.
std::vector<uint8_t> magickJpeg(const testsupport::TempDir& dir, const std::string& options) {
    const fs::path out = dir / "made.jpg";
    // Removed first so that each kind reads only its own output and not the file the previous kind
    // left behind.
    fs::remove(out);
    // The fixed seed and size make the plasma picture the same from run to run.
    const std::string cmd = "convert -size 64x48 plasma:fractal -seed 7 " + options + " '" + out.string() + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return {};
    return bytesOf(out);
}

TEST(Jpeg, MadeByImageMagickInEveryKind) {
    if (!haveMagick()) GTEST_SKIP() << "ImageMagick not installed";
    testsupport::TempDir dir;
    const char* kinds[] = {"-quality 90", "-interlace Plane", "-colorspace Gray", "-colorspace CMYK",
                           "-sampling-factor 4:2:2 -quality 50", "-interlace Plane -colorspace Gray"};
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        const auto jpeg = magickJpeg(dir, kind);
        ASSERT_FALSE(jpeg.empty());
        const auto b = gs::decodeJpeg(jpeg);
        ASSERT_TRUE(b);
        // The reference is ImageMagick's own reading of the JPEG it just wrote.
        expectClose(*b, magickPixels(dir / "made.jpg"), 3, 0.5);
    }
}

// Sets the picture size in the first SOFn segment of `jpeg`.
void setDeclaredSize(std::vector<uint8_t>& jpeg, uint16_t width, uint16_t height) {
    // Segments start after the two-byte start marker; each has a 2-byte marker and a big-endian
    // length that counts itself but not the marker, so the next begins at i + 2 + len; i + 9 <
    // size keeps bytes up to i + 8 readable.
    for (size_t i = 2; i + 9 < jpeg.size();) {
        if (jpeg[i] != 0xFF) break;
        const uint8_t marker = jpeg[i + 1];
        const size_t len = (jpeg[i + 2] << 8) | jpeg[i + 3];
        // C0 to CF are frame headers except C4, C8 and CC; after length and one precision byte
        // come height then width, big-endian, so width 65000 is written as FD E8.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            jpeg[i + 5] = height >> 8, jpeg[i + 6] = height & 0xFF;
            jpeg[i + 7] = width >> 8, jpeg[i + 8] = width & 0xFF;
            return;
        }
        i += 2 + len;
    }
    // FAIL returns from this helper and marks the test failed, so a missing frame header is not
    // mistaken for a refusal.
    FAIL() << "no frame header";
}

TEST(Jpeg, DeclaredSizesOutsideTheLimitsAreRefused) {
    if (!haveMagick()) GTEST_SKIP() << "ImageMagick not installed";
    testsupport::TempDir dir;
    const auto good = magickJpeg(dir, "-quality 90");
    ASSERT_FALSE(good.empty());
    // 0 x 0 and sides too long or too many pixels for the limits; each refused from
    // its header (a 65000 x 65000 picture would need 12 GB).
    const std::pair<uint16_t, uint16_t> sizes[] = {{0, 0}, {64, 0}, {65000, 65000}, {40000, 10}, {30000, 30000}};
    for (auto [w, h] : sizes) {
        // Each size edits a fresh copy, so only the declared size differs from a picture that
        // decodes.
        auto bad = good;
        setDeclaredSize(bad, w, h);
        EXPECT_FALSE(gs::decodeJpeg(bad)) << w << "x" << h;
    }
}

TEST(Jpeg, GarbageIsRefused) {
    EXPECT_FALSE(gs::decodeJpeg({}));
    // A start marker followed at once by an end marker: no frame and no pixels.
    const std::vector<uint8_t> soi = {0xFF, 0xD8, 0xFF, 0xD9};
    EXPECT_FALSE(gs::decodeJpeg(soi));
    std::vector<uint8_t> noise(4096);
    // Deterministic filler whose first byte is 0, so it cannot open with the FF D8 start marker.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 7919 >> 3);
    EXPECT_FALSE(gs::decodeJpeg(noise));
}

TEST(JpegToBitmap, WritesA24BitBitmapOrFailsAndWritesNothing) {
    if (!haveMagick()) GTEST_SKIP() << "ImageMagick not installed";
    testsupport::TempDir dir;
    const auto jpeg = magickJpeg(dir, "-quality 90");
    ASSERT_FALSE(jpeg.empty());
    ASSERT_TRUE(gs::JpegToBitmap(dir / "made.jpg", dir / "eitemp.bmp"));
    // The bitmap file is read back from disk, so the conversion's result is judged by what it
    // actually wrote.
    const gs::Bitmap bmp = *gs::loadBitmapFile(dir / "eitemp.bmp");
    EXPECT_EQ(bmp.pixelFormat(), gs::PixelFormat::pf24bit);
    EXPECT_EQ(bmp.width(), 64);
    EXPECT_EQ(bmp.height(), 48);

    std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2));
    testsupport::writeFile(dir / "cut.jpg", cut);
    const gs::Status damaged = gs::JpegToBitmap(dir / "cut.jpg", dir / "other.bmp");
    EXPECT_FALSE(damaged);
    // The message names the damaged file by its full path, distinct from the open failure checked
    // below.
    EXPECT_EQ(testsupport::failureText(damaged), "JPEG picture is not valid: " + (dir / "cut.jpg").string());
    const gs::Status absent = gs::JpegToBitmap(dir / "absent.jpg", dir / "other.bmp");
    EXPECT_FALSE(absent);
    EXPECT_EQ(testsupport::failureText(absent), "Can not open file " + (dir / "absent.jpg").string());
    // Neither failed conversion leaves an output file behind.
    EXPECT_FALSE(fs::exists(dir / "other.bmp"));
}

}  // namespace
