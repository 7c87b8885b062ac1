// The editor wizard's frame: the brush shapes, the background pattern chooser, the
// keyboard cursor, the resize timer and the removal of stale snapshots.
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <memory>

#include "core/editor/mask.h"
#include "core/gdi/bitmap_file.h"
#include "gui/editor/icon_editor.h"
#include "gui/vcl/screen.h"
#include "gui_test_support.h"

namespace fs = std::filesystem;
using editor::TIconEditor;

// Each test gets a fresh editor over a 16 x 16 white 24-bit picture saved as eitemp.bmp in its own
// temporary folder, so files the tests write beside SourcePath never meet another test's files.
class EditorFrameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        gs::Bitmap picture(16, 16, gs::PixelFormat::pf24bit);
        picture.fill(gs::clWhite);
        const std::string path = (dir.path() / "eitemp.bmp").string();
        EXPECT_TRUE(gs::saveBitmapFile(picture, path));
        w = std::make_unique<TIconEditor>();
        // SourcePath is set before InitImagesClick; the snapshot test also uses this path as the
        // prefix of the files it plants.
        w->SourcePath = path;
        w->InitImagesClick();
    }
    testsupport::TempDir dir;
    std::unique_ptr<TIconEditor> w;
};

// White at (0, 0) and grey 204 at (4, 0) mean the checkerboard squares are 4 pixels wide. Every
// swatch is shown at 16 x 16, while its bitmap keeps its own side: 79, 32 or 16.
TEST_F(EditorFrameWindowTest, WindowAndBackgroundPatterns) {
    EXPECT_EQ(w->size(), QSize(541, 528));
    EXPECT_EQ(w->BackPattern.width(), 16) << "the grey checkerboard at first";
    EXPECT_EQ(w->BackPattern.pixel(0, 0), gs::clWhite);
    EXPECT_EQ(w->BackPattern.pixel(4, 0), gs::RGB(204, 204, 204));
    const QSize swatchSides[] = {{79, 79}, {79, 79}, {32, 32}, {16, 16}, {16, 16}, {32, 32}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(w->bgSwatch[i]->size(), QSize(16, 16));
        EXPECT_EQ(QSize(w->bgSwatch[i]->Bitmap().width(), w->bgSwatch[i]->Bitmap().height()), swatchSides[i]);
    }
    EXPECT_EQ(w->bgSwatch[2]->Bitmap().pixel(0, 0), gs::RGB(205, 240, 243));
    EXPECT_EQ(w->bgSwatch[2]->Bitmap().pixel(8, 0), gs::RGB(254, 215, 203));

    // On the pixel editing page a textured swatch is repeated under the icon (here
    // made all transparent on the transparency page).
    vcl::testing::ScreenHooks hooks;
    hooks.setCursorPos = [](QPoint) {};
    const auto old = vcl::testing::setScreenHooks(hooks);
    w->BitBtn1Click();
    w->CheckBox1->setChecked(true);
    w->CheckBox1Click();
    vcl::testing::setScreenHooks(old);
    w->BitBtn2Click();
    ASSERT_EQ(w->ActivePage(), w->TabSheet4);
    w->ComboBox3->setCurrentIndex(14);  // 15X: a view of 240 x 240
    w->ComboBox3Change();
    // A press and release on the first swatch makes its 79 x 79 texture the background pattern.
    guitest::sendMouse(w->bgSwatch[0], QEvent::MouseButtonPress, {8, 8});
    guitest::sendMouse(w->bgSwatch[0], QEvent::MouseButtonRelease, {8, 8});
    const gs::Bitmap& texture = w->bgSwatch[0]->Bitmap();
    EXPECT_EQ(w->BackPattern, texture);
    ASSERT_EQ(w->Image7->width(), 240);
    const gs::Bitmap view = w->Image7->render(QRect(0, 0, 240, 240));
    ASSERT_EQ(view.width(), 240);
    // The 240-pixel view tiles the 79-pixel texture. So (78, 5) is the last column of the first
    // tile and (79, 5) starts the second tile at texture (0, 5). (200, 170) reads texture (42,
    // 12), since 200 % 79 = 42 and 170 % 79 = 12.
    for (const QPoint p : {QPoint(0, 0), QPoint(78, 5), QPoint(79, 5), QPoint(200, 170)})
        EXPECT_EQ(view.pixel(p.x(), p.y()), texture.pixel(p.x() % 79, p.y() % 79)) << p.x() << "," << p.y();
}

