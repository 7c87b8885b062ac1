// The editor wizard's tools driven through the views as a person uses them: the fill
// and the pen with undo and redo, the brush colour, the keyboard cursor, the
// transparency page's eyedropper, magnifier and region brush, and the alpha tool.
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/editor/mask.h"
#include "core/editor/pixel_edit.h"
#include "core/gdi/bitmap_file.h"
#include "gui/capture/desktop_portal.h"
#include "gui/editor/icon_editor.h"
#include "gui/editor/screen_color.h"
#include "gui/vcl/answers.h"
#include "gui/vcl/screen.h"
#include "gui_test_support.h"

namespace fs = std::filesystem;
namespace vt = vcl::testing;
using editor::TIconEditor;

namespace {

constexpr gs::TColor kRed = gs::RGB(255, 0, 0);

// 16 x 16 white with a black column at x = 8; 24 bits, or 32 bits with a real alpha
// channel (then the transparency page is skipped).
gs::Bitmap columnPicture(bool with32) {
    gs::Bitmap b(16, 16, with32 ? gs::PixelFormat::pf32bit : gs::PixelFormat::pf24bit);
    b.fill(gs::clWhite);
    for (int y = 0; y < 16; ++y) b.setPixel(8, y, gs::clBlack);
    if (with32) b.setPixelQuad(15, 15, {0, 0, 0, 0});
    return b;
}

class EditorToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        vt::reset();
        hooks.setCursorPos = [this](QPoint p) { pointer = p; };
        hooks.cursorPos = [this] { return pointer; };
        old = vcl::testing::setScreenHooks(hooks);
        editor::testing::setScreenColorHook([this](QPoint) { return screenColor; });
    }
    void TearDown() override {
        editor::testing::setFillHook({});
        editor::testing::setScreenColorHook({});
        vcl::testing::setScreenHooks(old);
    }
    // The wizard on `picture`, at the size page.
    TIconEditor& open(const gs::Bitmap& picture) {
        const std::string path = (dir.path() / "eitemp.bmp").string();
        EXPECT_TRUE(gs::saveBitmapFile(picture, path));
        w = std::make_unique<TIconEditor>();
        w->SourcePath = path;
        w->setActivePage(w->TabSheet1);
        w->InitImagesClick();
        return *w;
    }
    // The wizard on `picture`, at the pixel editing page at `zoom`.
    TIconEditor& edit(const gs::Bitmap& picture, int zoom) {
        open(picture);
        w->BitBtn1Click();
        if (w->ActivePage() == w->TabSheet2) w->BitBtn2Click();
        EXPECT_EQ(w->ActivePage(), w->TabSheet4);
        w->ComboBox3->setCurrentIndex(zoom - 1);
        w->ComboBox3Change();
        return *w;
    }
    // Mouse events on the edit view at icon pixel (x, y) (its top-left screen pixel + 1).
    QPoint at(int x, int y) const {
        const int z = static_cast<int>(w->Zoom);
        return {x * z + 1, y * z + 1};
    }
    void press(QWidget* v, QPoint p) { guitest::sendMouse(v, QEvent::MouseButtonPress, p); }
    void drag(QWidget* v, QPoint p) { guitest::sendMouse(v, QEvent::MouseMove, p); }
    void release(QWidget* v, QPoint p) { guitest::sendMouse(v, QEvent::MouseButtonRelease, p); }
    void hover(QWidget* v, QPoint p) {
        QMouseEvent ev(QEvent::MouseMove, QPointF(p), QPointF(v->mapTo(v->window(), p)), QPointF(v->mapToGlobal(p)),
                       Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(v, &ev);
    }
    void click(QWidget* v, QPoint p) {
        press(v, p);
        release(v, p);
    }

    testsupport::TempDir dir;
    std::unique_ptr<TIconEditor> w;
    QPoint pointer{0, 0};
    std::optional<gs::TColor> screenColor;
    vcl::testing::ScreenHooks hooks, old;
};

}  // namespace

