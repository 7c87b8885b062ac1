// The icon list's picture drawn from thumbnails: its layout in a view with scroll bars,
// the cells that meet an area, thumbnails made once from bytes, and the drawing of any
// area of the picture (the same pixels whichever area is asked for).
#include <gtest/gtest.h>

#include <algorithm>

#include "core/iconfile/list_thumbnails.h"
#include "core/iconfile/split.h"
#include "support/icon_fixtures.h"
#include "support/test_support.h"

namespace {

using gs::TRect;

std::vector<uint8_t> iconOf(int w, int h, uint32_t rgb) {
    return iconfix::makeIconFile({iconfix::plainDib(w, h, 32, 0xFF000000u | rgb)});
}

TEST(ListLayout, ClientWidthLeavesRoomForTheScrollBarsShown) {
    constexpr int kBar = 16;
    struct Case {
        int viewW, viewH, count;
        int columns, width, height, clientW;
        bool vBar, hBar;
        const char* what;
    };
    const Case cases[] = {
        {600, 400, 4, 4, 576, 376, 600, false, false, "one row: no bars"},
        {600, 400, 0, 4, 576, 376, 600, false, false, "empty list"},
        {600, 400, 1000, 4, 560, 32000, 584, true, false, "tall: the vertical bar takes 16"},
        {423, 400, 3, 3, 399, 376, 423, false, false, "three columns without a bar"},
        {423, 400, 100, 2, 383, 6400, 407, true, false, "the bar leaves room for two only"},
        {200, 300, 5, 2, 259, 384, 184, true, true, "too narrow: two columns, both bars"},
        {200, 400, 2, 2, 259, 360, 200, false, true, "too narrow, one row: sideways only"},
        {300, 300, 1000, 2, 260, 64000, 284, true, false, "500 rows, past 32768 pixels"},
    };
    for (const Case& c : cases) {
        const gs::ListLayout l = gs::listLayout(c.viewW, c.viewH, kBar, c.count);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(l.colCount, c.columns);
        EXPECT_EQ(l.width, c.width);
        EXPECT_EQ(l.height, c.height);
        EXPECT_EQ(l.clientWidth, c.clientW);
        EXPECT_EQ(l.verticalBar, c.vBar);
        EXPECT_EQ(l.horizontalBar, c.hBar);
        // The picture never needs a bar the layout did not count on.
        EXPECT_EQ(l.width > l.clientWidth, l.horizontalBar);
        EXPECT_EQ(l.height > l.clientHeight, l.verticalBar);
    }
}

TEST(ListLayout, CellsMeetingAnArea) {
    struct Case {
        TRect area;
        int colCount, count;
        std::vector<int> positions;
    };
    const Case cases[] = {
        {{0, 0, 576, 376}, 4, 6, {0, 1, 2, 3, 4, 5}},
        {{100, 100, 300, 200}, 4, 100, {0, 1, 2, 4, 5, 6}},  // parts of two rows and three columns
        {{128, 128, 256, 256}, 4, 100, {5}},                 // exactly one cell
        {{0, 63900, 284, 64000}, 2, 1000, {998, 999}},       // the last row, far past 32768
        {{0, 64000, 284, 64300}, 2, 1000, {}},               // below the last row
        {{515, 0, 576, 100}, 4, 10, {}},                     // the white strip right of the cells
        {{-50, -50, 10, 10}, 4, 10, {0}},
        {{0, 0, 0, 100}, 4, 10, {}},
        {{0, 0, 600, 400}, 4, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gs::listPositionsIn(c.area, c.colCount, c.count), c.positions)
            << c.area.Left << "," << c.area.Top << " " << c.area.Right << "," << c.area.Bottom;
}

TEST(ListThumbnail, ShrunkToFitAndDrawnOverWhite) {
    struct Case { int w, h, tw, th; };
    // 118 / 200 in single precision is just under 0.59: 200 sides shrink to 117.
    const Case cases[] = {{256, 256, 118, 118}, {128, 64, 118, 59}, {48, 48, 48, 48}, {16, 200, 9, 117}};
    for (const Case& c : cases) {
        const gs::Bitmap t = gs::makeListThumbnail(iconOf(c.w, c.h, 0x3366CC));
        EXPECT_EQ(t.width(), c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(t.height(), c.th) << c.w << "x" << c.h;
        EXPECT_EQ(t.pixelFormat(), gs::PixelFormat::pf24bit);
        EXPECT_EQ(t.pixel(t.width() / 2, t.height() / 2), gs::RGB(0x33, 0x66, 0xCC));
    }

    // Transparent pixels show the white of the cell.
    iconfix::DibLayout s;
    s.width = s.height = 2;
    s.bits = 24;
    s.pixels = {0x000000, 0x112233, 0x112233, 0x112233};
    s.mask = {true, false, false, false};
    const gs::Bitmap masked = gs::makeListThumbnail(iconfix::makeIconFile({iconfix::makeDib(s)}));
    ASSERT_EQ(masked.width(), 2);
    EXPECT_EQ(masked.pixel(0, 0), gs::clWhite);
    EXPECT_EQ(masked.pixel(1, 0), gs::RGB(0x11, 0x22, 0x33));

    // Bytes that hold no image give no thumbnail.
    const std::vector<std::vector<uint8_t>> bad = {{}, {0, 0, 1, 0}, iconfix::makeIconFile({{1, 2, 3}})};
    for (const auto& bytes : bad) EXPECT_TRUE(gs::makeListThumbnail(bytes).empty()) << bytes.size();
}

TEST(ListThumbnails, MadeOnceFromOfferedBytesAndKeptWhileListed) {
    testsupport::TempDir dir;
    const std::string a = (dir / "a.ico").string(), b = (dir / "b.ico").string();
    testsupport::writeFile(b, iconOf(16, 16, 0x00FF00));

    gs::ListThumbnails thumbs;
    // Offered bytes serve although no such file exists: nothing is read back.
    thumbs.offer(a, iconOf(32, 32, 0xFF0000));
    EXPECT_FALSE(thumbs.has(a));
    EXPECT_EQ(thumbs.get(a).pixel(5, 5), gs::RGB(255, 0, 0));
    // Without bytes the file is read, once: a later change of the file is not seen.
    EXPECT_EQ(thumbs.get(b).pixel(5, 5), gs::RGB(0, 255, 0));
    testsupport::writeFile(b, iconOf(16, 16, 0x0000FF));
    EXPECT_EQ(thumbs.get(b).pixel(5, 5), gs::RGB(0, 255, 0));
    EXPECT_EQ(thumbs.size(), 2u);

    // A file that left the list is forgotten; listed again, it is made anew.
    thumbs.keepOnly({a});
    EXPECT_TRUE(thumbs.has(a));
    EXPECT_FALSE(thumbs.has(b));
    EXPECT_EQ(thumbs.get(b).pixel(5, 5), gs::RGB(0, 0, 255));
    // A missing file gives an empty thumbnail, remembered like the others.
    const std::string gone = (dir / "gone.ico").string();
    EXPECT_TRUE(thumbs.get(gone).empty());
    EXPECT_TRUE(thumbs.has(gone));
    // Bytes offered again for a listed file replace its thumbnail, and the bytes held.
    const auto again = iconOf(32, 32, 0x00FFFF);
    thumbs.offer(a, iconOf(48, 48, 0x123456));
    thumbs.offer(a, again);
    EXPECT_EQ(thumbs.heldBytes(), again.size());
    EXPECT_EQ(thumbs.get(a).pixel(5, 5), gs::RGB(0, 255, 255));
    EXPECT_EQ(thumbs.heldBytes(), 0u);
    // A file that leaves the list before its thumbnail is made takes its bytes along.
    thumbs.offer(gone, again);
    thumbs.keepOnly({a});
    EXPECT_EQ(thumbs.heldBytes(), 0u);
}

// Each image's findings are checked from the bytes its thumbnail is made from (offered
// or read once): only those about the image, and the mark is the worst error or warning.
TEST(ListThumbnails, FindingsOfEachImageComeWithItsThumbnail) {
    testsupport::TempDir dir;
    const std::string clear = (dir / "clear.ico").string(), zero = (dir / "zero.ico").string();
    // Alpha 0 everywhere: drawn opaque by Windows, a warning. A lone 16-pixel image also
    // lacks most sizes, which is no fault of the image.
    // Each file as the splitting writes it, its entry taken from its image.
    testsupport::writeFile(zero, gs::singleImageIconFile(iconfix::plainDib(16, 16, 32, 0x00336699)));
    gs::ListThumbnails thumbs;
    thumbs.offer(clear, gs::singleImageIconFile(iconfix::plainDib(32, 32, 32, 0xFF336699)));
    const auto& none = thumbs.findings(clear);
    EXPECT_TRUE(std::none_of(none.begin(), none.end(), [](const gs::Finding& f) { return f.severity != gs::Severity::Note; }));
    EXPECT_FALSE(gs::listFindingMark(none));
    const std::vector<gs::Finding> found = thumbs.findings(zero);
    EXPECT_TRUE(std::any_of(found.begin(), found.end(), [](const gs::Finding& f) { return f.check == gs::Check::AlphaZero; }));
    EXPECT_TRUE(std::all_of(found.begin(), found.end(), [](const gs::Finding& f) { return f.image == 0u; }));
    EXPECT_EQ(gs::listFindingMark(found), gs::Severity::Warning);
    // Made once, with the thumbnail: a later change of the file is not seen.
    testsupport::writeFile(zero, iconOf(16, 16, 0x336699));
    EXPECT_EQ(thumbs.findings(zero).size(), found.size());
    EXPECT_TRUE(thumbs.has(zero));
    EXPECT_TRUE(thumbs.findings((dir / "gone.ico").string()).empty());
    // A damaged file is marked for what is wrong with it, though it shows no image.
    const std::string damaged = (dir / "damaged.ico").string();
    thumbs.offer(damaged, std::vector<uint8_t>{0, 0, 1, 0, 1});
    EXPECT_TRUE(thumbs.get(damaged).empty());
    EXPECT_EQ(gs::listFindingMark(thumbs.findings(damaged)), gs::Severity::Error);

    const auto finding = [](gs::Severity s) {
        gs::Finding f;
        f.severity = s;
        return f;
    };
    using S = gs::Severity;
    const struct {
        std::vector<gs::Finding> findings;
        std::optional<S> mark;
    } marks[] = {{{}, {}},
                 {{finding(S::Note)}, {}},
                 {{finding(S::Note), finding(S::Warning)}, S::Warning},
                 {{finding(S::Warning), finding(S::Error), finding(S::Note)}, S::Error}};
    for (const auto& m : marks) EXPECT_EQ(gs::listFindingMark(m.findings), m.mark) << m.findings.size();
}

// While a source of large images is split into the list, the bytes it keeps never pass
// its budget: the first files' bytes are kept (their thumbnails need no file), the
// others are read back from their files, and every thumbnail shows its own image.
TEST(ListThumbnails, OfferedBytesStayWithinTheBudget) {
    constexpr size_t kBudget = 1u << 20;
    const auto colour = [](uint32_t i) { return 0x3366CCu + 0x0A0A0Au * i; };
    // Twelve 256-pixel images of some 270 KB, each in its own colour.
    std::vector<std::vector<uint8_t>> distinct;
    for (uint32_t i = 0; i < 12; ++i) distinct.push_back(iconfix::plainDib(256, 256, 32, 0xFF000000u | colour(i)));
    // A hostile file: forty entries that all point at one image padded to 400 KB.
    auto padded = iconfix::plainDib(256, 256, 32, 0xFF000000u | colour(0));
    padded.resize(400000, 0);
    std::vector<uint8_t> hostile;
    testsupport::put16(hostile, 0);
    testsupport::put16(hostile, 1);
    testsupport::put16(hostile, 40);
    for (int k = 0; k < 40; ++k) {
        hostile.insert(hostile.end(), {0, 0, 0, 0, 1, 0, 32, 0});
        testsupport::put32(hostile, static_cast<uint32_t>(padded.size()));
        testsupport::put32(hostile, 6 + 16 * 40);
    }
    hostile.insert(hostile.end(), padded.begin(), padded.end());

    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        size_t images;
        bool sameImage;
    };
    const Case cases[] = {{"twelve large images", iconfix::makeIconFile(distinct), 12, false},
                          {"one padded image forty times", hostile, 40, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        testsupport::writeFile(dir / "source.ico", c.file);
        const auto work = dir / "work";
        std::filesystem::create_directory(work);
        gs::ListThumbnails thumbs(kBudget);
        gs::StringList names, lines;
        size_t most = 0;
        const auto split = gs::SplitIconFile(dir / "source.ico", work, names, lines,
                                             [&](const std::string& path, std::span<const uint8_t> bytes) {
                                                 thumbs.offer(path, bytes);
                                                 most = std::max(most, thumbs.heldBytes());
                                             });
        ASSERT_TRUE(split) << testsupport::failureText(split);
        ASSERT_EQ(names.size(), c.images);
        EXPECT_LE(most, kBudget);
        const size_t kept = kBudget / std::filesystem::file_size(names[0]);  // the files are of one size
        ASSERT_GE(kept, 2u);
        ASSERT_LT(kept, c.images);
        EXPECT_EQ(thumbs.heldBytes(), kept * std::filesystem::file_size(names[0]));
        // The first files' thumbnails come from the bytes kept: their files are not read.
        for (size_t i = 0; i < kept; ++i) std::filesystem::remove(names[i]);
        for (size_t i = 0; i < names.size(); ++i) {
            const gs::Bitmap& t = thumbs.get(names[i]);
            ASSERT_EQ(t.width(), 118) << i;
            const uint32_t rgb = colour(c.sameImage ? 0 : static_cast<uint32_t>(i));
            EXPECT_EQ(t.pixel(59, 59), gs::RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF)) << i;
        }
        EXPECT_EQ(thumbs.heldBytes(), 0u);
    }
}

class ListDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        thumbs = {gs::makeListThumbnail(iconOf(256, 256, 0xFF0000)), gs::Bitmap{},
                  gs::makeListThumbnail(iconOf(128, 64, 0x00FF00)), gs::makeListThumbnail(iconOf(48, 48, 0x0000FF)),
                  gs::makeListThumbnail(iconOf(32, 32, 0x808000))};
        caption = gs::Bitmap(60, 12, gs::PixelFormat::pf24bit);
        caption.fill(gs::clBlack);
    }
    gs::Bitmap draw(const TRect& area, const TRect& sel = gs::kNoSelectionFrame) {
        gs::Bitmap out;
        gs::drawListArea(
            out, area, 4, static_cast<int>(thumbs.size()),
            [this](int i) {
                return gs::ListCellPicture{i == 4 ? gs::TColor{164645} : gs::TColor{81056},
                                           &thumbs[static_cast<size_t>(i)], &caption, marks[static_cast<size_t>(i)]};
            },
            sel);
        return out;
    }
    std::vector<gs::Bitmap> thumbs;
    // The 256-pixel image and the one that cannot be drawn have errors, the 48-pixel one a warning.
    std::vector<std::optional<gs::Severity>> marks{gs::Severity::Error, gs::Severity::Error, {}, gs::Severity::Warning, {}};
    gs::Bitmap caption;
};

