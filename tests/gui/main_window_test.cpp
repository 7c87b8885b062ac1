// The main window: layout, preview, the backdrop gradient, the working folder, pages.
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <memory>

#include "core/iconfile/icon_format.h"
#include "gui/app/main_window.h"
#include "gui/app/page_window.h"
#include "gui/vcl/answers.h"
#include "gui/vcl/picture_preview.h"
#include "gui/vcl/screen.h"
#include "gui_test_support.h"

namespace fs = std::filesystem;
namespace vt = vcl::testing;
using app::TGlyphsmith;

namespace {

// A main window of its own, with TMPDIR pointing at a fresh folder.
class MainWindowTest : public ::testing::Test {
protected:
    // tmp is declared before window, so the temporary folder is in place before the window exists
    // and outlives it on teardown, when members go in reverse order.
    void SetUp() override { window = std::make_unique<TGlyphsmith>(); }
    // The ic_temp folder under TMPDIR that a window is expected to take as its working folder.
    fs::path icTemp() const { return tmp.path() / "ic_temp"; }
    std::string at(const std::string& name) const { return (tmp.path() / name).string(); }

    guitest::ScopedTmpdir tmp;
    std::unique_ptr<TGlyphsmith> window;
};

// Maps the widget's top-left corner into the ancestor's coordinates and keeps its size, so a
// widget nested more than one level down can be checked against the panel that holds it.
QRect boundsIn(const QWidget* w, const QWidget* ancestor) { return QRect(w->mapTo(ancestor, QPoint(0, 0)), w->size()); }

}  // namespace