// Fill and Draw through the view, then Undo and Redo through the actions.
TEST_F(EditorToolsTest, FillPenUndoRedo) {
    TIconEditor& e = edit(columnPicture(false), 4);
    EXPECT_TRUE(e.tbColorAlpha->isHidden()) << "24 bits: no opacity";
    EXPECT_FALSE(e.MyUndo->isEnabled());

    vt::answerColorDialog(kRed);
    e.Shape44Click();
    EXPECT_EQ(e.BrushColor, kRed);
    e.SBFill1Click();
    EXPECT_TRUE(e.TBAllowance->isEnabled());
    EXPECT_EQ(e.StatusText(), "Press Arrow Key to adjust cursor position. Press Space or Enter to fill color.");
    click(e.Image7, at(2, 3));
    EXPECT_EQ(e.WorkColor.pixel(0, 0), kRed);
    EXPECT_EQ(e.WorkColor.pixel(7, 15), kRed);
    EXPECT_EQ(e.WorkColor.pixel(8, 0), gs::clBlack);
    EXPECT_EQ(e.WorkColor.pixel(9, 0), gs::clWhite);
    EXPECT_TRUE(fs::exists(e.SourcePath + "_tempxor_0"));
    EXPECT_TRUE(e.MyUndo->isEnabled());

    e.SBPenClick();
    EXPECT_FALSE(e.TBAllowance->isEnabled());
    EXPECT_TRUE(e.TBPenSize->isEnabled());
    // Hovering shows the outline: the pixels a press would stamp are inverted on screen.
    hover(e.Image7, at(12, 12));
    const gs::Bitmap shown = e.Image7->render(QRect(QPoint(0, 0), e.Image7->size()));
    EXPECT_EQ(shown.pixel(11 * 4, 11 * 4), gs::clBlack) << "inside the outline";
    EXPECT_EQ(shown.pixel(10 * 4 + 3, 11 * 4), gs::clWhite) << "outside it";
    press(e.Image7, at(12, 12));  // "Pen Size" 1: 2 x 2 left of and above
    drag(e.Image7, at(14, 14));   // then single pixels
    release(e.Image7, at(14, 14));
    for (const QPoint p : {QPoint(11, 11), QPoint(12, 12), QPoint(13, 13), QPoint(14, 14)})
        EXPECT_EQ(e.WorkColor.pixel(p.x(), p.y()), kRed);
    EXPECT_EQ(e.WorkColor.pixel(13, 12), gs::clWhite) << "moves stamp single pixels";

    e.MyUndo->trigger();  // the stroke
    EXPECT_EQ(e.WorkColor.pixel(12, 12), gs::clWhite);
    EXPECT_EQ(e.WorkColor.pixel(0, 0), kRed);
    e.MyUndo->trigger();  // the fill
    EXPECT_EQ(e.WorkColor.pixel(0, 0), gs::clWhite);
    EXPECT_TRUE(e.MyRedo->isEnabled());
    e.MyRedo->trigger();
    EXPECT_EQ(e.WorkColor.pixel(0, 0), kRed);
    EXPECT_TRUE(e.MyRedo->isEnabled());
    e.MyRedo->trigger();  // the stroke comes back too
    EXPECT_FALSE(e.MyRedo->isEnabled());
    EXPECT_EQ(e.WorkColor.pixel(12, 12), kRed);
}

// A fill that fails (the error is shown) leaves the Fill tool working: the next click
// fills.
TEST_F(EditorToolsTest, FillAfterAFailedFill) {
    TIconEditor& e = edit(columnPicture(false), 4);
    vt::answerColorDialog(kRed);
    e.Shape44Click();
    e.SBFill1Click();
    editor::testing::setFillHook([] { throw std::runtime_error("Out of memory."); });
    click(e.Image7, at(2, 3));
    EXPECT_EQ(vt::shownErrors(), std::vector<std::string>{"Out of memory."});
    EXPECT_EQ(e.WorkColor.pixel(0, 0), gs::clWhite);
    editor::testing::setFillHook({});
    click(e.Image7, at(2, 3));
    EXPECT_EQ(e.WorkColor.pixel(0, 0), kRed) << "the next fill runs";
}

