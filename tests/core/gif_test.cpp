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
#include "support/gif_writer.h"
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
    ASSERT_EQ(ref.size(), frameBytes * static_cast<size_t>(g.frameCount()));
    for (int f = 0; f < g.frameCount(); ++f) {
        const gs::Bitmap frame = *g.frame(f);
        int mismatches = 0;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                const gs::RgbQuad q = frame.pixelQuad(x, y);
                const size_t at = static_cast<size_t>(f) * frameBytes + 4 * (static_cast<size_t>(y) * g.width + x);
                const uint8_t* r = &ref[at];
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
        ASSERT_TRUE(g);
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
    ASSERT_EQ(i->frameCount(), 1);
    EXPECT_EQ(*i->frame(0), *p->frame(0));
    expectLikeMagick(*i, dir / "i.gif");
}

TEST(Gif, DamagedAndOversizedGifs) {
    GS_REQUIRE_CORPUS();
    const fs::path dir = testsupport::corpusDir() / "pillow";
    // A screen of no pixels, and data that is not a GIF.
    EXPECT_FALSE(gs::loadGif(dir / "zero_width.gif"));
    EXPECT_FALSE(gs::decodeGif(Bytes{'G', 'I', 'F', '8', '9', 'a'}));
    EXPECT_FALSE(gs::decodeGif({}));
    // Frames whose declared size exceeds what the file holds: cut short, refused.
    EXPECT_FALSE(gs::loadGif(dir / "decompression_bomb.gif"));
    // Cut anywhere, an animation keeps the frames completed before the cut.
    const Bytes chi = testsupport::readFile(dir / "chi.gif");
    ASSERT_FALSE(chi.empty());
    int last = 0;
    for (size_t keep = 0; keep < chi.size(); keep += chi.size() / 7) {
        const auto g = gs::decodeGif(Bytes(chi.begin(), chi.begin() + static_cast<std::ptrdiff_t>(keep)));
        const int n = g ? g->frameCount() : 0;
        EXPECT_GE(n, last) << keep;
        last = n;
    }
    EXPECT_LT(last, gs::decodeGif(chi)->frameCount());
}

TEST(Gif, DeclaredScreenOutsideTheLimitsIsRefused) {
    // Header, a screen of 65535 x 65535 (4 billion pixels), no colour map, trailer.
    const Bytes huge = {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x3B};
    EXPECT_FALSE(gs::decodeGif(huge));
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
    ASSERT_EQ(g->frameCount(), 5);
    const gs::RgbQuad red{0, 0, 255, 255}, green{0, 255, 0, 255}, blue{255, 0, 0, 255};
    for (int f = 0; f < 3; ++f)
        for (int p = 0; p < 4; ++p) EXPECT_EQ(g->frame(f)->pixelQuad(p % 2, p / 2), red) << f << " " << p;
    EXPECT_EQ(g->frame(3)->pixelQuad(0, 0), red);
    EXPECT_EQ(g->frame(3)->pixelQuad(0, 1), blue);
    EXPECT_EQ(g->frame(3)->pixelQuad(1, 1), blue);
    EXPECT_EQ(g->frame(4)->pixelQuad(1, 0), green);
    EXPECT_EQ(g->frame(4)->pixelQuad(0, 1), blue);
}

int toBytes(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

TEST(Gif, DecodedPixelsAreBudgeted) {
    // A screen one pixel wide and images 8192 wide: every row of an image meets the
    // screen and must be decoded whole, 8 Mpixel an image, though what is kept of each
    // is tiny. A budget of 64 Mpixel stops after eight of the ten, and says so; the
    // file's images are still counted.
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

    const gs::GifLimits tight{gs::limits::kMaxImagesPerFile, 64u << 20};
    const auto g = gs::decodeGif(gif, tight);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->frameCount(), 8);
    EXPECT_EQ(g->end, gs::GifEnd::tooManyPixels);
    EXPECT_EQ(g->imagesInFile, kImages);
    EXPECT_EQ(g->frame(7)->pixelQuad(0, kHeight - 1), (gs::RgbQuad{0, 0, 255, 255}));
    EXPECT_LT(g->keptBytes(), 1u << 20);

    // The program's own budget is larger: the ten images are read.
    const auto all = gs::decodeGif(gif);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->frameCount(), kImages);
    EXPECT_EQ(all->end, gs::GifEnd::complete);
    EXPECT_EQ(all->imagesInFile, kImages);
}