TEST_F(MainWindowTest, LayoutCaptionsAndGlyphs) {
    TGlyphsmith& w = *window;
    EXPECT_EQ(app::Glyphsmith, &w);
    EXPECT_EQ(w.windowTitle(), "Glyphsmith");
    // The info line is 13 pixels high, or as tall as the font in use needs.
    const int info = std::max(13, w.fontMetrics().height());
    // The panels take 369 rows and the info row takes the rest. With a 13-pixel font the window is
    // 521 x 382.
    EXPECT_EQ(w.size(), QSize(521, 369 + info));
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "the window is not resizable";
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);

    struct Expect {
        QWidget* widget;
        QWidget* parent;
        QRect bounds;
        const char* caption;
    };
    // Left, middle and right widths add up as 90 + 341 + 90 = 521, as do the labels, 92 + 339 +
    // 90. Image1, the backdrop, and Image2, the preview, share one rectangle, stacked. A null
    // caption skips the text check, while "" requires empty text.
    const Expect controls[] = {
        {w.Panel3, &w, {0, 0, 90, 369}, nullptr},
        {w.suiButton1, w.Panel3, {0, 2, 90, 87}, "Load Image"},
        {w.suiButton4, w.Panel3, {0, 91, 90, 87}, "Capture Icon"},
        {w.suiButton2, w.Panel3, {0, 181, 90, 87}, "Modify Icon"},
        {w.suiButton3, w.Panel3, {0, 269, 90, 84}, "Save Icon"},
        {w.Panel4, &w, {431, 0, 90, 369}, nullptr},
        {w.suiButton5, w.Panel4, {1, 2, 90, 87}, "Help"},
        {w.suiButton7, w.Panel4, {1, 91, 90, 87}, "About"},
        {w.BitBtn1, w.Panel4, {1, 181, 90, 87}, "Home Page"},
        {w.Panel2, &w, {90, 0, 341, 369}, nullptr},
        {w.Image1, w.Panel2, {1, 1, 339, 351}, nullptr},
        {w.Image2, w.Panel2, {1, 1, 339, 351}, nullptr},
        {w.Panel1, &w, {0, 369, 521, info}, nullptr},
        {w.Label2, w.Panel1, {0, 0, 92, info}, ""},
        {w.Label1, w.Panel1, {92, 0, 339, info}, "Icon Info"},
        {w.Label3, w.Panel1, {431, 0, 90, info}, ""},
        {w.suiColorBox1, &w, {89, 248, 145, 22}, nullptr},
    };
    for (const Expect& e : controls) {
        // Names each control by class and caption, so a failure shows which of the 17 rows broke.
        SCOPED_TRACE(e.widget->metaObject()->className() + std::string(" ") + (e.caption ? e.caption : ""));
        EXPECT_EQ(e.widget->parentWidget(), e.parent);
        EXPECT_EQ(boundsIn(e.widget, e.parent), e.bounds);
        if (auto* b = qobject_cast<QAbstractButton*>(e.widget); b && e.caption) {
            EXPECT_EQ(b->text(), e.caption);
        }
        if (auto* l = qobject_cast<QLabel*>(e.widget); l && e.caption) {
            EXPECT_EQ(l->text(), e.caption);
        }
    }
    // Every button's glyph must be 48 x 48 ARGB32 with a transparent corner and a drawn centre,
    // which shows a real picture was loaded.
    for (vcl::TBitBtn* b : {w.suiButton1, w.suiButton4, w.suiButton2, w.suiButton3, w.suiButton5, w.suiButton7,
                            w.BitBtn1}) {
        EXPECT_EQ(b->Glyph().size(), QSize(48, 48)) << b->text().toStdString();
        EXPECT_EQ(b->Glyph().format(), QImage::Format_ARGB32);
        EXPECT_EQ(b->Glyph().pixelColor(0, 0).alpha(), 0) << "glyph corners are transparent";
        EXPECT_GT(b->Glyph().pixelColor(24, 24).alpha(), 0) << "glyph centres are drawn";
    }
    EXPECT_FALSE(w.suiColorBox1->isVisibleTo(&w));
    EXPECT_EQ(w.suiColorBox1->Selected(), gs::clBlack);
    EXPECT_EQ(w.Label2->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(w.Label1->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(w.Label3->alignment() & Qt::AlignRight);

    // The backdrop: 400 x 400, 24 bits; the preview has no picture until the first preview.
    EXPECT_EQ(w.Image1->Bitmap().width(), 400);
    // The 400 x 400 backdrop is larger than the 339 x 351 preview, so the preview only ever shows
    // part of it.
    EXPECT_EQ(w.Image1->Bitmap().height(), 400);
    EXPECT_EQ(w.Image1->Bitmap().pixelFormat(), gs::PixelFormat::pf24bit);
    EXPECT_FALSE(w.Image2->hasPicture());

    QStringList items;
    // Separators are written as "-" so the menu's whole layout compares as one list.
    for (QAction* a : w.PopupMenu1->actions()) items << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(items, (QStringList{"Save as ICON", "Save as PNG", "Save as BMP", "Set BMP background color", "-",
                                  "Check Icon"}));
    EXPECT_EQ(w.suiButton3->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(w.Image2->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(w.SaveDialog1->FilterIndex, 1);
    EXPECT_EQ(w.SaveDialog1->Filter, "ICON|*.ico|BMP|*.bmp|PNG|*.png");
    // Twelve name filters, as many as the captions the next test expects for the open dialog.
    EXPECT_EQ(vcl::qtNameFilters(w.OpenPictureDialog1->Filter).size(), 12);
}

// The file dialogs show each filter's caption once, as given, and filter by its
// patterns; the open dialog has a picture preview beside its list of files.
TEST_F(MainWindowTest, FileDialogsShowTheirCaptionsOnce) {
    struct Case {
        vcl::TOpenDialog* dialog;
        QStringList captions;
        int pick;             // an entry to select (1-based)
        QStringList patterns; // that entry's patterns
        bool preview;
    };
    const Case cases[] = {
        {window->OpenPictureDialog1,
         {"All (*.jpg;*.jpeg;*.bmp;*.png;*.ico;*.exe;*.ocx;*.scr;*.dll;*.wmf;*.gif;*.cur;*.svg)",
          "JPEG Image File (*.jpg)", "JPEG Image File (*.jpeg)", "Bitmaps (*.bmp)", "Icons (*.ico)",
          "Exe File (*.exe, *.dll, *.scr, *.ocx)", "PNG (*.png)", "GIF (*.gif)", "Cursor (*.cur)", "WMF (*.wmf)",
          "SVG (*.svg, *.svgz)", "*.*"},
         6,
         {"*.exe", "*.dll", "*.ocx", "*.scr"},
         true},
        {window->SaveDialog1, {"ICON", "BMP", "PNG"}, 3, {"*.png"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.captions.first().toStdString());
        QFileDialog dlg;
        // FilterIndex is set before prepare so the dialog opens on that entry. The index is
        // 1-based while the combo box counts from 0, so pick 6 is combo index 5.
        c.dialog->FilterIndex = c.pick;
        c.dialog->prepare(dlg);
        auto* combo = dlg.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(combo, nullptr);
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
        EXPECT_EQ(shown, c.captions);
        EXPECT_EQ(combo->currentIndex(), c.pick - 1);
        // Reading the selected filter back through filterIndexOf must give the same 1-based index.
        EXPECT_EQ(vcl::filterIndexOf(c.dialog->Filter, dlg.selectedNameFilter()), c.pick)
            << "the index read back after Execute";
        // The expected patterns are not in the order the caption lists them, so this checks the
        // patterns actually applied, not the caption's text.
        auto* model = dlg.findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->nameFilters(), c.patterns);
        EXPECT_EQ(dlg.findChild<vcl::PicturePreview*>() != nullptr, c.preview);
    }
}

TEST_F(MainWindowTest, StateAfterCreation) {
    // The working folder is given with a trailing slash so that file names can be appended to it
    // directly.
    EXPECT_EQ(window->WorkFolder, icTemp().string() + "/");
    EXPECT_TRUE(window->IconColor.empty());
    EXPECT_TRUE(window->IconMask.empty());
    // The empty mask already has the 8-bit format that ShowPreview uses for masks.
    EXPECT_EQ(window->IconMask.pixelFormat(), gs::PixelFormat::pf8bit);
    EXPECT_EQ(window->IconPixelFormat, gs::PixelFormat::pfDevice);
    EXPECT_EQ(window->Label1->text(), "Icon Info");
    EXPECT_TRUE(window->acceptDrops());
}

TEST_F(MainWindowTest, PreviewWithoutIconShowsBackdropFrameAndSystemIconSize) {
    // With no icon loaded, the label still names a 32 x 32 x 24 bits size.
    window->ShowPreview();
    EXPECT_EQ(window->Label1->text(), "32 X 32 X 24 bits");
    const gs::Bitmap& shown = window->Image2->Bitmap();
    ASSERT_EQ(shown.width(), 339);
    ASSERT_EQ(shown.height(), 351);
    // The frame is one pixel of black around the edge: the four corners and the top middle are
    // checked.
    for (QPoint p : {QPoint(0, 0), QPoint(338, 0), QPoint(0, 350), QPoint(338, 350), QPoint(170, 0)})
        EXPECT_EQ(shown.pixel(p.x(), p.y()), gs::clBlack) << "frame at " << p.x() << "," << p.y();
    // Inside the frame the preview copies the backdrop pixel for pixel at the same coordinates.
    for (QPoint p : {QPoint(1, 1), QPoint(170, 175), QPoint(337, 349)})
        EXPECT_EQ(shown.pixel(p.x(), p.y()), window->Image1->Bitmap().pixel(p.x(), p.y())) << "backdrop inside";
}

TEST_F(MainWindowTest, PreviewCentresTheIconAndNamesItsSize) {
    struct Case {
        int w, h;
        gs::PixelFormat pf;
        int left, top;
        const char* label;
    };
    // The icon's left and top are (339 - w) / 2 and (351 - h) / 2, rounded down. 256 gives 83/2 =
    // 41 and 95/2 = 47, 32 gives 153 and 159, and 16 x 48 gives 323/2 = 161 and 303/2 = 151.
    const Case cases[] = {
        {256, 256, gs::PixelFormat::pf32bit, 41, 47, "256 X 256 X 32 bits"},
        {32, 32, gs::PixelFormat::pf24bit, 153, 159, "32 X 32 X 24 bits"},
        {16, 48, gs::PixelFormat::pf24bit, 161, 151, "16 X 48 X 24 bits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        gs::Bitmap color(c.w, c.h, c.pf);
        color.fill(gs::RGB(200, 30, 40));
        gs::Bitmap mask(c.w, c.h, gs::PixelFormat::pf8bit);  // all 0: opaque
        window->IconColor = color;
        window->IconMask = mask;
        window->IconPixelFormat = c.pf;
        window->ShowPreview();
        EXPECT_EQ(window->Label1->text().toStdString(), c.label);
        const gs::Bitmap& shown = window->Image2->Bitmap();
        const gs::Bitmap& back = window->Image1->Bitmap();
        const int right = c.left + c.w - 1, bottom = c.top + c.h - 1;
        for (QPoint p : {QPoint(c.left, c.top), QPoint(right, bottom)})
            EXPECT_EQ(shown.pixel(p.x(), p.y()), gs::RGB(200, 30, 40)) << "icon at " << p.x() << "," << p.y();
        // One pixel past each edge of the icon must still be backdrop, which checks that the icon
        // is not drawn one pixel too wide or too tall.
        for (QPoint p : {QPoint(c.left - 1, c.top), QPoint(c.left, c.top - 1), QPoint(right + 1, bottom),
                         QPoint(right, bottom + 1)})
            EXPECT_EQ(shown.pixel(p.x(), p.y()), back.pixel(p.x(), p.y())) << "backdrop at " << p.x() << "," << p.y();
    }
}

// The gradient gesture, with the screen colour under the release given by the test.
class GradientTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The hooks fixed here return the point (5, 5) and, for any point asked about,
        // screenColor, so the colour under the release is known. The middle hook is left empty.
        old_ = vt::setScreenHooks({[] { return QPoint(5, 5); }, {}, [this](QPoint) { return screenColor; }});
        // A plain fill, copied into before, so that any recolouring shows up as a difference.
        window->Image1->Bitmap().fill(gs::RGB(200, 100, 50));
        before = window->Image1->Bitmap();
    }
    // The earlier hooks are put back so later tests see the screen as before.
    void TearDown() override { vt::setScreenHooks(old_); }
    bool backdropChanged() const { return !(window->Image1->Bitmap() == before); }
    // One full gesture: a left press on the preview and then a left release, both without
    // modifiers.
    void gesture(QPoint down, QPoint up) {
        window->Image2MouseDown(vcl::TMouseButton::mbLeft, 0, down.x(), down.y());
        window->Image2MouseUp(vcl::TMouseButton::mbLeft, 0, up.x(), up.y());
    }

    // The colour the gradient runs to, as the hook reports it under the release point.
    gs::TColor screenColor = gs::RGB(0, 61, 250);
    gs::Bitmap before;
    vt::ScreenHooks old_;
};

TEST_F(GradientTest, NeedsMoreThan100PixelsSidewaysWhateverTheVerticalDistance) {
    struct Case {
        QPoint down, up;
        bool recolours;
    };
    // Only the sideways distance counts, and it must be over 100: 100 pixels does nothing and 101
    // recolours, in either direction. A vertical distance of 335 alone does nothing, and a release
    // outside the preview still counts.
    const Case cases[] = {
        {{10, 5}, {110, 5}, false},  {{10, 5}, {111, 5}, true},   {{210, 5}, {110, 5}, false},
        {{211, 5}, {110, 5}, true},  {{10, 5}, {10, 340}, false}, {{10, 5}, {111, 340}, true},
        {{10, 300}, {111, 0}, true}, {{10, 5}, {500, -40}, true},  // released beyond the preview
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.down.x() << "," << c.down.y() << " -> " << c.up.x() << "," << c.up.y());
        // Each case starts from the plain fill, so a recolouring in one case cannot mask the next.
        window->Image1->setBitmap(before);
        gesture(c.down, c.up);
        EXPECT_EQ(backdropChanged(), c.recolours);
        // The backdrop's Tag is 0 after every gesture, whether it recoloured or not.
        EXPECT_EQ(window->Image1->Tag, 0);
    }
}

TEST_F(GradientTest, AReleaseWithoutAPressOnThePreviewDoesNothing) {
    window->Image2MouseUp(vcl::TMouseButton::mbLeft, 0, 300, 5);
    EXPECT_FALSE(backdropChanged());
    // The short release ends the press, so the later release has no press to pair with.
    gesture({10, 5}, {20, 5});  // a press and a short release...
    window->Image2MouseUp(vcl::TMouseButton::mbLeft, 0, 300, 5);  // ...then a release alone
    EXPECT_FALSE(backdropChanged());
}

TEST_F(GradientTest, FortyBandsOfTenPixelsStepsTruncatedTowardZero) {
    gesture({20, 30}, {200, 30});
    // From (200, 100, 50) to (0, 61, 250) in 40 bands: steps -5, -39/40 = 0 and +5.
    const gs::Bitmap& b = window->Image1->Bitmap();
    for (int band : {0, 1, 20, 39}) {
        // Band 39 runs from 200 - 195 = 5 red to 50 + 195 = 245 blue, with green staying at 100,
        // since -39 / 40 truncates to 0.
        const gs::TColor expect = gs::RGB(200 - 5 * band, 100, 50 + 5 * band);
        // Each band covers rows 10 * band to 10 * band + 9 across the whole width: 40 bands of 10
        // rows fill the 400 rows.
        for (int y : {10 * band, 10 * band + 9})
            for (int x : {0, 399}) EXPECT_EQ(b.pixel(x, y), expect) << "band " << band << " at " << x << "," << y;
    }
    // The preview is redrawn over the new backdrop.
    EXPECT_EQ(window->Image2->Bitmap().pixel(5, 345), b.pixel(5, 345));
    // The redrawn preview has no icon, so the label is the same as for an empty preview.
    EXPECT_EQ(window->Label1->text(), "32 X 32 X 24 bits");
}

TEST_F(GradientTest, MouseEventsOnThePreviewDriveTheGesture) {
    // Real press and release events on the preview reach the same handlers as gesture() does, and
    // the press point is kept in DragStartX and DragStartY.
    guitest::sendMouse(window->Image2, QEvent::MouseButtonPress, {10, 10});
    guitest::sendMouse(window->Image2, QEvent::MouseButtonRelease, {150, 10});
    EXPECT_TRUE(backdropChanged());
    EXPECT_EQ(app::DragStartX, 10);
    EXPECT_EQ(app::DragStartY, 10);
}

// Files left in ic_temp are removed when the window is built and again when it closes, but a
// subfolder and its contents stay both times.
TEST(MainWindowFolder, EmptiedAtStartAndCloseSubFoldersKept) {
    guitest::ScopedTmpdir tmp;
    const fs::path folder = tmp.path() / "ic_temp";
    fs::create_directories(folder / "sub");
    // The folder is made owner-only before the window sees it.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    testsupport::writeFile(folder / "eitemp.ico", {1, 2, 3});
    testsupport::writeFile(folder / "ic3_0.ico", {1});
    testsupport::writeFile(folder / "sub" / "kept.ico", {1});

    TGlyphsmith w;
    EXPECT_EQ(w.WorkFolder, folder.string() + "/");
    EXPECT_FALSE(fs::exists(folder / "eitemp.ico"));
    EXPECT_FALSE(fs::exists(folder / "ic3_0.ico"));
    EXPECT_TRUE(fs::exists(folder / "sub" / "kept.ico"));

    w.show();
    // Files written while the window is open, including names derived from eitemp.bmp, must also
    // go at close.
    testsupport::writeFile(folder / "eitemp.ico", {1});
    testsupport::writeFile(folder / "eitemp.bmp", {1});
    testsupport::writeFile(folder / "eitemp.bmp_tempxor_0", {1});
    // close() returns true: the window accepted closing.
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(fs::is_directory(folder)) << "the folder itself stays";
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"sub"});
}

