// Every caption of every window fits its control with the font the control uses, in
// each state that shows it: the main window, each page of the editor wizard with its
// tools, the GIF frame picker, the capture window and the icon list. The test program
// runs twice, once as it is and once at 150 % (QT_SCALE_FACTOR=1.5, which must be set
// before the application exists).
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QThread>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

#include <set>

#include "commands_test_support.h"
#include "core/editor/mask.h"
#include "core/gdi/bitmap_file.h"
#include "gui/app/page_window.h"
#include "gui/capture/select_area.h"
#include "gui/check/check_window.h"
#include "gui/gifpicker/gif_loader.h"
#include "gui/iconset/icon_set_window.h"
#include "gui/vcl/screen.h"
#include "support/gif_writer.h"
#include "text_fit.h"

namespace commandstest {
namespace {

std::string listed(const std::vector<std::string>& cut) {
    std::string s;
    for (const std::string& c : cut) s += "\n  " + c;
    return s;
}

// Shows `w` (offscreen), lets it lay itself out, and names what is cut off.
std::vector<std::string> cutOffShown(QWidget* w, const std::set<const QWidget*>& drawnLists = {}) {
    w->show();
    QApplication::processEvents();
    return guitest::captionsCutOff(w, drawnLists);
}

#define EXPECT_ALL_FIT(state, cut)                                   \
    do {                                                             \
        const std::vector<std::string> c_ = (cut);                   \
        EXPECT_TRUE(c_.empty()) << (state) << ":" << listed(c_);     \
    } while (0)

class TextFitTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        hooks_.setCursorPos = [](QPoint) {};
        old_ = vcl::testing::setScreenHooks(hooks_);
    }
    void TearDown() override {
        vcl::testing::setScreenHooks(old_);
        CommandsTest::TearDown();
    }

    std::unique_ptr<editor::TIconEditor> wizardOn(const gs::Bitmap& picture) {
        const std::string path = at("eitemp.bmp");
        EXPECT_TRUE(gs::saveBitmapFile(picture, path));
        auto w = std::make_unique<editor::TIconEditor>(window.get());
        w->SourcePath = path;
        w->setActivePage(w->TabSheet1);
        w->InitImagesClick();
        return w;
    }
    static std::set<const QWidget*> drawnLists(const editor::TIconEditor& w) {
        return {w.CBColor, w.CBTransShape, w.CBAlphaShape};
    }

    vcl::testing::ScreenHooks hooks_, old_;
};

TEST_F(TextFitTest, MainWindow) {
    // The scale asked for is the one the windows are drawn at.
    const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
    EXPECT_DOUBLE_EQ(window->devicePixelRatioF(), scale.isEmpty() ? 1.0 : scale.toDouble());
    EXPECT_ALL_FIT("at start", cutOffShown(window.get()));
    gs::Bitmap color(256, 256, gs::PixelFormat::pf32bit), mask(256, 256, gs::PixelFormat::pf8bit);
    window->IconColor = color;
    window->IconMask = mask;
    window->IconPixelFormat = gs::PixelFormat::pf32bit;
    window->ShowPreview();
    window->SetBMPbackgroundcolor1Click();
    EXPECT_ALL_FIT("a 256-pixel icon, the colour box open", cutOffShown(window.get()));

    // The page window of Help where no program opens web pages.
    app::testing::setPageLauncher([](const QUrl&) { return false; });
    window->suiButton5Click();
    app::testing::setPageLauncher({});
    ASSERT_NE(window->pageWindow(), nullptr);
    EXPECT_ALL_FIT("the help page", cutOffShown(window->pageWindow()));
}

// The colour depth list's items are spaced as columns: their parts line up.
TEST_F(TextFitTest, DepthListColumnsLineUp) {
    gs::Bitmap picture(16, 16, gs::PixelFormat::pf24bit);
    auto w = wizardOn(picture);
    const QFontMetrics fm(w->ComboBox2->font());
    const auto column = [&](const QString& item, QChar mark) { return fm.horizontalAdvance(item.left(item.indexOf(mark))); };
    const QString first = w->ComboBox2->itemText(0);
    for (int i = 1; i < w->ComboBox2->count(); ++i) {
        const QString item = w->ComboBox2->itemText(i);
        SCOPED_TRACE(item.toStdString());
        EXPECT_EQ(column(item, QLatin1Char('(')), column(first, QLatin1Char('(')));
        EXPECT_EQ(column(item, QLatin1Char(')')), column(first, QLatin1Char(')')));
    }
}

