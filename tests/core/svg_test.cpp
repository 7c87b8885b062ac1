// SVG pictures: told apart by their content, drawn by the drawing program at each
// size with straight alpha, hostile ones refused, and nothing read but the picture's
// own folder.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "core/gdi/bitmap.h"
#include "core/pictures/picture_file.h"
#include "core/pictures/png_codec.h"
#include "core/pictures/svg.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The string's bytes, without a terminating zero.
Bytes text(const std::string& s) { return {s.begin(), s.end()}; }

// Wraps `body` in an svg root element that declares both the SVG and xlink namespaces, so that
// xlink:href attributes inside it are understood. Width and height default to 4.
std::string svg(const std::string& body, int w = 4, int h = 4) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
           std::to_string(w) + "\" height=\"" + std::to_string(h) + "\">" + body + "</svg>";
}

// A window-bits value of 16 + MAX_WBITS makes zlib write a gzip wrapper, which is what an SVGZ
// file is. The output buffer is larger than the input, so one Z_FINISH call ends the stream, and
// the vector is then cut to total_out.
Bytes gzipOf(const Bytes& in) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    Bytes out(in.size() + 1024);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Pixel (x, y) as red, green, blue, alpha.
std::array<int, 4> rgba(const gs::Bitmap& b, int x, int y) {
    // The quad's reserved byte holds the alpha, returned last here in red, green, blue, alpha
    // order.
    const gs::RgbQuad q = b.pixelQuad(x, y);
    return {q.r, q.g, q.b, q.reserved};
}

// A small PNG of one colour.
Bytes solidPng(uint8_t r, uint8_t g, uint8_t b) {
    // setPixelQuad takes the quad in blue, green, red, alpha order, the reverse of rgba's result.
    gs::Bitmap bmp(4, 4, gs::PixelFormat::pf32bit);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) bmp.setPixelQuad(x, y, {b, g, r, 255});
    return gs::encodePng(bmp);
}