TEST(MainWindowFolder, SecondInstanceWorksInAFolderOfItsOwn) {
    guitest::ScopedTmpdir tmp;
    // The first window takes ic_temp, and a file in it marks that folder as in use.
    auto first = std::make_unique<TGlyphsmith>();
    testsupport::writeFile(fs::path(first->WorkFolder) / "eitemp.ico", {1});
    std::string secondFolder;
    {
        TGlyphsmith second;
        secondFolder = second.WorkFolder;
        EXPECT_NE(secondFolder, first->WorkFolder);
        EXPECT_TRUE(fs::is_directory(secondFolder));
        EXPECT_TRUE(fs::exists(fs::path(first->WorkFolder) / "eitemp.ico")) << "the first one's files stay";
        // Closing the second window must not touch the first window's folder.
        second.FormClose();
        EXPECT_TRUE(fs::exists(fs::path(first->WorkFolder) / "eitemp.ico"));
    }
    // The second window's folder is removed when that window is destroyed at the end of the block.
    EXPECT_FALSE(fs::exists(secondFolder)) << "a private folder goes when its window goes";
}

TEST(MainWindowFolder, SymlinkedIcTempIsRefused) {
    guitest::ScopedTmpdir tmp;
    fs::create_directory(tmp.path() / "victim");
    fs::permissions(tmp.path() / "victim", fs::perms::owner_all, fs::perm_options::replace);
    testsupport::writeFile(tmp.path() / "victim" / "eitemp.ico", {1});
    // ic_temp is a link to another folder that holds a file.
    fs::create_directory_symlink(tmp.path() / "victim", tmp.path() / "ic_temp");
    TGlyphsmith w;
    EXPECT_NE(w.WorkFolder, (tmp.path() / "ic_temp").string() + "/");
    // The window works in a folder two levels below TMPDIR instead of the linked ic_temp.
    EXPECT_EQ(fs::path(w.WorkFolder).parent_path().parent_path(), tmp.path());
    w.FormClose();
    // Closing the window leaves the linked folder's file in place.
    EXPECT_TRUE(fs::exists(tmp.path() / "victim" / "eitemp.ico"));
}