TEST_F(TextFitTest, EditorWizardPagesAndTools) {
    // An opaque picture: the size, transparency, editing and depth pages.
    gs::Bitmap opaque(48, 32, gs::PixelFormat::pf24bit);
    opaque.fill(gs::RGB(250, 250, 250));
    auto w = wizardOn(opaque);
    EXPECT_ALL_FIT("size page", cutOffShown(w.get(), drawnLists(*w)));
    w->BitBtn1Click();
    w->CheckBox1->setChecked(true);
    w->CheckBox1Click();
    EXPECT_ALL_FIT("transparency page", cutOffShown(w.get(), drawnLists(*w)));
    w->SBTransRemoveClick();
    EXPECT_ALL_FIT("transparency page, Remove Trans", cutOffShown(w.get(), drawnLists(*w)));
    w->BitBtn2Click();
    w->SBFill1Click();
    EXPECT_ALL_FIT("editing page, Fill", cutOffShown(w.get(), drawnLists(*w)));
    w->SBPenClick();
    EXPECT_ALL_FIT("editing page, Draw", cutOffShown(w.get(), drawnLists(*w)));
    w->BitBtn6Click();
    w->ComboBox2->setCurrentIndex(0);
    w->cbPalette->setChecked(true);
    w->cbPaletteClick();
    EXPECT_ALL_FIT("depth page, palette", cutOffShown(w.get(), drawnLists(*w)));
    w->hide();

    // A picture with alpha: "Automatic icon identification", the alpha tool, and the
    // depth page's opacity controls.
    gs::Bitmap soft(32, 32, gs::PixelFormat::pf32bit);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) soft.setPixelQuad(x, y, {10, 30, 200, static_cast<uint8_t>(x < 16 ? 255 : 0)});
    auto a = wizardOn(soft);
    EXPECT_ALL_FIT("size page of a picture with alpha", cutOffShown(a.get(), drawnLists(*a)));
    a->BitBtn1Click();
    EXPECT_ALL_FIT("editing page of a picture with alpha", cutOffShown(a.get(), drawnLists(*a)));
    a->BitBtn8Click();
    a->TrackBar4->setValue(255);
    a->SBAlphaSetClick();
    EXPECT_ALL_FIT("alpha tool", cutOffShown(a.get(), drawnLists(*a)));
    a->BitBtn6Click();
    a->ComboBox2->setCurrentIndex(3);
    EXPECT_ALL_FIT("depth page, 16 bits of a picture with alpha", cutOffShown(a.get(), drawnLists(*a)));
}

TEST_F(TextFitTest, GifFramePicker) {
    giffix::Gif g;
    g.width = g.height = 16;
    for (int i = 0; i < 256; ++i) g.palette.push_back(static_cast<uint32_t>(i) * 0x010101u);
    for (int i = 0; i < 1200; ++i) g.frames.push_back(giffix::solidFrame(16, 16, static_cast<uint8_t>(i % 256)));
    const std::string path = at("many.gif");
    testsupport::writeFile(path, giffix::encode(g));
    gifpicker::TGifLoader p(window.get());
    p.GifFileName = path;
    p.Limits.maxFrames = 1000;
    p.LoadGifImageClick();
    EXPECT_ALL_FIT("loaded", cutOffShown(&p));
    p.Image1MouseUp(vcl::TMouseButton::mbLeft, 0, 1, 16 * 999 + 2);
    EXPECT_ALL_FIT("the last frame selected", cutOffShown(&p));
}

TEST_F(TextFitTest, IconSetWindow) {
    const auto write = [&](const std::string& name, const std::string& text) {
        testsupport::writeFile(at(name), std::vector<uint8_t>(text.begin(), text.end()));
        return at(name);
    };
    iconset::TIconSetWindow w(window.get(), window->WorkFolder);
    EXPECT_ALL_FIT("empty", cutOffShown(&w));
    ASSERT_TRUE(w.addPicture(write("logo.svg",
                                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
                                   "<circle cx=\"32\" cy=\"32\" r=\"30\" fill=\"#36c\"/></svg>")));
    w.SizeSet->setCurrentIndex(iconset::kWindowsFull);
    w.SizeSetChange();
    w.waitUntilIdle();
    ASSERT_EQ(w.Images.size(), 14u);
    gs::Bitmap hand(16, 16, gs::PixelFormat::pf24bit);
    ASSERT_TRUE(gs::saveBitmapFile(hand, at("a hand-drawn sixteen by sixteen.bmp")));
    ASSERT_TRUE(w.replaceSize(16, at("a hand-drawn sixteen by sixteen.bmp")));
    w.waitUntilIdle();
    EXPECT_ALL_FIT("14 sizes, one by hand", cutOffShown(&w));
    vcl::testing::answerFileDialog(at("site"));
    w.SaveFaviconClick();
    w.waitUntilIdle();
    EXPECT_ALL_FIT("the favicon folder written", cutOffShown(&w));
    // A picture that cannot be drawn, alone in the set: its failure in the status bar.
    w.removePicture(0);
    ASSERT_TRUE(w.addPicture(write("broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><g")));
    w.waitUntilIdle();
    EXPECT_ALL_FIT("a picture that cannot be drawn", cutOffShown(&w));
}