TEST(PictureKind, ToldByContentNotByName) {
    const Bytes wmfHeader = {1, 0, 9, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // A 44-byte buffer with only its first byte and the four characters at 40 set is enough to be
    // told an enhanced metafile.
    Bytes emf(44, 0);
    emf[0] = 1;
    emf[40] = ' ', emf[41] = 'E', emf[42] = 'M', emf[43] = 'F';
    const std::string plain = svg("<rect width=\"4\" height=\"4\"/>");
    struct Row {
        const char* what;
        Bytes bytes;
        gs::PictureKind kind;
    } rows[] = {
        {"PNG", solidPng(1, 2, 3), gs::PictureKind::Png},
        {"JPEG", {0xFF, 0xD8, 0xFF, 0xE0}, gs::PictureKind::Jpeg},
        {"GIF", text("GIF89a"), gs::PictureKind::Gif},
        {"bitmap", text("BM...."), gs::PictureKind::Bitmap},
        {"metafile", wmfHeader, gs::PictureKind::Metafile},
        {"enhanced metafile", emf, gs::PictureKind::EnhancedMetafile},
        {"SVG", text(plain), gs::PictureKind::Svg},
        {"SVG after BOM, declaration, comment and doctype",
         text("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- a > b -->\n<!DOCTYPE svg [ <!ENTITY x \"y\"> ]>\n" + plain),
         gs::PictureKind::Svg},
        {"SVGZ", gzipOf(text(plain)), gs::PictureKind::Svg},
        {"gzip of something else", gzipOf(text("<html></html>")), gs::PictureKind::Unknown},
        {"HTML", text("<html><svg></svg></html>"), gs::PictureKind::Unknown},
        {"an element that only begins like svg", text("<svgx/>"), gs::PictureKind::Unknown},
        {"a comment never closed", text("<!-- <svg>"), gs::PictureKind::Unknown},
        {"an icon file", {0, 0, 1, 0, 1, 0}, gs::PictureKind::Unknown},
        {"nothing", {}, gs::PictureKind::Unknown},
    };
    // An SVG is found by its first element being exactly svg, after a byte order mark, an XML
    // declaration, comments (a '>' inside one does not end it) and a DOCTYPE with an internal
    // subset. Gzip data is inflated and judged the same way. An unclosed comment, an svgx element
    // or an svg nested in html gives Unknown.
    for (const Row& r : rows) EXPECT_EQ(gs::pictureKindOf(r.bytes), r.kind) << r.what;

    // A file is told the same way, whatever its name.
    testsupport::TempDir dir;
    // The names are swapped on purpose: the kind follows the bytes, and a file that cannot be read
    // gives no kind at all.
    testsupport::writeFile(dir / "logo.png", text(plain));
    testsupport::writeFile(dir / "photo.jpg", solidPng(1, 2, 3));
    EXPECT_EQ(gs::pictureKindOfFile(dir / "logo.png").value(), gs::PictureKind::Svg);
    EXPECT_EQ(gs::pictureKindOfFile(dir / "photo.jpg").value(), gs::PictureKind::Png);
    EXPECT_FALSE(gs::pictureKindOfFile(dir / "missing.svg"));
}

TEST(SvgDrawing, EachSizeStretchedWithStraightAlpha) {
    // Left half opaque red, right half blue at half opacity.
    const Bytes picture = text(svg("<rect width=\"2\" height=\"4\" fill=\"#ff0000\"/>"
                                   "<rect x=\"2\" width=\"2\" height=\"4\" fill=\"#0000ff\" fill-opacity=\"0.5\"/>",
                                   4, 4));
    // The empty path means the picture has no file of its own. One bitmap comes back per size
    // asked for, beside the picture's own size of 4 x 4.
    const auto drawn = gs::drawSvg(picture, {}, {{4, 4}, {8, 2}});
    ASSERT_TRUE(drawn) << testsupport::failureText(drawn);
    EXPECT_EQ(drawn->size.width, 4);
    EXPECT_EQ(drawn->size.height, 4);
    ASSERT_EQ(drawn->images.size(), 2u);
    const gs::Bitmap& square = drawn->images[0];
    const gs::Bitmap& wide = drawn->images[1];
    EXPECT_EQ(square.pixelFormat(), gs::PixelFormat::pf32bit);
    EXPECT_EQ(wide.width(), 8);
    EXPECT_EQ(wide.height(), 2);
    EXPECT_EQ(rgba(square, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
    // The colour stays a full 255 at alpha 128 from fill-opacity 0.5, so the colour is not
    // multiplied by the alpha.
    EXPECT_EQ(rgba(square, 3, 3), (std::array<int, 4>{0, 0, 255, 128}));
    // At 8 x 2 the 4 x 4 picture is stretched unevenly: x = 3 still falls in the red left half (0
    // to 3) and x = 4 in the blue half.
    EXPECT_EQ(rgba(wide, 3, 1), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(rgba(wide, 4, 0), (std::array<int, 4>{0, 0, 255, 128}));

    // SVGZ draws the same, and inflates back to the document.
    const auto zipped = gs::drawSvg(gzipOf(picture), {}, {{4, 4}});
    ASSERT_TRUE(zipped) << testsupport::failureText(zipped);
    EXPECT_EQ(zipped->images[0], square);
    // svgDocument inflates SVGZ back to the exact document and hands plain SVG back unchanged.
    EXPECT_EQ(gs::svgDocument(gzipOf(picture)), picture);
    EXPECT_EQ(gs::svgDocument(picture), picture);
}

TEST(SvgDrawing, PictureFitsItsSquare) {
    // renderSvg fits the picture into a 1024-pixel square keeping its shape: 3000 x 1500 scales by
    // 1024 / 3000 to 1024 x 512.
    const auto big = gs::renderSvg(text(svg("<rect width=\"3000\" height=\"1500\" fill=\"red\"/>", 3000, 1500)), {});
    ASSERT_TRUE(big) << testsupport::failureText(big);
    EXPECT_EQ(big->width(), 1024);
    EXPECT_EQ(big->height(), 512);
    // A picture smaller than the square keeps its own 40 x 20 size rather than being enlarged.
    const auto small = gs::decodePicture(text(svg("<rect width=\"40\" height=\"20\" fill=\"red\"/>", 40, 20)));
    ASSERT_TRUE(small) << testsupport::failureText(small);
    EXPECT_EQ(small->width(), 40);
    EXPECT_EQ(small->height(), 20);
    EXPECT_EQ(rgba(*small, 39, 19), (std::array<int, 4>{255, 0, 0, 255}));
    // A 100000 x 100000 canvas is drawn at the size asked for, not at its own.
    const auto huge = gs::renderSvg(text(svg("<rect width=\"100000\" height=\"100000\" fill=\"red\"/>", 100000, 100000)), {});
    ASSERT_TRUE(huge) << testsupport::failureText(huge);
    EXPECT_EQ(huge->width(), 1024);
}

// Entity a is 64 characters, and each of b to h names the one before 20 times. So &h; would expand
// to 64 x 20^7 = 81,920,000,000 characters.
std::string laughs() {
    std::string doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY a \"" + std::string(64, 'a') + "\">\n";
    char prev = 'a';
    for (char e = 'b'; e <= 'h'; ++e, ++prev) {
        doc += "<!ENTITY " + std::string(1, e) + " \"";
        for (int i = 0; i < 20; ++i) doc += "&" + std::string(1, prev) + ";";
        doc += "\">\n";
    }
    return doc + "]>\n" + svg("<text y=\"20\">&h;</text>", 64, 64);
}

// Crashes in the renderer, entity bombs, 100000-deep nesting and malformed XML all end the same
// way. Each is a NotValid failure for the SVG format that carries the file name it was given.
TEST(SvgDrawing, HostilePicturesRefusedAsNotValid) {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<g>";
    deep += "<rect width=\"1\" height=\"1\"/>";
    for (int i = 0; i < 100000; ++i) deep += "</g>";
    struct Row {
        const char* what;
        std::string data;
    } rows[] = {
        // librsvg panics on a tile of an empty region: the drawing program ends, not this one.
        {"a filter that makes librsvg panic",
         svg("<filter id=\"f\" x=\"0\" y=\"0\" width=\"0\" height=\"0\" filterUnits=\"userSpaceOnUse\">"
             "<feFlood flood-color=\"green\" x=\"0\" y=\"0\" width=\"0\" height=\"0\" result=\"a\"/><feTile in=\"a\"/>"
             "</filter><rect width=\"4\" height=\"4\" fill=\"red\" filter=\"url(#f)\"/>")},
        {"entities that expand a billion times", laughs()},
        {"groups nested 100000 deep", svg(deep, 64, 64)},
        {"no SVG at all", "<svg"},
        {"an element never closed", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect"},
    };
    for (const Row& r : rows) {
        // The path is not read here. It appears only as the file named in the failure.
        const auto drawn = gs::drawSvg(text(r.data), "/w/hostile.svg", {{16, 16}});
        ASSERT_FALSE(drawn) << r.what;
        EXPECT_EQ(drawn.failure().fault, gs::Fault::NotValid) << r.what;
        EXPECT_EQ(drawn.failure().format, gs::Format::Svg) << r.what;
        EXPECT_EQ(drawn.failure().file, "/w/hostile.svg") << r.what;
    }
    // A well-formed picture asked for at 16 x 5000 fails as SizeOutOfRange, a different fault from
    // NotValid.
    const auto tooLarge = gs::drawSvg(text(svg("")), {}, {{16, 5000}});
    ASSERT_FALSE(tooLarge);
    EXPECT_EQ(tooLarge.failure().fault, gs::Fault::SizeOutOfRange);
}

// Pictures referred to from the SVG's folder and below are drawn; others never are.
TEST(SvgDrawing, ReadsNothingButItsOwnFolder) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "logo/parts");
    testsupport::writeFile(dir / "outside.png", solidPng(255, 0, 0));
    testsupport::writeFile(dir / "logo/inside.png", solidPng(0, 255, 0));
    testsupport::writeFile(dir / "logo/parts/deeper.png", solidPng(0, 0, 255));
    const std::string outside = (dir / "outside.png").string();
    // Only the first two references stay under the picture's folder. The others leave it with
    // "..", an absolute path, a file URL, a path that descends and then climbs out, and a system
    // file.
    const std::string refs[] = {"inside.png", "parts/deeper.png", "../outside.png", outside, "file://" + outside,
                                "parts/../../outside.png", "/etc/passwd"};
    std::string body;
    for (size_t i = 0; i < std::size(refs); ++i)
        body += "<image x=\"" + std::to_string(4 * i) + "\" y=\"0\" width=\"4\" height=\"4\" xlink:href=\"" + refs[i] + "\"/>";
    const std::string file = svg(body, 4 * static_cast<int>(std::size(refs)), 4);
    testsupport::writeFile(dir / "logo/logo.svg", text(file));

    const auto drawn = gs::drawSvg(text(file), dir / "logo/logo.svg", {{4 * static_cast<int>(std::size(refs)), 4}});
    ASSERT_TRUE(drawn) << testsupport::failureText(drawn);
    const gs::Bitmap& b = drawn->images[0];
    EXPECT_EQ(rgba(b, 2, 2), (std::array<int, 4>{0, 255, 0, 255})) << refs[0];
    EXPECT_EQ(rgba(b, 6, 2), (std::array<int, 4>{0, 0, 255, 255})) << refs[1];
    // An alpha of 0 in a column means that reference drew nothing.
    for (size_t i = 2; i < std::size(refs); ++i) EXPECT_EQ(rgba(b, 4 * static_cast<int>(i) + 2, 2)[3], 0) << refs[i];

    // Without a file of its own the picture may refer to nothing at all.
    const auto alone = gs::drawSvg(text(file), {}, {{4 * static_cast<int>(std::size(refs)), 4}});
    ASSERT_TRUE(alone) << testsupport::failureText(alone);
    EXPECT_EQ(rgba(alone->images[0], 2, 2)[3], 0);
}

TEST(SvgDrawing, NothingFromTheNetwork) {
    // A non-blocking listener on loopback, bound to port 0 so the system chooses a free port,
    // which getsockname then reads back.
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(server, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(::listen(server, 4), 0);
    socklen_t length = sizeof at;
    ::getsockname(server, reinterpret_cast<sockaddr*>(&at), &length);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(at.sin_port)) + "/x.png";
    testsupport::TempDir dir;
    // The URL is referred to three ways: a CSS @import, an image's xlink:href, and a fill paint
    // server.
    const std::string file = svg("<style>@import url(" + url + ");</style><image width=\"4\" height=\"4\" xlink:href=\"" +
                                 url + "\"/><rect width=\"1\" height=\"1\" fill=\"url(" + url + "#p)\"/>");
    testsupport::writeFile(dir / "net.svg", text(file));
    const auto drawn = gs::drawSvg(text(file), dir / "net.svg", {{4, 4}});
    ASSERT_TRUE(drawn) << testsupport::failureText(drawn);
    EXPECT_EQ(rgba(drawn->images[0], 2, 2)[3], 0);
    // On a non-blocking socket accept fails at once when no connection is waiting, so a negative
    // result means the drawing never connected.
    EXPECT_LT(::accept(server, nullptr, nullptr), 0) << "the drawing connected to " << url;
    ::close(server);
}

}  // namespace
