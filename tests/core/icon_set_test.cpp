// Icon sets: each size of an SVG drawn from the vector, sizes replaced by hand, the
// .icns container and the favicon set.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/byte_reader.h"
#include "core/gdi/bitmap.h"
#include "core/iconfile/favicon.h"
#include "core/iconfile/icns.h"
#include "core/iconfile/icon_set.h"
#include "core/pictures/png_codec.h"
#include "core/pictures/svg.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes text(const std::string& s) { return {s.begin(), s.end()}; }

// A 256-unit logo of thin lines: one unit wide, which is 1/16 of a pixel at 16.
std::string thinLines() {
    std::string body = "<rect x=\"16\" y=\"16\" width=\"224\" height=\"224\" rx=\"40\" fill=\"#2a6\"/>";
    // Sixteen one-unit strokes, each running from x = 24 + 13i at the top to x = 40 + 11i at the
    // bottom; for i = 15 that is 219 to 205, so every line stays inside the rounded square from 16
    // to 240.
    for (int i = 0; i < 16; ++i)
        body += "<line x1=\"" + std::to_string(24 + 13 * i) + "\" y1=\"30\" x2=\"" + std::to_string(40 + 11 * i) +
                "\" y2=\"226\" stroke=\"#fff\" stroke-width=\"1\"/>";
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\">" + body + "</svg>";
}

// An Svg picture carries only its vector bytes; the raster member is left default-made.
gs::Picture vectorPicture(const std::string& svg) {
    gs::Picture p;
    p.kind = gs::PictureKind::Svg;
    p.vector = text(svg);
    return p;
}

// A Png picture carries only a decoded bitmap, moved in.
gs::Picture rasterPicture(gs::Bitmap b) {
    gs::Picture p;
    p.kind = gs::PictureKind::Png;
    p.raster = std::move(b);
    return p;
}

// The quad is given blue first and alpha last (the reserved field), so solid(16, 255, 0, 0) is
// opaque red.
gs::Bitmap solid(int side, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    gs::Bitmap bmp(side, side, gs::PixelFormat::pf32bit);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) bmp.setPixelQuad(x, y, {b, g, r, a});
    return bmp;
}

// The largest difference of any channel where either picture is not clear.
int largestDifference(const gs::Bitmap& a, const gs::Bitmap& b) {
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const gs::RgbQuad p = a.pixelQuad(x, y), q = b.pixelQuad(x, y);
            // Pixels clear in both pictures are skipped, so colour left under full transparency
            // never counts. The loop walks a's size, so b must be at least as large.
            if (p.reserved == 0 && q.reserved == 0) continue;
            most = std::max({most, std::abs(p.r - q.r), std::abs(p.g - q.g),
                             std::abs(p.b - q.b), std::abs(p.reserved - q.reserved)});
        }
    return most;
}

// Returns the first image of that size, with colour and mask joined into one RGBA bitmap; an empty
// bitmap when the size is absent, so a missing size shows up as a failed comparison.
gs::Bitmap imageOf(const std::vector<gs::IconSetImage>& set, int size) {
    for (const auto& i : set)
        if (i.size == size) return gs::iconImageRgba(i.color, i.mask);
    return {};
}

TEST(IconSet, EachSizeDrawnFromTheVector) {
    const std::string logo = thinLines();
    gs::MakeIconOptions options;
    options.sizes = {16, 256};
    const auto set = gs::makeIconSet({vectorPicture(logo)}, options);
    ASSERT_TRUE(set) << testsupport::failureText(set);
    // The sizes come back in the order asked: images[0] is 16 pixels, images[1] is 256.
    const auto own = gs::drawSvg(text(logo), {}, {{16, 16}, {256, 256}});
    ASSERT_TRUE(own) << testsupport::failureText(own);
    EXPECT_LE(largestDifference(imageOf(*set, 16), own->images[0]), 1);
    EXPECT_LE(largestDifference(imageOf(*set, 256), own->images[1]), 1);

    // The 256-pixel drawing made into a 16-pixel image is another picture.
    gs::MakeIconOptions small;
    small.sizes = {16};
    // The same logo as a 256-pixel raster, shrunk by the set to 16, differs by more than 8 in some
    // channel. This shows that the vector set draws each size afresh.
    const auto scaled = gs::makeIconSet({rasterPicture(own->images[1])}, small);
    ASSERT_TRUE(scaled) << testsupport::failureText(scaled);
    EXPECT_GT(largestDifference(imageOf(*scaled, 16), own->images[0]), 8);
}