// The colour of palette entry `index` in the animations below (0xRRGGBB).
uint32_t paletteColor(int index) { return 0x0F2030u + 0x041003u * static_cast<uint32_t>(index); }
gs::RgbQuad quadOf(uint32_t rgb) { return {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16), 255}; }

// `n` frames of w x h, frame i all in palette entry i % 256.
Bytes solidAnimation(int w, int h, int n) {
    giffix::Gif g;
    g.width = w;
    g.height = h;
    for (int i = 0; i < 256; ++i) g.palette.push_back(0x010203u * static_cast<uint32_t>(i));
    for (int i = 0; i < n; ++i) g.frames.push_back(giffix::solidFrame(w, h, static_cast<uint8_t>(i % 256)));
    return giffix::encode(g);
}

TEST(Gif, FramesBeyondTheLimitAreCountedNotRead) {
    const Bytes gif = solidAnimation(1, 1, gs::limits::kMaxImagesPerFile + 1);
    struct Case {
        const char* what;
        gs::GifLimits limits;
        int frames;
        gs::GifEnd end;
    };
    const Case cases[] = {
        {"the program's limits", {}, gs::limits::kMaxImagesPerFile, gs::GifEnd::tooManyFrames},
        {"three frames", {3, gs::limits::kMaxGifDecodedPixels}, 3, gs::GifEnd::tooManyFrames},
        {"five pixels", {gs::limits::kMaxImagesPerFile, 5}, 5, gs::GifEnd::tooManyPixels},
        {"room for all", {2000, 2000}, gs::limits::kMaxImagesPerFile + 1, gs::GifEnd::complete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto g = gs::decodeGif(gif, c.limits);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->frameCount(), c.frames);
        EXPECT_EQ(g->end, c.end);
        EXPECT_EQ(g->imagesInFile, gs::limits::kMaxImagesPerFile + 1);
        const uint32_t lastColor = 0x010203u * static_cast<uint32_t>((c.frames - 1) % 256);
        EXPECT_EQ(g->frame(c.frames - 1)->pixelQuad(0, 0), quadOf(lastColor));
    }
}

// The count of a file's images never reads past its end, wherever it is cut, and never
// counts an image the decoder could not have begun.
TEST(Gif, ImagesAreCountedWhereverTheFileIsCut) {
    const Bytes gif = solidAnimation(5, 4, 4);
    EXPECT_EQ(gs::countGifImages(gif), 4);
    int last = 0;
    for (size_t keep = 0; keep <= gif.size(); ++keep) {
        const std::vector<uint8_t> cut(gif.begin(), gif.begin() + static_cast<std::ptrdiff_t>(keep));
        const int n = gs::countGifImages(cut);
        EXPECT_GE(n, last) << keep;
        const auto decoded = gs::decodeGif(cut);
        EXPECT_LE(decoded ? decoded->frameCount() : 0, n) << keep;
        last = n;
    }
    EXPECT_EQ(gs::countGifImages(Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80}), 0);
}

