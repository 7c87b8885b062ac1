// GIF frames composed per disposal, checked against ImageMagick's -coalesce.
#include "core/pictures/gif.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <gtest/gtest.h>

#include "core/limits.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::haveMagick;
using testsupport::runCommand;
using Bytes = std::vector<uint8_t>;

// Every frame against ImageMagick's coalesced frames, RGBA; colour is not compared
// where both say fully transparent.
void expectLikeMagick(const gs::GifFrames& g, const fs::path& file) {
    const Bytes ref = runCommand("convert '" + file.string() + "' -coalesce -depth 8 rgba:- 2>/dev/null");
    const size_t frameBytes = static_cast<size_t>(g.width) * g.height * 4;
    ASSERT_EQ(ref.size(), frameBytes * g.frames.size());
    for (size_t f = 0; f < g.frames.size(); ++f) {
        int mismatches = 0;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                const gs::RgbQuad q = g.frames[f].pixelQuad(x, y);
                const uint8_t* r = &ref[f * frameBytes + 4 * (static_cast<size_t>(y) * g.width + x)];
                if (q.reserved == 0 && r[3] == 0) continue;
                if (q.r != r[0] || q.g != r[1] || q.b != r[2] || q.reserved != r[3]) ++mismatches;
            }
        EXPECT_EQ(mismatches, 0) << "frame " << f;
    }
}

TEST(Gif, CorpusFramesComposeLikeImageMagick) {
    GS_REQUIRE_CORPUS();
    if (!haveMagick()) GTEST_SKIP() << "ImageMagick not installed";
    const fs::path dir = testsupport::corpusDir() / "pillow";
    // (The frame counts are checked too: ImageMagick gives as many frames.)
    const char* files[] = {"dispose_none.gif", "dispose_bgnd.gif", "dispose_prev.gif",
                           "dispose_bgnd_transparency.gif", "transparent_dispose.gif", "hopper.gif", "chi.gif",
                           "first_frame_transparency.gif", "test_extents.gif", "different_transparency.gif"};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        const fs::path p = dir / name;
        if (!fs::exists(p)) continue;
        const auto g = gs::loadGif(p);
        ASSERT_TRUE(g.has_value());
        expectLikeMagick(*g, p);
    }
}

TEST(Gif, InterlacedAndPlainGiveTheSamePixels) {
    if (!haveMagick()) GTEST_SKIP() << "ImageMagick not installed";
    testsupport::TempDir dir;
    const std::string src = "-seed 3 -size 23x19 plasma:fractal -colors 64";
    ASSERT_EQ(std::system(("convert " + src + " -interlace GIF '" + (dir / "i.gif").string() + "'").c_str()), 0);
    ASSERT_EQ(std::system(("convert " + src + " -interlace none '" + (dir / "p.gif").string() + "'").c_str()), 0);
    const auto i = gs::loadGif(dir / "i.gif");
    const auto p = gs::loadGif(dir / "p.gif");
    ASSERT_TRUE(i && p);
    ASSERT_EQ(i->frames.size(), 1u);
    EXPECT_EQ(i->frames[0], p->frames[0]);
    expectLikeMagick(*i, dir / "i.gif");
}

TEST(Gif, DamagedAndOversizedGifs) {
    GS_REQUIRE_CORPUS();
    const fs::path dir = testsupport::corpusDir() / "pillow";
    // A screen of no pixels, and data that is not a GIF.
    EXPECT_FALSE(gs::loadGif(dir / "zero_width.gif").has_value());
    EXPECT_FALSE(gs::decodeGif(Bytes{'G', 'I', 'F', '8', '9', 'a'}).has_value());
    EXPECT_FALSE(gs::decodeGif({}).has_value());
    // Frames whose declared size exceeds what the file holds: cut short, refused.
    EXPECT_FALSE(gs::loadGif(dir / "decompression_bomb.gif").has_value());
    // Cut anywhere, an animation keeps the frames completed before the cut.
    const Bytes chi = testsupport::readFile(dir / "chi.gif");
    ASSERT_FALSE(chi.empty());
    size_t last = 0;
    for (size_t keep = 0; keep < chi.size(); keep += chi.size() / 7) {
        const auto g = gs::decodeGif(Bytes(chi.begin(), chi.begin() + static_cast<std::ptrdiff_t>(keep)));
        const size_t n = g ? g->frames.size() : 0;
        EXPECT_GE(n, last) << keep;
        last = n;
    }
    EXPECT_LT(last, gs::decodeGif(chi)->frames.size());
}

TEST(Gif, DeclaredScreenOutsideTheLimitsIsRefused) {
    // Header, a screen of 65535 x 65535 (4 billion pixels), no colour map, trailer.
    const Bytes huge = {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x3B};
    EXPECT_FALSE(gs::decodeGif(huge).has_value());
}