TEST(IconSet, SizesReplacedByHandStayAsGiven) {
    gs::MakeIconOptions options;
    options.sizes = {16, 32, 48};
    // 16: an image finished by hand, kept bit for bit; 32: a picture of its own.
    gs::SizeOverride finished;
    finished.size = 16;
    finished.color = solid(16, 10, 20, 30);
    // One odd pixel makes the hand-finished image non-uniform, so the bit-for-bit check below
    // could not pass by chance.
    finished.color.setPixelQuad(3, 4, {200, 100, 50, 255});
    finished.mask = gs::Bitmap(16, 16, gs::PixelFormat::pf8bit);
    gs::SizeOverride own;
    own.size = 32;
    // An 8-pixel green raster stands for size 32 alone; sizes 16 and 48 still come from the red
    // SVG, unless overridden.
    own.picture = rasterPicture(solid(8, 0, 255, 0));
    const std::string red = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><rect width=\"8\" "
                            "height=\"8\" fill=\"red\"/></svg>";
    const auto set = gs::makeIconSet({vectorPicture(red)}, options, {finished, own});
    ASSERT_TRUE(set) << testsupport::failureText(set);
    ASSERT_EQ(set->size(), 3u);
    EXPECT_EQ((*set)[0].color, finished.color);
    EXPECT_EQ((*set)[0].mask, finished.mask);
    // TColor holds red in its low byte, so 0x00FF00 is green and 0x0000FF is red.
    EXPECT_EQ(imageOf(*set, 32).pixel(9, 9), gs::TColor(0x00FF00));
    EXPECT_EQ(imageOf(*set, 48).pixel(9, 9), gs::TColor(0x0000FF));

    // A finished image of the wrong size cannot stand for its size.
    finished.color = solid(20, 1, 2, 3);
    const auto wrong = gs::makeIconSet({vectorPicture(red)}, options, {finished});
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.failure().fault, gs::Fault::ImageCannotBeMade);
    EXPECT_EQ(wrong.failure().count, 16u);
}

TEST(IconSet, VectorCountsAsLargerThanAnyRaster) {
    gs::MakeIconOptions options;
    options.sizes = {16, 32};
    const std::string blue = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><rect width=\"8\" "
                             "height=\"8\" fill=\"blue\"/></svg>";
    // A raster of exactly 16 pixels is used at 16, while size 32 comes from the SVG rather than
    // from enlarging the raster.
    const auto set = gs::makeIconSet({vectorPicture(blue), rasterPicture(solid(16, 255, 0, 0))}, options);
    ASSERT_TRUE(set) << testsupport::failureText(set);
    EXPECT_EQ(imageOf(*set, 16).pixel(5, 5), gs::TColor(0x0000FF));  // the 16-pixel picture, red
    EXPECT_EQ(imageOf(*set, 32).pixel(5, 5), gs::TColor(0xFF0000));  // the SVG, blue
}

TEST(IconSet, PicturesLargerThanIcons) {
    // A half-transparent 64-pixel red enlarged to 1024 keeps alpha 128 and red 255 deep inside;
    // 2048 is out of range, and an empty list yields NoPicture.
    const auto pictures = gs::iconSetPictures({rasterPicture(solid(64, 255, 0, 0, 128))}, {16, 512, 1024}, {});
    ASSERT_TRUE(pictures) << testsupport::failureText(pictures);
    ASSERT_EQ(pictures->size(), 3u);
    EXPECT_EQ((*pictures)[1].width(), 512);
    EXPECT_EQ((*pictures)[2].pixelQuad(700, 700).reserved, 128);
    EXPECT_EQ((*pictures)[2].pixelQuad(700, 700).r, 255);
    const auto tooLarge = gs::iconSetPictures({rasterPicture(solid(4, 1, 1, 1))}, {2048}, {});
    ASSERT_FALSE(tooLarge);
    EXPECT_EQ(tooLarge.failure().fault, gs::Fault::SizeOutOfRange);
    const auto none = gs::iconSetPictures({}, {16}, {});
    ASSERT_FALSE(none);
    EXPECT_EQ(none.failure().fault, gs::Fault::NoPicture);
}

TEST(IconSet, NamedSizeSets) {
    // Names match exactly and are case-sensitive, so "Windows" gives no set.
    EXPECT_EQ(gs::namedIconSizes("windows"), (std::vector<int>{16, 24, 32, 48, 256}));
    EXPECT_EQ(gs::namedIconSizes("windows-all")->size(), 14u);
    EXPECT_EQ(gs::namedIconSizes("web"), (std::vector<int>{16, 32, 48}));
    EXPECT_FALSE(gs::namedIconSizes("Windows"));
}