// A screen recording's shape: a full-HD screen, one frame covering it, then 49 small
// rectangles in places of their own, each with a transparent strip down its left side
// and disposed of in turn by keeping, clearing and restoring. Fifty screens are more
// pixels than the old limit of screens kept; every frame comes, right to its pixels.
TEST(Gif, LongFullHdAnimationKeepsEveryFrame) {
    constexpr int kW = 1920, kH = 1080, kFrames = 50, kRectW = 80, kRectH = 60;
    constexpr uint8_t kClear = 255;
    giffix::Gif g;
    g.width = kW;
    g.height = kH;
    for (int i = 0; i < 256; ++i) g.palette.push_back(paletteColor(i));
    g.frames.push_back(giffix::solidFrame(kW, kH, 0));
    g.frames.back().disposal = DISPOSE_DO_NOT;
    const int disposals[3] = {DISPOSE_DO_NOT, DISPOSE_BACKGROUND, DISPOSE_PREVIOUS};
    auto rectLeft = [](int k) { return (k % 16) * 120; };
    auto rectTop = [](int k) { return (k / 16) * 100; };
    for (int k = 1; k < kFrames; ++k) {
        giffix::Frame f = giffix::solidFrame(kRectW, kRectH, static_cast<uint8_t>(k));
        for (int y = 0; y < kRectH; ++y)
            for (int x = 0; x < 4; ++x) f.indices[static_cast<size_t>(y) * kRectW + x] = kClear;
        f.left = rectLeft(k);
        f.top = rectTop(k);
        f.transparentIndex = kClear;
        f.disposal = disposals[k % 3];
        g.frames.push_back(f);
    }
    const auto gif = gs::decodeGif(giffix::encode(g));
    ASSERT_TRUE(gif);
    ASSERT_EQ(gif->frameCount(), kFrames);
    EXPECT_EQ(gif->end, gs::GifEnd::complete);
    EXPECT_EQ(gif->imagesInFile, kFrames);

    // What frame f shows of rectangle j's place, in its middle and in its strip.
    const gs::RgbQuad backdrop = quadOf(paletteColor(0)), clear{0, 0, 0, 0};
    auto expectedMiddle = [&](int f, int j) {
        if (j > f) return backdrop;
        if (j == f) return quadOf(paletteColor(j));
        const int disposal = disposals[j % 3];
        return disposal == DISPOSE_DO_NOT ? quadOf(paletteColor(j)) : disposal == DISPOSE_BACKGROUND ? clear : backdrop;
    };
    auto expectedStrip = [&](int f, int j) {
        return j < f && disposals[j % 3] == DISPOSE_BACKGROUND ? clear : backdrop;
    };
    // Late frames first, then back and forth, then all in order.
    std::vector<int> order = {49, 48, 0, 33, 17, 16, 32, 31};
    for (int f = 0; f < kFrames; ++f) order.push_back(f);
    for (int f : order) {
        SCOPED_TRACE(f);
        const gs::Bitmap frame = *gif->frame(f);
        ASSERT_EQ(frame.width(), kW);
        ASSERT_EQ(frame.height(), kH);
        EXPECT_EQ(frame.pixelQuad(kW - 1, kH - 1), backdrop);
        for (int j = 1; j < kFrames; ++j) {
            EXPECT_EQ(frame.pixelQuad(rectLeft(j) + kRectW / 2, rectTop(j) + kRectH / 2), expectedMiddle(f, j)) << j;
            EXPECT_EQ(frame.pixelQuad(rectLeft(j) + 1, rectTop(j) + kRectH - 1), expectedStrip(f, j)) << j;
        }
    }
    // Kept as indices, not as fifty screens of four bytes a pixel.
    EXPECT_LT(gif->keptBytes(), 4 * uint64_t{kW} * kH * 4);
}

// Frames composed straight from a file's rectangles, each a copy of the screen: the
// reference for what the decoder composes on demand.
std::vector<gs::Bitmap> composeStraight(const giffix::Gif& g) {
    gs::Bitmap screen(g.width, g.height, gs::PixelFormat::pf32bit);
    std::vector<gs::Bitmap> frames;
    for (const giffix::Frame& f : g.frames) {
        const gs::Bitmap before = screen;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                const int index = f.indices[static_cast<size_t>(y) * f.width + x];
                if (index != f.transparentIndex && f.left + x < g.width && f.top + y < g.height)
                    screen.setPixelQuad(f.left + x, f.top + y, quadOf(g.palette[static_cast<size_t>(index)]));
            }
        frames.push_back(screen);
        if (f.disposal == DISPOSE_BACKGROUND) {
            for (int y = f.top; y < std::min(g.height, f.top + f.height); ++y)
                for (int x = f.left; x < std::min(g.width, f.left + f.width); ++x) screen.setPixelQuad(x, y, {});
        } else if (f.disposal == DISPOSE_PREVIOUS) {
            screen = before;
        }
    }
    return frames;
}