namespace {

// An icon file of 32-bit DIB images of the given sizes and bit counts.
std::vector<uint8_t> iconFile(const std::vector<std::array<int, 3>>& images) {
    using testsupport::put16;
    using testsupport::put32;
    // Each image's data is a 40-byte info header, then its colour rows and its 1-bit mask rows,
    // all zero.
    std::vector<std::vector<uint8_t>> data;
    for (auto [w, h, bits] : images) {
        std::vector<uint8_t> d;
        put32(d, 40);
        put32(d, w);
        // The height is doubled because the stored height covers both the colour part and the mask
        // part.
        put32(d, 2 * h);
        put16(d, 1);
        put16(d, bits);
        for (int i = 0; i < 6; ++i) put32(d, 0);
        d.resize(d.size() + gs::colorRowBytes(w, bits) * h + gs::maskRowBytes(w) * h, 0);
        data.push_back(d);
    }
    // The header: reserved 0, type 1 for icons, then the image count.
    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, 1);
    put16(out, static_cast<uint16_t>(images.size()));
    // Image data starts after the header and one 16-byte entry per image. Each offset then grows
    // by the size of the image before it.
    uint32_t offset = 6 + 16 * images.size();
    for (size_t i = 0; i < images.size(); ++i) {
        // Width and height are stored as single bytes here, so only values below 256 keep their
        // meaning.
        out.push_back(static_cast<uint8_t>(images[i][0]));
        out.push_back(static_cast<uint8_t>(images[i][1]));
        out.push_back(0);
        out.push_back(0);
        put16(out, 1);
        put16(out, static_cast<uint16_t>(images[i][2]));
        put32(out, static_cast<uint32_t>(data[i].size()));
        put32(out, offset);
        offset += data[i].size();
    }
    for (const auto& d : data) out.insert(out.end(), d.begin(), d.end());
    return out;
}

}  // namespace