TEST(IconSet, TypedSizeLists) {
    // Items are comma-separated, with spaces allowed only around numbers; a repeat keeps its first
    // place. A named set is taken whole. Empty items, a trailing comma, 0, anything over 256,
    // inner spaces, signs or an overflowing number reject the whole list.
    const std::pair<const char*, std::optional<std::vector<int>>> cases[] = {
        {"16,32,48", std::vector<int>{16, 32, 48}},
        {" 16 , 256,16", std::vector<int>{16, 256}},  // spaces around numbers; a repeat taken once
        {"web", std::vector<int>{16, 32, 48}},
        {"1", std::vector<int>{1}},
        {"", std::nullopt},
        {"16,,32", std::nullopt},
        {"16,", std::nullopt},
        {"0,16", std::nullopt},
        {"257", std::nullopt},
        {"16x16", std::nullopt},
        {"1 6", std::nullopt},
        {"-16", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(gs::parseIconSizes(text), want) << '"' << text << '"';
}

// Unpacks one channel the way the readers of the format do.
Bytes unpack(const Bytes& packed, size_t expected) {
    Bytes out;
    for (size_t i = 0; i < packed.size();) {
        const uint8_t n = packed[i++];
        if (n < 128) {
            for (int k = 0; k <= n && i < packed.size(); ++k) out.push_back(packed[i++]);
        } else if (i < packed.size()) {
            out.insert(out.end(), n - 125u, packed[i++]);
        }
    }
    EXPECT_EQ(out.size(), expected);
    return out;
}

TEST(Icns, ChannelPackingRoundTrips) {
    Bytes alternating(300), runsOfTwo, mixed;
    for (size_t i = 0; i < alternating.size(); ++i) alternating[i] = static_cast<uint8_t>(i % 2);
    for (int i = 0; i < 100; ++i) runsOfTwo.insert(runsOfTwo.end(), 2, static_cast<uint8_t>(i));
    for (int i = 0; i < 50; ++i) {
        mixed.insert(mixed.end(), static_cast<size_t>(i % 7), static_cast<uint8_t>(i));
        mixed.push_back(static_cast<uint8_t>(255 - i));
    }
    // The rows cover empty input, one byte, the shortest run (3), the longest run (130), one past
    // it (131), a long run, input with no runs, pairs too short to be runs, and a mix.
    const Bytes rows[] = {{}, {7}, Bytes(3, 9), Bytes(130, 1), Bytes(131, 1), Bytes(1024, 0), alternating, runsOfTwo, mixed};
    for (const Bytes& channel : rows) EXPECT_EQ(unpack(gs::icnsPackChannel(channel), channel.size()), channel);
    // Two runs cost two bytes each: header 255 for 130 zeros and header 251 for 126 zeros.
    EXPECT_EQ(gs::icnsPackChannel(Bytes(256, 0)).size(), 4u);  // 130 + 126 as two runs
}

TEST(Icns, TenImagesAfterTheirTable) {
    std::vector<gs::Bitmap> pictures;
    // The 16-pixel picture is fully clear, so its 16 x 16 mask below must be 256 zero bytes.
    for (int side : gs::kIcnsSides) pictures.push_back(solid(side, 200, 100, 50, side == 16 ? 0 : 255));
    const auto file = gs::icnsFileOf(pictures);
    ASSERT_TRUE(file) << testsupport::failureText(file);
    const Bytes& b = *file;
    // Lengths in the format are stored big-endian; type reads a four-character code.
    const auto big32 = [&](size_t at) { return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]; };
    const auto type = [&](size_t at) { return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4); };
    ASSERT_GT(b.size(), 16u);
    EXPECT_EQ(type(0), "icns");
    EXPECT_EQ(big32(4), b.size());
    EXPECT_EQ(type(8), "TOC ");
    // Ten pictures give twelve elements, because is32 and il32 each bring a separate mask element
    // (s8mk and l8mk).
    const std::vector<std::string> order = {"is32", "s8mk", "il32", "l8mk", "ic11", "ic12",
                                            "ic07", "ic13", "ic08", "ic14", "ic09", "ic10"};
    // The table has an 8-byte head, then 8 bytes (type and length) per element: 8 + 8 * 12 = 104.
    EXPECT_EQ(big32(12), 8 + 8 * order.size());
    // The first element starts after the 8-byte file header and the table.
    size_t at = 8 + big32(12);
    for (size_t i = 0; i < order.size(); ++i) {
        ASSERT_LE(at + 8, b.size());
        EXPECT_EQ(type(at), order[i]);
        EXPECT_EQ(type(16 + 8 * i), order[i]);
        // Each table entry repeats the length stored in its element's own header.
        EXPECT_EQ(big32(20 + 8 * i), big32(at + 4)) << order[i];
        if (order[i] == "s8mk") {
            EXPECT_EQ(Bytes(b.begin() + static_cast<long>(at) + 8, b.begin() + static_cast<long>(at) + 8 + 256), Bytes(256, 0));
        }
        if (order[i] == "ic10") {
            // The ic10 element's PNG starts after its 8-byte header and runs to the element's end.
            const auto png = gs::decodePng(Bytes(b.begin() + static_cast<long>(at) + 8, b.begin() + static_cast<long>(at + big32(at + 4))));
            ASSERT_TRUE(png);
            EXPECT_EQ(png->width(), 1024);
        }
        // An element's length counts its own 8-byte header, so adding it reaches the next element.
        at += big32(at + 4);
    }
    EXPECT_EQ(at, b.size());

    // Picture 3 has the wrong side; the failure counts 128, the side that slot needs.
    pictures[3] = solid(100, 1, 1, 1);
    const auto wrong = gs::icnsFileOf(pictures);
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.failure().count, 128u);
}