// GIF data built in code. Colour map: 0 black, 1 red, 2 green, 3 blue.
void put16(Bytes& b, int v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

Bytes gifHeader(int width, int height) {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    put16(b, width);
    put16(b, height);
    b.insert(b.end(), {0x81, 0, 0});  // a global map of 4 colours
    b.insert(b.end(), {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
    return b;
}

// Image data at code size 2 for `pixels` pixels of colour `index`: a clear code
// before every two pixels keeps every code 3 bits wide. Then `bad` codes that no
// decoder accepts (7 where only 6 may follow), and the end code.
Bytes lzwData(size_t pixels, unsigned index, size_t bad) {
    Bytes packed;
    uint32_t bits = 0;
    int filled = 0;
    auto code = [&](unsigned c) {
        bits |= c << filled;
        filled += 3;
        for (; filled >= 8; filled -= 8, bits >>= 8) packed.push_back(static_cast<uint8_t>(bits));
    };
    for (size_t i = 0; i < pixels; ++i) {
        if (i % 2 == 0) code(4);
        code(index);
    }
    if (bad) code(4);
    for (size_t i = 0; i < bad; ++i) code(7);
    code(5);
    if (filled) packed.push_back(static_cast<uint8_t>(bits));
    Bytes out = {2};
    for (size_t at = 0; at < packed.size(); at += 255) {
        const size_t n = std::min<size_t>(255, packed.size() - at);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), packed.begin() + at, packed.begin() + at + n);
    }
    out.push_back(0);
    return out;
}

void putImage(Bytes& gif, int left, int top, int width, int height, const Bytes& data) {
    gif.push_back(0x2C);
    put16(gif, left);
    put16(gif, top);
    put16(gif, width);
    put16(gif, height);
    gif.push_back(0);  // no local map, not interlaced
    gif.insert(gif.end(), data.begin(), data.end());
}

TEST(Gif, OnlyWhatMeetsTheScreenIsDecoded) {
    // A 2 x 2 screen. Images outside it, or rows below its last, hold data that
    // cannot be decoded: they are never decoded, so the frames after them come too.
    Bytes gif = gifHeader(2, 2);
    putImage(gif, 0, 0, 2, 2, lzwData(4, 1, 0));          // red everywhere
    putImage(gif, 2, 0, 4096, 4096, lzwData(0, 1, 600));  // right of the screen
    putImage(gif, 0, 2, 4096, 4096, lzwData(0, 1, 600));  // below it
    putImage(gif, 0, 1, 2, 100, lzwData(2, 3, 600));      // one row shown (blue), the rest below
    putImage(gif, 1, 0, 1, 1, lzwData(1, 2, 0));          // green
    gif.push_back(0x3B);

    const auto g = gs::decodeGif(gif);
    ASSERT_TRUE(g);
    ASSERT_EQ(g->frames.size(), 5u);
    const gs::RgbQuad red{0, 0, 255, 255}, green{0, 255, 0, 255}, blue{255, 0, 0, 255};
    for (int f = 0; f < 3; ++f)
        for (int p = 0; p < 4; ++p) EXPECT_EQ(g->frames[f].pixelQuad(p % 2, p / 2), red) << f << " " << p;
    EXPECT_EQ(g->frames[3].pixelQuad(0, 0), red);
    EXPECT_EQ(g->frames[3].pixelQuad(0, 1), blue);
    EXPECT_EQ(g->frames[3].pixelQuad(1, 1), blue);
    EXPECT_EQ(g->frames[4].pixelQuad(1, 0), green);
    EXPECT_EQ(g->frames[4].pixelQuad(0, 1), blue);
}

int toBytes(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

TEST(Gif, DecodedPixelsAreBudgeted) {
    // A screen one pixel wide and images 8192 wide: every row of an image meets the
    // screen and must be decoded whole, 8 Mpixel an image. Ten such images pass the
    // 64 Mpixel budget for decoding after eight, though the screens kept are tiny.
    constexpr int kWidth = 8192, kHeight = 1024, kImages = 10;
    Bytes one;
    int error = 0;
    GifFileType* enc = EGifOpen(&one, toBytes, &error);
    ASSERT_NE(enc, nullptr);
    GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colors);
    ASSERT_EQ(EGifPutScreenDesc(enc, 1, kHeight, 2, 0, map), GIF_OK);
    ASSERT_EQ(EGifPutImageDesc(enc, 0, 0, kWidth, kHeight, false, nullptr), GIF_OK);
    std::vector<GifPixelType> row(kWidth, 1);
    for (int y = 0; y < kHeight; ++y) ASSERT_EQ(EGifPutLine(enc, row.data(), kWidth), GIF_OK);
    ASSERT_EQ(EGifCloseFile(enc, &error), GIF_OK);
    GifFreeMapObject(map);

    // The image block stands between the header with its map and the trailer.
    const size_t start = 13 + 3 * 4;
    ASSERT_EQ(one.back(), 0x3B);
    const Bytes image(one.begin() + start, one.end() - 1);
    Bytes gif(one.begin(), one.begin() + start);
    for (int i = 0; i < kImages; ++i) gif.insert(gif.end(), image.begin(), image.end());
    gif.push_back(0x3B);

    const auto g = gs::decodeGif(gif);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->frames.size(), static_cast<size_t>(gs::limits::kMaxPicturePixels / (uint64_t{kWidth} * kHeight)));
    EXPECT_EQ(g->frames.back().pixelQuad(0, kHeight - 1), (gs::RgbQuad{0, 0, 255, 255}));
}

}  // namespace