// The file is read-only, so the read must not ask for write access. Only the last image's values
// are returned.
TEST_F(MainWindowTest, ReadIconImageInfoGivesTheLastImageEvenOfAReadOnlyFile) {
    const fs::path ico = tmp.path() / "three.ico";
    const auto bytes = iconFile({{16, 16, 4}, {32, 32, 8}, {48, 24, 24}});
    testsupport::writeFile(ico, bytes);
    fs::permissions(ico, fs::perms::owner_read, fs::perm_options::replace);
    int32_t w = -1, h = -1, bits = -1, size = -1, offset = -1;
    gs::PixelFormat pf = gs::PixelFormat::pfCustom;
    window->ReadIconImageInfo(ico.string(), w, h, bits, pf, size, offset);
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 24);
    EXPECT_EQ(bits, 24);
    EXPECT_EQ(pf, gs::PixelFormat::pf24bit);
    // The third image is 48 x 24 at 24 bits: colour rows of 48 * 3 = 144 bytes and mask rows of 48
    // bits padded to 8 bytes, so 40 + 3456 + 192 = 3688. As the last image, it ends the file, so
    // its offset is the file size minus 3688.
    const uint32_t third = 40 + 144 * 24 + 8 * 24;
    EXPECT_EQ(size, static_cast<int32_t>(third));
    EXPECT_EQ(offset, static_cast<int32_t>(bytes.size() - third));
    EXPECT_TRUE(vt::shownMessages().empty());
}