// A fast stroke at 7X, a press and one move far away, paints every pixel of the line
// between them; the alpha tool's region brush joins its positions the same way.
TEST_F(EditorToolsTest, StrokesJoinPositionsAt7X) {
    const std::vector<gs::PixelPoint> line = gs::LinePixels({1, 1}, {14, 9});
    {
        TIconEditor& e = edit(columnPicture(false), 7);
        ASSERT_EQ(e.Zoom, 7.0);
        vt::answerColorDialog(kRed);
        e.Shape44Click();
        e.SBPenClick();
        press(e.Image7, at(1, 1));
        drag(e.Image7, at(14, 9));
        release(e.Image7, at(14, 9));
        for (const gs::PixelPoint p : line) EXPECT_EQ(e.WorkColor.pixel(p.x, p.y), kRed) << p.x << "," << p.y;
        EXPECT_EQ(e.WorkColor.pixel(14, 1), gs::clWhite);
    }
    TIconEditor& e = edit(columnPicture(true), 7);
    e.BitBtn8Click();
    e.SBAlphaClearClick();  // "Blend": out of the region
    e.TBAlphaPenSize->setValue(0);
    press(e.Image7, at(1, 1));
    drag(e.Image7, at(14, 9));
    release(e.Image7, at(14, 9));
    for (const gs::PixelPoint p : line) EXPECT_EQ(e.AlphaRegion.scanLine(p.y)[p.x], 255) << p.x << "," << p.y;
    EXPECT_EQ(e.AlphaRegion.scanLine(1)[14], 0);
}

// A second button pressed on an eyedropper while the first is held: the program's
// eyedropper cursor is set once and given back once, on every page.
TEST_F(EditorToolsTest, EyedropperCursorWithTwoButtons) {
    const auto pickWithTwoButtons = [](QWidget* v, const char* what) {
        guitest::sendMouse(v, QEvent::MouseButtonPress, {3, 3}, Qt::LeftButton);
        guitest::sendMouse(v, QEvent::MouseButtonPress, {3, 3}, Qt::RightButton);
        guitest::sendMouse(v, QEvent::MouseButtonRelease, {3, 3}, Qt::LeftButton);
        guitest::sendMouse(v, QEvent::MouseButtonRelease, {3, 3}, Qt::RightButton);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << what;
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    };
    {
        TIconEditor& e = open(columnPicture(false));
        e.BitBtn1Click();
        ASSERT_EQ(e.ActivePage(), e.TabSheet2);
        e.CheckBox1->setChecked(true);
        e.CheckBox1Click();
        pickWithTwoButtons(e.Image2, "transparency page");
    }
    TIconEditor& e = edit(columnPicture(true), 4);
    guitest::sendMouse(e.Image8, QEvent::MouseButtonPress, {3, 3});
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr) << "the eyedropper over the whole program";
    guitest::sendMouse(e.Image8, QEvent::MouseButtonRelease, {3, 3});
    pickWithTwoButtons(e.Image8, "brush colour");
    e.BitBtn8Click();
    pickWithTwoButtons(e.Image13, "alpha tool, background");
    pickWithTwoButtons(e.Image14, "alpha tool, shadow");
}

// "Transparent Color" and "Only change opacity" on a 32-bit icon; a snapshot that
// cannot be written is reported once and the edit still happens.
TEST_F(EditorToolsTest, TransparentColorOpacityAndUnwritableSnapshot) {
    TIconEditor& e = edit(columnPicture(true), 4);
    EXPECT_FALSE(e.tbColorAlpha->isHidden());
    EXPECT_FALSE(e.cbOpacity->isHidden());
    e.SBFill1Click();
    click(e.TransImage, {4, 4});
    EXPECT_TRUE(e.CBTransC->isChecked());
    click(e.Image7, at(0, 0));
    EXPECT_EQ(e.WorkMask.scanLine(5)[3], 255);
    EXPECT_EQ(e.WorkColor.pixelQuad(3, 5), (gs::RgbQuad{0, 0, 0, 0}));
    EXPECT_EQ(e.WorkMask.scanLine(5)[9], 0) << "beyond the black column";

    e.cbOpacity->setChecked(true);
    e.cbOpacityClick();
    EXPECT_EQ(e.BrushColor, gs::kNoColor);
    EXPECT_TRUE(e.Image8->isHidden());
    EXPECT_EQ(e.Shape44->Bitmap().pixel(8, 8), gs::clRed) << "the red cross";
    e.tbColorAlpha->setValue(128);
    EXPECT_TRUE(e.CBSolidC->isChecked());
    e.SourcePath = (dir.path() / "gone" / "eitemp.bmp").string();
    click(e.Image7, at(10, 0));
    EXPECT_EQ(e.WorkColor.pixelQuad(10, 0), (gs::RgbQuad{255, 255, 255, 128})) << "colour kept, alpha set";
    EXPECT_EQ(vt::shownErrors().size(), 1u) << "the snapshot's failure, once";
    e.cbOpacity->setChecked(false);
    e.cbOpacityClick();
    EXPECT_EQ(e.BrushColor, gs::clWhite);
    EXPECT_FALSE(e.Image8->isHidden());
}