TEST_F(TextFitTest, CaptureWindow) {
    capture::TForm2 f(window.get());
    f.TrackBar1->setValue(256);
    f.TrackBar2->setValue(256);
    EXPECT_ALL_FIT("256 x 256", cutOffShown(&f));
    f.CheckBox2->setChecked(false);
    f.TrackBar2->setValue(128);
    EXPECT_ALL_FIT("256 x 128", cutOffShown(&f));
}

// The open dialog in its detailed view, on a folder of pictures: sizes, types and
// dates whole beside the names, the places whole, every filter whole.
TEST_F(TextFitTest, OpenDialogColumns) {
    const fs::path folder = dir() / "pictures";
    fs::create_directory(folder);
    testsupport::writeFile((folder / "photo.jpeg").string(), std::vector<uint8_t>(48 * 1024, 0xFF));
    testsupport::writeFile((folder / "shadow.png").string(), std::vector<uint8_t>(47 * 1024 + 300, 0x89));
    testsupport::writeFile((folder / "tiny.ico").string(), std::vector<uint8_t>(290, 0));
    window->OpenPictureDialog1->InitialDir = folder.string();
    QFileDialog dlg;
    window->OpenPictureDialog1->prepare(dlg);
    dlg.setViewMode(QFileDialog::Detail);
    dlg.show();
    auto* tree = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(tree, nullptr);
    // The folder is read in the background: wait until its entries show their sizes.
    const auto loaded = [&] {
        const QModelIndex root = tree->rootIndex();
        if (tree->model()->rowCount(root) < 3) return false;
        for (int r = 0; r < 3; ++r)
            if (tree->model()->index(r, 1, root).data().toString().isEmpty()) return false;
        return true;
    };
    QElapsedTimer clock;
    clock.start();
    while (!loaded() && clock.elapsed() < 10000) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    ASSERT_TRUE(loaded());
    QApplication::processEvents();
    // The folder's path above the list shortens a long path, as paths are; it is left out.
    const QWidget* path = dlg.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
    EXPECT_ALL_FIT("open dialog", guitest::captionsCutOff(&dlg, {path}));
}

TEST_F(TextFitTest, CheckWindow) {
    const auto file = iconfix::makeIconFile(
        {iconfix::plainDib(16, 16, 32, 0xFFFF0000u), iconfix::plainDib(48, 48, 32, 0x00336699u)});
    check::TCheckIcon w(window.get(), "two.ico as one icon file", "two-fixed.ico", file);
    EXPECT_ALL_FIT("findings", cutOffShown(&w));
    w.Pages->setCurrentWidget(w.SizeTable);
    w.AddSizesBox->setCurrentIndex(1);
    w.StatusLine->setFullText(QStringLiteral("Saved two-fixed.ico with 3 findings mended."));
    EXPECT_ALL_FIT("Windows sizes, a copy saved", cutOffShown(&w));
}

TEST_F(TextFitTest, IconList) {
    iconlist::TListIcons list(window.get(), window->WorkFolder);
    EXPECT_TRUE(list.FillFrom(writeIcon("three.ico", {{256, 0x336699}, {48, 0x993366}, {16, 0x669933}})));
    EXPECT_ALL_FIT("three icons", cutOffShown(&list));
    // An image whose alpha is 0 everywhere: its findings in the line over the status bar.
    testsupport::writeFile(at("zero.ico"), iconfix::makeIconFile({iconfix::plainDib(32, 32, 32, 0x00336699u)}));
    EXPECT_TRUE(list.FillFrom(at("zero.ico")));
    list.refresh();
    EXPECT_FALSE(list.FindingLine->fullText().isEmpty());
    EXPECT_ALL_FIT("an image with findings", cutOffShown(&list));
}

}  // namespace
}  // namespace commandstest