TEST(Favicon, FilesAndLinesForAnSvgMaster) {
    const std::string logo = thinLines();
    z_stream z{};
    // 16 + MAX_WBITS asks zlib for a gzip wrapper, so the bytes form an SVGZ.
    deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // 1024 spare bytes let the single Z_FINISH call below complete the stream; total_out then
    // trims the buffer.
    Bytes zipped(logo.size() + 1024);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(logo.data()));
    z.avail_in = static_cast<uInt>(logo.size());
    z.next_out = zipped.data();
    z.avail_out = static_cast<uInt>(zipped.size());
    deflate(&z, Z_FINISH);
    zipped.resize(z.total_out);
    deflateEnd(&z);
    gs::Picture master = vectorPicture(logo);
    master.vector = zipped;

    // Six files come out in fixed order, the SVG master among them; the HTML lines point at four
    // of them.
    const auto files = gs::faviconFiles({master}, {});
    ASSERT_TRUE(files) << testsupport::failureText(files);
    std::vector<std::string> names;
    for (const auto& f : *files) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"favicon.ico", "icon.svg", "apple-touch-icon.png", "icon-192.png",
                                               "icon-512.png", "site.webmanifest"}));
    EXPECT_EQ((*files)[1].bytes, text(logo));  // inflated from the SVGZ
    EXPECT_EQ(gs::decodePng((*files)[2].bytes)->width(), 180);
    EXPECT_EQ(gs::decodePng((*files)[4].bytes)->width(), 512);
    EXPECT_EQ(gs::faviconHtml(*files),
              "<link rel=\"icon\" href=\"/favicon.ico\" sizes=\"32x32\">\n"
              "<link rel=\"icon\" href=\"/icon.svg\" type=\"image/svg+xml\">\n"
              "<link rel=\"apple-touch-icon\" href=\"/apple-touch-icon.png\">\n"
              "<link rel=\"manifest\" href=\"/site.webmanifest\">\n");

    // A raster master yields no icon.svg, so five files and no SVG link.
    const auto raster = gs::faviconFiles({rasterPicture(solid(64, 1, 2, 3))}, {});
    ASSERT_TRUE(raster) << testsupport::failureText(raster);
    EXPECT_EQ(raster->size(), 5u);
    EXPECT_EQ(gs::faviconHtml(*raster).find("icon.svg"), std::string::npos);

    // The folder is made when missing; a file in its place is told.
    testsupport::TempDir dir;
    // Missing folders along the path are created.
    ASSERT_TRUE(gs::writeFaviconFiles(*raster, dir / "site/icons"));
    EXPECT_EQ(testsupport::readFile(dir / "site/icons/favicon.ico"), (*raster)[0].bytes);
    // A plain file named "taken" blocks a folder of that name, so writing there fails with
    // CannotCreateIn.
    testsupport::writeFile(dir / "taken", {1});
    const auto blocked = gs::writeFaviconFiles(*raster, dir / "taken");
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.failure().fault, gs::Fault::CannotCreateIn);
}

}  // namespace