// The screen eyedropper of the brush colour, and Space through the keyboard cursor.
TEST_F(EditorToolsTest, EyedropperAndKeyboardCursor) {
    TIconEditor& e = edit(columnPicture(false), 1);
    screenColor = gs::RGB(0, 0, 200);
    press(e.Image8, {5, 5});
    drag(e.Image8, {-300, 40});  // anywhere on the screen
    release(e.Image8, {-300, 40});
    EXPECT_EQ(e.BrushColor, gs::RGB(0, 0, 200));
    EXPECT_EQ(e.Shape44->Bitmap().pixel(0, 0), gs::RGB(0, 0, 200));
    screenColor.reset();  // a screen that cannot be read changes nothing
    press(e.Image8, {5, 5});
    drag(e.Image8, {5, 5});
    release(e.Image8, {5, 5});
    EXPECT_EQ(e.BrushColor, gs::RGB(0, 0, 200));

    e.show();
    QApplication::processEvents();
    e.SBFill1Click();
    pointer = e.Image7->mapToGlobal(QPoint(12, 3));
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(e.IVfocus, &right);
    EXPECT_EQ(pointer, e.Image7->mapToGlobal(QPoint(13, 3)));
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(e.IVfocus, &space);
    EXPECT_EQ(e.WorkColor.pixel(13, 3), gs::RGB(0, 0, 200));
    EXPECT_EQ(e.WorkColor.pixel(0, 3), gs::clWhite) << "only right of the column";
    e.hide();
}

// The transparency page: the eyedropper with the pointer released anywhere, the
// magnifier, and the region brush with its outline.
TEST_F(EditorToolsTest, TransparencyPageTools) {
    gs::Bitmap picture(16, 16, gs::PixelFormat::pf24bit);
    picture.fill(gs::RGB(0, 200, 0));
    for (int y = 6; y < 10; ++y)
        for (int x = 6; x < 10; ++x) picture.setPixel(x, y, gs::RGB(200, 0, 0));
    TIconEditor& e = open(picture);
    e.BitBtn1Click();
    ASSERT_EQ(e.ActivePage(), e.TabSheet2);
    e.CheckBox1->setChecked(true);
    e.CheckBox1Click();
    EXPECT_EQ(e.WorkMask.scanLine(0)[0], 255) << "the top-left colour at once";
    EXPECT_EQ(pointer, e.Image2->mapToGlobal(QPoint(0, 0)));

    pointer = {};
    e.Label9Click();  // "Suck color"
    EXPECT_EQ(pointer, e.Image2->mapToGlobal(QPoint(0, 0)));

    screenColor = gs::RGB(200, 0, 0);
    press(e.Image2, {7, 7});
    drag(e.Image2, {7, 7});
    EXPECT_EQ(e.Label9->palette().color(QPalette::WindowText), QColor(200, 0, 0));
    EXPECT_EQ(e.Image4->Bitmap().pixel(64, 64), gs::RGB(200, 0, 0)) << "the magnifier";
    EXPECT_EQ(e.Image4->Bitmap().pixel(67, 10), gs::RGB(255, 55, 255)) << "its inverted cross";
    release(e.Image2, {400, -20});  // released outside: still picked
    EXPECT_EQ(e.TransColor, gs::RGB(200, 0, 0));
    EXPECT_EQ(e.WorkMask.scanLine(7)[7], 255);
    EXPECT_EQ(e.WorkMask.scanLine(0)[0], 0);

    // The 16 x 16 icon sits at (120, 120) of the 256 x 256 result view.
    e.SBTransRemoveClick();
    EXPECT_EQ(pointer, e.Image3->mapToGlobal(QPoint(128, 128)));
    e.TBTransSize->setValue(0);  // single pixels
    click(e.Image3, {127, 127});
    EXPECT_EQ(e.WorkMask.scanLine(7)[7], 0) << "kept opaque";
    EXPECT_EQ(e.WorkMask.scanLine(7)[8], 255);
    e.SBTransAddClick();
    click(e.Image3, {127, 127});
    EXPECT_EQ(e.WorkMask.scanLine(7)[7], 255) << "tested again";

    // The outline follows the pointer and leaves nothing behind.
    e.TBTransSize->setValue(2);
    const gs::Bitmap before = e.Image3->Bitmap();
    hover(e.Image3, {60, 60});
    EXPECT_NE(e.Image3->Bitmap(), before);
    hover(e.Image3, {200, 60});
    EXPECT_EQ(e.Image3->Bitmap().pixel(60, 60), before.pixel(60, 60));
    EXPECT_NE(e.Image3->Bitmap().pixel(200, 60), before.pixel(200, 60));

    // Painting with the button held: every position the pointer passes gets a block.
    e.SBTransRemoveClick();
    e.TBTransSize->setValue(0);
    press(e.Image3, {126, 126});
    for (int x = 127; x <= 129; ++x) drag(e.Image3, {x, 126});
    release(e.Image3, {129, 126});
    for (int x = 6; x <= 9; ++x) EXPECT_EQ(e.WorkMask.scanLine(6)[x], 0) << "kept opaque while dragging, x " << x;
    EXPECT_EQ(e.WorkMask.scanLine(7)[6], 255) << "the row below stays tested";

    // A later visit keeps the page's settings; the region starts over.
    e.TrackBar5->setValue(3);
    e.BitBtn4Click();  // "<< Prev"
    ASSERT_EQ(e.ActivePage(), e.TabSheet1);
    e.BitBtn1Click();
    ASSERT_EQ(e.ActivePage(), e.TabSheet2);
    EXPECT_TRUE(e.CheckBox1->isChecked());
    EXPECT_EQ(e.TransColor, gs::RGB(200, 0, 0));
    EXPECT_EQ(e.TrackBar5->value(), 3);
    EXPECT_EQ(e.TBTransSize->value(), 0);
    EXPECT_TRUE(e.SBTransRemove->isChecked());
    EXPECT_EQ(e.WorkMask.scanLine(6)[6], 255) << "the kept blocks are gone";
}