TEST_F(ListDrawing, CellsFramesThumbnailsCaptionsAndSelection) {
    const gs::Bitmap all = draw({0, 0, 576, 376});
    ASSERT_EQ(all.width(), 576);
    ASSERT_EQ(all.height(), 376);
    struct Probe { int x, y; gs::TColor color; const char* what; };
    const Probe probes[] = {
        {0, 50, 81056, "left frame"},          {126, 50, 81056, "right frame"},
        {127, 50, gs::clWhite, "right edge excluded"}, {50, 126, 81056, "bottom frame"},
        {5, 5, gs::RGB(255, 0, 0), "256 drawn from (5, 5)"}, {122, 60, gs::RGB(255, 0, 0), "to 122"},
        {123, 60, gs::clWhite, "right of it"},  {4, 50, gs::clWhite, "left of it"},
        {128, 50, gs::clWhite, "no thumbnail: no frame"}, {190, 115, gs::clWhite, "nor caption"},
        {261, 34, gs::RGB(0, 255, 0), "128 x 64 at 118 x 59"}, {261, 33, gs::clWhite, "above it"},
        {424, 40, gs::RGB(0, 0, 255), "48 x 48 at its own size"}, {423, 40, gs::clWhite, "left of it"},
        {0, 128 + 50, 164645, "the second row's frame"}, {48, 110, gs::clBlack, "caption box from 34"},
        {33, 110, gs::RGB(255, 0, 0), "thumbnail beside the caption"}, {93, 121, gs::clBlack, "caption bottom right"},
        {94, 122, gs::RGB(255, 0, 0), "below the caption"}, {300, 300, gs::clWhite, "empty cell"},
        {560, 50, gs::clWhite, "right of the cells"},
    };
    for (const Probe& p : probes) EXPECT_EQ(all.pixel(p.x, p.y), p.color) << p.what << " at " << p.x << "," << p.y;

    // The selection frame inverts a 3-pixel outline 4 pixels inside its cell.
    const gs::Bitmap sel = draw({0, 0, 576, 376}, gs::listSelectionFrame(0, 0));
    EXPECT_EQ(sel.pixel(3, 60), gs::clBlack) << "3 pixels wide, white inverted";
    EXPECT_EQ(sel.pixel(4, 60), gs::clBlack);
    EXPECT_EQ(sel.pixel(5, 60), gs::RGB(0, 255, 255)) << "red inverted";
    EXPECT_EQ(sel.pixel(6, 60), gs::RGB(255, 0, 0));
    EXPECT_EQ(sel.pixel(2, 60), gs::clWhite);
}