// Many frames over a small screen, with every kind of disposal, transparency and images
// that run over the screen's edges: asked for in any order, each frame is the one a
// straight composition gives.
TEST(Gif, FramesInAnyOrderAreTheStraightComposition) {
    constexpr int kW = 64, kH = 48, kFrames = 240;
    giffix::Gif g;
    g.width = kW;
    g.height = kH;
    for (int i = 0; i < 16; ++i) g.palette.push_back(paletteColor(i * 7));
    uint32_t seed = 12345;
    auto next = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(below));
    };
    const int disposals[4] = {DISPOSAL_UNSPECIFIED, DISPOSE_DO_NOT, DISPOSE_BACKGROUND, DISPOSE_PREVIOUS};
    for (int k = 0; k < kFrames; ++k) {
        giffix::Frame f;
        const bool whole = k % 5 == 0;
        f.left = whole ? 0 : next(kW);
        f.top = whole ? 0 : next(kH);
        f.width = whole ? kW : 1 + next(kW);
        f.height = whole ? kH : 1 + next(kH);
        for (int p = 0; p < f.width * f.height; ++p) f.indices.push_back(static_cast<uint8_t>((p / 7 + k) % 16));
        f.transparentIndex = next(3) == 0 ? -1 : next(16);
        f.disposal = disposals[next(4)];
        g.frames.push_back(f);
    }
    const std::vector<gs::Bitmap> expected = composeStraight(g);
    const auto gif = gs::decodeGif(giffix::encode(g));
    ASSERT_TRUE(gif);
    ASSERT_EQ(gif->frameCount(), kFrames);
    std::vector<int> order;
    for (int k = 0; k < kFrames; ++k) order.push_back(k);
    for (int k = 0; k < kFrames; ++k)
        std::swap(order[static_cast<size_t>(k)], order[static_cast<size_t>(next(kFrames))]);
    for (int k = kFrames - 1; k >= 0; --k) order.push_back(k);
    for (int k : order) EXPECT_EQ(*gif->frame(k), expected[static_cast<size_t>(k)]) << k;
    EXPECT_EQ(testsupport::failureText(gif->frame(kFrames)), "There is no frame " + std::to_string(kFrames) + ".");
    EXPECT_FALSE(gif->frame(-1));
}

// Frames are drawn by their images' places, so an image must lie on the screen whole.
TEST(Gif, ImagesOffTheScreenAreNotKept) {
    auto image = [](int left, int top, int w, int h, size_t indices) {
        gs::GifFrames::Image i;
        i.left = left, i.top = top, i.width = w, i.height = h;
        i.indices.assign(indices, 1);
        i.colors[1] = {10, 20, 30, 255};
        return i;
    };
    gs::GifFrames g(4, 3);
    EXPECT_FALSE(g.append(image(2, 0, 3, 1, 3)));
    EXPECT_FALSE(g.append(image(0, 3, 1, 1, 1)));
    EXPECT_FALSE(g.append(image(-1, 0, 1, 1, 1)));
    EXPECT_FALSE(g.append(image(0, 0, 2, 2, 3)));
    EXPECT_EQ(g.frameCount(), 0);
    EXPECT_TRUE(g.append(image(1, 1, 3, 2, 6)));
    EXPECT_TRUE(g.append(image(4, 3, 0, 0, 0)));
    ASSERT_EQ(g.frameCount(), 2);
    EXPECT_EQ(g.frame(1)->pixelQuad(3, 2), (gs::RgbQuad{10, 20, 30, 255}));
    EXPECT_EQ(g.frame(1)->pixelQuad(0, 0), (gs::RgbQuad{}));
}

}  // namespace