// The hooks keep the pointer in a local variable. Each arrow key moves it one pixel, so left, up,
// right and down bring it back to (100, 100). A letter key leaves it where it is.
TEST_F(EditorFrameWindowTest, KeyboardCursorMovesAndClicks) {
    QPoint pointer(100, 100);
    vcl::testing::ScreenHooks hooks;
    hooks.cursorPos = [&] { return pointer; };
    hooks.setCursorPos = [&](QPoint p) { pointer = p; };
    const auto old = vcl::testing::setScreenHooks(hooks);
    const std::pair<Qt::Key, QPoint> keys[] = {
        {Qt::Key_Left, {99, 100}}, {Qt::Key_Up, {99, 99}}, {Qt::Key_Right, {100, 99}}, {Qt::Key_Down, {100, 100}}};
    for (const auto& [key, expected] : keys) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w->IVfocus, &press);
        EXPECT_EQ(pointer, expected);
    }
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(w->IVfocus, &letter);
    EXPECT_EQ(pointer, QPoint(100, 100));
    vcl::testing::setScreenHooks(old);
}

TEST_F(EditorFrameWindowTest, ResizeOnEditPageStartsTimerOnce) {
    w->BitBtn1Click();
    w->BitBtn2Click();
    ASSERT_EQ(w->ActivePage(), w->TabSheet4);
    EXPECT_FALSE(w->ResizeTimer->Enabled());
    EXPECT_EQ(w->ResizeTimer->Interval(), 700);
    // The resize event carries the old size as well as the new one, as a real resize would.
    QResizeEvent grow(QSize(600, 560), w->size());
    QApplication::sendEvent(w.get(), &grow);
    EXPECT_TRUE(w->ResizeTimer->Enabled());
    // Calling the timer's handler directly stands in for the 700 ms passing, and the handler turns
    // the timer off again.
    w->ResizeTimerTimer();
    EXPECT_FALSE(w->ResizeTimer->Enabled());
    // Off the pixel editing page the same resize must leave the timer off.
    w->setActivePage(w->TabSheet1);
    QApplication::sendEvent(w.get(), &grow);
    EXPECT_FALSE(w->ResizeTimer->Enabled()) << "only the pixel editing page waits";
}

TEST_F(EditorFrameWindowTest, StaleSnapshotsGoBeforeShowing) {
    const std::string prefix = w->SourcePath;
    const std::vector<std::string> stale = {prefix + "_tempxor_0", prefix + "_tempand_0", prefix + "_tempxor_1023"};
    const std::vector<std::string> kept = {prefix + "_tempxor_1024", prefix + "_other_0"};
    for (const auto& f : stale) testsupport::writeFile(f, {1});
    for (const auto& f : kept) testsupport::writeFile(f, {1});
    // The driver closes nothing itself, so ShowModal ends with mrCancel once the stale files have
    // been checked. Numbers 0 and 1023 go; number 1024 and the other name stay.
    vcl::ScopedModalDriver driver([](vcl::TForm&) {});
    EXPECT_EQ(w->ShowModal(), vcl::mrCancel);
    for (const auto& f : stale) EXPECT_FALSE(fs::exists(f)) << f;
    for (const auto& f : kept) EXPECT_TRUE(fs::exists(f)) << f;
    EXPECT_TRUE(fs::exists(prefix)) << "the picture itself stays";
}

// The window may be made smaller than it starts: the pages keep the room they need and
// scroll, and the pixel editing page shrinks its own scrolling edit view first.
TEST_F(EditorFrameWindowTest, SmallerWindowScrollsThePages) {
    EXPECT_LT(w->minimumWidth(), 541);
    EXPECT_LT(w->minimumHeight(), 528);
    const auto shrink = [&](QSize to) {
        const QSize old = w->size();
        w->resize(to);
        QResizeEvent ev(to, old);
        QApplication::sendEvent(w.get(), &ev);
    };
    // The pages take the window's height above the status bar (two lines of its font).
    const int status = w->StatusBar1->height();
    EXPECT_GE(status, 2 * w->StatusBar1->fontMetrics().lineSpacing());
    // The room the pages had at the start size, used below as the height the size page keeps.
    const int pageHeight = 528 - status;
    shrink(QSize(320, 260));
    EXPECT_EQ(w->size(), QSize(320, 260));
    EXPECT_EQ(w->PageScroll->size(), QSize(320, 260 - status));
    EXPECT_EQ(w->TabSheet1->size(), QSize(541, pageHeight)) << "the size page keeps its room and scrolls";
    // The size page's Next >> button still lies inside that page, so it can be reached by
    // scrolling.
    EXPECT_EQ(w->BitBtn1->mapTo(w->TabSheet1, QPoint(0, 0)).y() + w->BitBtn1->height() <= pageHeight, true);

    w->BitBtn1Click();
    w->BitBtn2Click();
    ASSERT_EQ(w->ActivePage(), w->TabSheet4);
    EXPECT_LT(w->TabSheet4->height(), pageHeight) << "the edit view scrolls on its own";
    // The edit view takes part of the 260-pixel window, but never all of it and never nothing.
    EXPECT_LT(w->ScrollBox1->height(), 260);
    EXPECT_GT(w->ScrollBox1->height(), 0);

    // Growing back to 541 x 528 gives the editing page its full room again.
    shrink(QSize(541, 528));
    EXPECT_EQ(w->TabSheet4->size(), QSize(541, pageHeight)) << "back at the start size nothing scrolls";
}