// A cell whose image has errors or warnings shows a small mark in its top-right
// corner, over the thumbnail and inside the selection frame; other cells show none.
TEST_F(ListDrawing, MarksOfErrorsAndWarnings) {
    const gs::TColor red = gs::RGB(208, 32, 32), amber = gs::RGB(240, 160, 0), dark = gs::RGB(32, 32, 32);
    ASSERT_EQ(gs::listMarkRect(0, 0), (TRect{110, 8, 121, 19}));
    const gs::Bitmap all = draw({0, 0, 576, 376}, gs::listSelectionFrame(0, 0));
    struct Probe { int x, y; gs::TColor color; const char* what; };
    const Probe probes[] = {
        {115, 9, red, "error: a red disk"},          {115, 13, gs::clWhite, "crossed by a white bar"},
        {110, 8, gs::RGB(255, 0, 0), "its corner: the thumbnail"}, {108, 13, gs::RGB(255, 0, 0), "left of it"},
        {384 + 115, 8, amber, "warning: the triangle's point"}, {384 + 110, 18, amber, "its base"},
        {384 + 115, 12, dark, "the ! in it"},         {384 + 115, 16, dark, "the !'s dot"},
        {384 + 110, 9, gs::clWhite, "beside the point: white"},
        {128 + 115, 9, red, "a cell left white shows its mark"}, {128, 50, gs::clWhite, "but no frame"},
        {256 + 115, 13, gs::clWhite, "no findings: no mark"}, {3, 13, gs::clBlack, "the selection frame is still drawn"},
    };
    for (const Probe& p : probes) EXPECT_EQ(all.pixel(p.x, p.y), p.color) << p.what << " at " << p.x << "," << p.y;
}

TEST_F(ListDrawing, AnyAreaShowsThePixelsOfTheWholePicture) {
    const TRect selFrame = gs::listSelectionFrame(128, 128);
    const gs::Bitmap all = draw({0, 0, 576, 376}, selFrame);
    const TRect areas[] = {{0, 0, 576, 376}, {100, 90, 300, 260}, {126, 0, 131, 376}, {130, 125, 260, 260},
                           {500, 300, 576, 376}, {0, 370, 576, 376}};
    for (const TRect& a : areas) {
        const gs::Bitmap part = draw(a, selFrame);
        ASSERT_EQ(part.width(), a.width());
        ASSERT_EQ(part.height(), a.height());
        int wrong = 0;
        for (int y = a.Top; y < a.Bottom; ++y)
            for (int x = a.Left; x < a.Right; ++x) wrong += part.pixel(x - a.Left, y - a.Top) != all.pixel(x, y);
        EXPECT_EQ(wrong, 0) << a.Left << "," << a.Top << " " << a.Right << "," << a.Bottom;
    }
    EXPECT_TRUE(draw({10, 10, 10, 50}).empty());
}

}  // namespace