// The WCAG contrast of two colours, 1 (equal) to 21 (black on white).
static double contrast(const QColor& a, const QColor& b) {
    const auto lum = [](const QColor& c) {
        const auto ch = [](int v) {
            const double x = v / 255.0;
            return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * ch(c.red()) + 0.7152 * ch(c.green()) + 0.0722 * ch(c.blue());
    };
    const double la = lum(a), lb = lum(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// "Suck color" is written in the colour under the eyedropper, and reads whatever that
// colour is: where it would vanish into the page, the caption stands on a backdrop.
TEST_F(EditorToolsTest, SuckColorReadsInEveryColour) {
    gs::Bitmap picture(16, 16, gs::PixelFormat::pf24bit);
    picture.fill(gs::RGB(0, 200, 0));
    TIconEditor& e = open(picture);
    e.BitBtn1Click();
    e.CheckBox1->setChecked(true);
    e.CheckBox1Click();
    const QColor page = e.GroupBox1->palette().color(QPalette::Window);
    const QColor colours[] = {Qt::white, page, QColor(255, 255, 0), QColor(128, 128, 128), Qt::black,
                              QColor(0, 0, 128), QColor(0, 200, 0)};
    for (const QColor& c : colours) {
        SCOPED_TRACE(c.name().toStdString());
        screenColor = gs::RGB(c.red(), c.green(), c.blue());
        hover(e.Image2, {3, 3});
        const QPalette pal = e.Label9->palette();
        EXPECT_EQ(pal.color(QPalette::WindowText), c) << "the caption takes the colour";
        const QColor ground = e.Label9->autoFillBackground() ? pal.color(QPalette::Window) : page;
        EXPECT_GE(contrast(c, ground), 4.5);
        // A backdrop only where it is needed, and no wider than the caption.
        EXPECT_EQ(e.Label9->autoFillBackground(), contrast(c, page) < 4.5);
        EXPECT_LE(e.Label9->width(), e.Label9->fontMetrics().horizontalAdvance(e.Label9->text()) + 8);
    }
}


// The alpha adjustment tool: opening, the eyedroppers and the target list, the
// tolerance, the region brush, Cancel, OK with Undo, and the page buttons.
TEST_F(EditorToolsTest, AlphaTool) {
    {
        TIconEditor& e = edit(columnPicture(false), 4);
        e.BitBtn8Click();
        EXPECT_EQ(vt::shownMessages(), std::vector<std::string>{"Only 32 bit icon supports this feature!"});
        EXPECT_FALSE(e.alphaToolOpen());
    }
    gs::Bitmap picture = columnPicture(true);
    picture.setPixel(2, 2, gs::RGB(191, 191, 191));
    TIconEditor& e = edit(picture, 4);
    const gs::Bitmap opened = e.WorkColor;
    e.BitBtn8Click();
    ASSERT_TRUE(e.alphaToolOpen());
    EXPECT_TRUE(e.BitBtn8->isHidden());
    EXPECT_TRUE(e.BtnUndo->isHidden());
    EXPECT_EQ(e.CBColor->count(), 255);
    EXPECT_EQ(e.CBColor->currentText(), "8355711");
    EXPECT_EQ(e.Label14->text(), "Alpha=5");
    EXPECT_EQ(e.WorkColor.pixelQuad(2, 2).reserved, 127);
    EXPECT_EQ(e.WorkColor.pixelQuad(0, 0).reserved, 0) << "white over white";
    EXPECT_EQ(e.WorkColor.pixelQuad(8, 0).reserved, 255) << "black is left alone";

    screenColor = gs::clWhite;
    press(e.Image13, {3, 3});
    drag(e.Image13, {-50, -50});
    release(e.Image13, {-50, -50});
    screenColor = gs::RGB(191, 191, 191);
    press(e.Image14, {3, 3});
    drag(e.Image14, {300, 300});
    release(e.Image14, {300, 300});
    EXPECT_EQ(e.AlphaBackground, gs::clWhite);
    EXPECT_EQ(e.AlphaShadow, gs::RGB(191, 191, 191));
    ASSERT_GE(e.CBColor->count(), 2);
    EXPECT_EQ(e.CBColor->itemText(0), "0");
    EXPECT_EQ(e.CBColor->itemText(1), "263172");
    EXPECT_EQ(e.WorkColor.pixelQuad(2, 2).reserved, 64);

    e.TrackBar4->setValue(40);
    EXPECT_EQ(e.Label14->text(), "Alpha=40");

    e.SBAlphaClearClick();  // "Blend": out of the region
    e.TBAlphaPenSize->setValue(0);
    click(e.Image7, at(2, 2));
    EXPECT_EQ(e.WorkColor.pixelQuad(2, 2).reserved, 255);
    EXPECT_EQ(e.WorkColor.pixelQuad(0, 0).reserved, 0);

    e.BitBtn10Click();  // Cancel
    EXPECT_FALSE(e.alphaToolOpen());
    EXPECT_FALSE(e.BitBtn8->isHidden());
    EXPECT_EQ(e.WorkColor, opened);

    e.BitBtn8Click();
    e.BitBtn9Click();  // OK keeps the adjustment...
    EXPECT_EQ(e.WorkColor.pixelQuad(2, 2).reserved, 127);
    e.MyUndo->trigger();  // ...and one Undo takes it all back
    EXPECT_EQ(e.WorkColor, opened);

    e.BitBtn8Click();
    e.BitBtn7Click();  // "<< Prev" cancels first
    EXPECT_FALSE(e.alphaToolOpen());
    EXPECT_EQ(e.WorkColor, opened);
    e.BitBtn1Click();
    ASSERT_EQ(e.ActivePage(), e.TabSheet4);
    e.BitBtn8Click();
    e.BitBtn6Click();  // "Next >>" accepts first
    EXPECT_FALSE(e.alphaToolOpen());
    EXPECT_EQ(e.ActivePage(), e.TabSheet3);
}

// The block-shape lists draw their items: a black square for "0", a circle for "1".
TEST_F(EditorToolsTest, ShapeListsDrawTheirItems) {
    TIconEditor& e = open(columnPicture(false));
    for (QComboBox* list : {e.CBTransShape, e.CBAlphaShape}) {
        ASSERT_EQ(list->count(), 2);
        for (int i = 0; i < 2; ++i) {
            QImage item(40, 12, QImage::Format_RGB32);
            item.fill(Qt::gray);
            QPainter p(&item);
            QStyleOptionViewItem option;
            option.rect = item.rect();
            option.state = i == 1 ? QStyle::State_Selected : QStyle::State_None;
            option.palette.setColor(QPalette::Base, Qt::white);
            list->itemDelegate()->paint(&p, option, list->model()->index(i, 0));
            p.end();
            EXPECT_EQ(item.pixelColor(5, 5), QColor(Qt::black)) << i;
            EXPECT_EQ(item.pixelColor(20, 5), QColor(Qt::white)) << i;
            EXPECT_EQ(item.pixelColor(1, 1), i == 0 ? QColor(Qt::black) : QColor(Qt::white)) << "square or circle";
            EXPECT_EQ(item.pixelColor(30, 0), i == 1 ? QColor(Qt::red) : QColor(Qt::white)) << "the frame";
        }
    }
}

// Where only the desktop reads the screen (Wayland), an eyedropper released where
// nothing could be read asks the desktop's colour picker; over the program's own
// windows, and wherever the screen is read directly, the picker is never asked.
TEST_F(EditorToolsTest, EyedroppersAskTheDesktopPickerWhereNothingIsRead) {
    int asked = 0;
    capture::PortalColor answer{capture::PortalOutcome::Done, gs::RGB(12, 34, 56)};
    const auto useAccess = [&](gs::capture::ScreenAccess access) {
        return capture::testing::setPortalHooks({access, {}, [&] {
                                                     ++asked;
                                                     return answer;
                                                 }});
    };
    const capture::testing::PortalHooks old = useAccess(gs::capture::ScreenAccess::Portal);

    TIconEditor& e = edit(columnPicture(true), 1);
    const auto pickBrush = [&] {
        press(e.Image8, {5, 5});
        drag(e.Image8, {-300, 40});
        release(e.Image8, {-300, 40});
    };
    screenColor = gs::RGB(0, 0, 200);  // read over the program's windows
    pickBrush();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(e.BrushColor, gs::RGB(0, 0, 200));
    screenColor.reset();
    pickBrush();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(e.BrushColor, gs::RGB(12, 34, 56));
    EXPECT_EQ(e.Shape44->Bitmap().pixel(0, 0), gs::RGB(12, 34, 56));
    EXPECT_TRUE(e.CBSolidC->isChecked());
    answer = {capture::PortalOutcome::Cancelled, 0};
    pickBrush();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(e.BrushColor, gs::RGB(12, 34, 56)) << "a cancelled pick changes nothing";

    // The alpha tool's two eyedroppers.
    e.BitBtn8Click();
    ASSERT_TRUE(e.alphaToolOpen());
    answer = {capture::PortalOutcome::Done, gs::RGB(250, 250, 250)};
    press(e.Image13, {3, 3});
    release(e.Image13, {-50, -50});
    EXPECT_EQ(e.AlphaBackground, gs::RGB(250, 250, 250));
    answer = {capture::PortalOutcome::Done, gs::RGB(100, 100, 100)};
    press(e.Image14, {3, 3});
    release(e.Image14, {300, 300});
    EXPECT_EQ(e.AlphaShadow, gs::RGB(100, 100, 100));
    EXPECT_EQ(asked, 4);
    e.BitBtn10Click();  // Cancel

    // The transparency page's eyedropper.
    gs::Bitmap picture(16, 16, gs::PixelFormat::pf24bit);
    picture.fill(gs::RGB(0, 200, 0));
    picture.setPixel(3, 3, gs::RGB(1, 2, 3));
    TIconEditor& t = open(picture);
    t.BitBtn1Click();
    ASSERT_EQ(t.ActivePage(), t.TabSheet2);
    t.CheckBox1->setChecked(true);
    t.CheckBox1Click();
    answer = {capture::PortalOutcome::Done, gs::RGB(1, 2, 3)};
    press(t.Image2, {7, 7});
    release(t.Image2, {400, -20});
    EXPECT_EQ(asked, 5);
    EXPECT_EQ(t.TransColor, gs::RGB(1, 2, 3));
    EXPECT_EQ(t.WorkMask.scanLine(3)[3], 255);
    EXPECT_EQ(t.WorkMask.scanLine(0)[0], 0);

    // On X11 the screen is read directly: nothing read is nothing picked.
    useAccess(gs::capture::ScreenAccess::Direct);
    press(t.Image2, {7, 7});
    release(t.Image2, {400, -20});
    EXPECT_EQ(asked, 5);
    EXPECT_EQ(t.TransColor, gs::RGB(1, 2, 3));
    capture::testing::setPortalHooks(old);
}
