// GIF frames composed per disposal, checked against ImageMagick's -coalesce.
#include "core/pictures/gif.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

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

}  // namespace