TEST_F(MainWindowTest, ReadIconImageInfoOnAMissingFileSaysSoAndKeepsTheResults) {
    const std::string missing = (tmp.path() / "missing.ico").string();
    int32_t w = 7, h = 8, bits = 9, size = 10, offset = 11;
    gs::PixelFormat pf = gs::PixelFormat::pf4bit;
    window->ReadIconImageInfo(missing, w, h, bits, pf, size, offset);
    EXPECT_EQ(vt::shownMessages(), std::vector<std::string>{"Can not open file " + missing});
    // On failure every output keeps the value it was given, which these odd starting values make
    // visible.
    EXPECT_EQ(std::vector<int32_t>({w, h, bits, size, offset}), std::vector<int32_t>({7, 8, 9, 10, 11}));
    EXPECT_EQ(pf, gs::PixelFormat::pf4bit);
}

TEST_F(MainWindowTest, DroppedFilesLoadTheFirstOneAfterTheDrop) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(at("one.txt"))),
                  QUrl::fromLocalFile(QString::fromStdString(at("two.txt"))),
                  QUrl::fromLocalFile(QString::fromStdString(at("three.txt")))});
    app::CurrentFile = "";
    // The drag must be accepted on entry, or the drop would not be delivered.
    QDragEnterEvent enter(QPoint(200, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(200, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    // Right after the drop the current file is unchanged, because the load is queued to run later.
    EXPECT_EQ(app::CurrentFile, "") << "the load waits until the drop has finished";
    QCoreApplication::processEvents();
    // Once the event loop runs, only the first of the three dropped files is loaded.
    EXPECT_EQ(app::CurrentFile, at("one.txt"));
}

// Receives the pages the window opens instead of the desktop's browser.
class PageCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<std::string> opened;
    // setUrlHandler calls this by the name "open", which needs Q_INVOKABLE. It keeps each URL as a
    // local path.
    Q_INVOKABLE void open(const QUrl& url) { opened.push_back(url.toLocalFile().toStdString()); }
};

TEST_F(MainWindowTest, HelpAboutAndHomePageOpenTheProgramsOwnPages) {
    PageCatcher catcher;
    // Every file URL goes to the catcher instead of the desktop until the handler is removed.
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    window->suiButton5->click();
    window->suiButton7->click();
    window->BitBtn1->click();
    // Clicking the label at the bottom left opens the home page too, so four pages are expected.
    guitest::sendMouse(window->Label2, QEvent::MouseButtonPress, {5, 5});
    guitest::sendMouse(window->Label2, QEvent::MouseButtonRelease, {5, 5});
    // The handler is removed before the checks, so a failed assertion cannot leave it in place for
    // later tests.
    QDesktopServices::unsetUrlHandler("file");
    const fs::path docs = app::docsFolder();
    ASSERT_EQ(catcher.opened.size(), 4u);
    EXPECT_EQ(catcher.opened[0], (docs / "help.html").string());
    EXPECT_EQ(catcher.opened[1], (docs / "about.html").string());
    EXPECT_EQ(catcher.opened[2], (docs / "home.html").string());
    EXPECT_EQ(catcher.opened[3], (docs / "home.html").string());
    // Each opened page must exist as a regular file in the docs folder.
    for (const auto& page : catcher.opened) EXPECT_TRUE(fs::is_regular_file(page)) << page;
}

// Where no program opens web pages, each page opens in the program's own window: the
// page itself, its title, and its path in a field to copy. The one window follows the
// later pages and links between them; Escape closes it.
TEST_F(MainWindowTest, PagesWithoutABrowserOpenInTheProgramsOwnWindow) {
    std::vector<std::string> asked;
    // Returning false tells the window that the desktop could not open the page, so it falls back
    // to its own page window.
    app::testing::setPageLauncher([&](const QUrl& url) {
        asked.push_back(url.toLocalFile().toStdString());
        return false;
    });
    const fs::path docs = app::docsFolder();
    struct Case {
        vcl::TBitBtn* button;
        const char* page;
        const char* title;
        const char* words;
    };
    const Case cases[] = {
        {window->suiButton5, "help.html", "Glyphsmith Help", "Load Image"},
        {window->suiButton7, "about.html", "About Glyphsmith", "About Glyphsmith"},
        {window->BitBtn1, "home.html", "Glyphsmith", "Glyphsmith"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        c.button->click();
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back(), (docs / c.page).string()) << "the desktop was asked first";
        // The same window is expected after each click. The count check after the loop confirms
        // there is only one.
        app::TPageWindow* pages = window->pageWindow();
        ASSERT_NE(pages, nullptr);
        EXPECT_TRUE(pages->isVisible());
        EXPECT_EQ(pages->windowTitle().toStdString(), c.title);
        EXPECT_EQ(pages->PathEdit->text().toStdString(), (docs / c.page).string());
        EXPECT_TRUE(pages->PathEdit->isReadOnly());
        EXPECT_TRUE(pages->Browser->toPlainText().contains(QString::fromLatin1(c.words)));
    }
    EXPECT_EQ(window->findChildren<app::TPageWindow*>().size(), 1u) << "one window follows the pages";

    // A link between the pages opens in the same window.
    app::TPageWindow* pages = window->pageWindow();
    // The relative link resolves against the page on show, home.html in the docs folder, so it
    // lands on help.html beside it.
    pages->Browser->setSource(QUrl(QStringLiteral("help.html")));
    EXPECT_EQ(pages->windowTitle(), "Glyphsmith Help");
    EXPECT_EQ(pages->PathEdit->text().toStdString(), (docs / "help.html").string());

    pages->PathEdit->setFocus();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(pages->PathEdit, &esc);
    EXPECT_FALSE(pages->isVisible());
    // The default launcher comes back so later tests use the desktop again.
    app::testing::setPageLauncher({});
}

// A page that is not where the program looks says where it belongs.
TEST_F(MainWindowTest, MissingPageSaysWhereItBelongs) {
    app::TPageWindow pages(window.get());
    const std::string missing = at("nowhere/help.html");
    // The path field shows the missing path, and the page text names it.
    pages.showPage(missing);
    EXPECT_EQ(pages.PathEdit->text().toStdString(), missing);
    EXPECT_TRUE(pages.Browser->toPlainText().contains(QString::fromStdString(missing)));
}

#include "main_window_test.moc"
