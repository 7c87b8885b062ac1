// The icon list drawn from thumbnails: a long list shows and answers clicks on every
// row, the thumbnails come from the splitting's bytes and are kept, the first screen
// is made at once and the rest while idle, and the columns follow the scroll box's
// client width, scroll bar and window width included.
#include <QElapsedTimer>
#include <QScrollBar>
#include <QStyle>

#include "gui/vcl/keys.h"
#include "gui_test_support.h"
#include "iconlist_test_support.h"

namespace iconlisttest {
namespace {

using vcl::TMouseButton;

constexpr gs::TColor kSplitFrame = 81056;

// Runs the idle work until every thumbnail is made (or a generous time has passed).
void finishThumbnails(iconlist::TListIcons& list) {
    QElapsedTimer clock;
    clock.start();
    while (list.thumbnailsReady() < static_cast<int>(list.IconFiles.size()) && clock.elapsed() < 20000)
        QApplication::processEvents();
}

// What the scroll box shows now, painted by the window itself.
QImage shown(iconlist::TListIcons& list) { return list.ScrollBox1->viewport()->grab().toImage(); }

TEST_F(IconListTest, LongListShowsAndSelectsEveryRow) {
    std::vector<Img> images;
    for (int i = 0; i < 1000; ++i) images.push_back({16, 16, i == 999 ? 0x00FF00u : 0x0000FFu});
    fill(writeIcon("many.ico", images));
    ASSERT_EQ(count(), 1000);
    showWithClient(300, 300);  // two columns: 500 rows, 64000 pixels
    list->refresh();
    ASSERT_EQ(iconlist::ColCount, 2);
    EXPECT_EQ(list->Image1->height(), 64000);

    // The last icon, far past 32768 pixels, is drawn and answers a click.
    const gs::CellOrigin last = gs::listCellOrigin(999, 2);
    EXPECT_EQ(px(last.x, last.y + 50), kSplitFrame);
    EXPECT_EQ(px(last.x + 64, last.y + 56), colorOf(0x00FF00));
    list->Image1MouseDown(TMouseButton::mbLeft, 0, last.x + 10, last.y + 10);
    EXPECT_EQ(list->SelIndex, 999);
    EXPECT_EQ(iconlist::SelFrame, gs::listSelectionFrame(last.x, last.y));

    // Scrolled to the end, the view shows it as painted.
    uint16_t down = vcl::VK_DOWN;
    list->Edit1KeyDown(down, 0);
    QApplication::processEvents();
    QScrollBar* bar = list->ScrollBox1->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
    const QImage view = shown(*list);
    const QPoint cell = list->Image1->mapTo(list->ScrollBox1->viewport(), QPoint(last.x, last.y));
    ASSERT_GE(cell.y(), 0);
    EXPECT_EQ(view.pixelColor(cell + QPoint(64, 56)), QColor(0, 255, 0)) << "the last thumbnail on screen";
    EXPECT_EQ(view.pixelColor(cell + QPoint(0, 50)), QColor(160, 60, 1)) << "its frame";
    EXPECT_EQ(view.pixelColor(cell + QPoint(4, 50)), QColor(0, 0, 0)) << "its selection frame";
}

TEST_F(IconListTest, ThumbnailsComeFromTheSplitBytesAndAreKept) {
    const std::string source = writeIcon("two.ico", {{32, 32, 0xFF0000}, {32, 32, 0x0000FF}});
    list->IconFiles.clear();
    list->InfoLines.clear();
    EXPECT_TRUE(gs::SplitIconFile(source, work(), list->IconFiles, list->InfoLines, list->thumbnailSource()));
    ASSERT_EQ(count(), 2);
    // The files are never read back: gone from disk, their thumbnails still show.
    for (const std::string& f : list->IconFiles) fs::remove(f);
    showWithClient(600, 400);
    list->refresh();
    EXPECT_EQ(px(64, 64), colorOf(0xFF0000));
    EXPECT_EQ(px(128 + 64, 64), colorOf(0x0000FF));

    // Moved entries keep their thumbnails; an entry that comes back after leaving the
    // list is made anew from its file.
    list = std::make_unique<iconlist::TListIcons>();
    list->WorkFolder = (work() / "").string();
    fillWith(3);
    showWithClient(600, 400);
    list->refresh();
    const gs::TColor first = px(64, 64);
    testsupport::writeFile(list->IconFiles[0], iconfix::makeIconFile({iconfix::plainDib(32, 32, 32, 0xFFFFFF00u)}));
    list->MoveToLastExecute();  // the selection (0) moves to the end
    EXPECT_EQ(px(256 + 64, 64), first) << "kept while listed, though its file changed";
    const std::string file = list->IconFiles[2];
    const std::string line = list->InfoLines[2];
    list->IconFiles.pop_back();
    list->InfoLines.pop_back();
    list->refresh();
    list->IconFiles.push_back(file);
    list->InfoLines.push_back(line);
    list->refresh();
    EXPECT_EQ(px(256 + 64, 64), colorOf(0xFFFF00));
    list->Modified = false;
}

TEST_F(IconListTest, FirstScreenAtOnceTheRestWhileIdle) {
    showWithClient(600, 400);  // shown empty, so that no thumbnail is made yet
    fillWith(40);
    list->BitBtn6Click();
    ASSERT_EQ(iconlist::ColCount, 4);
    // Four rows meet the 400-pixel view: sixteen thumbnails are there at once.
    EXPECT_EQ(list->thumbnailsReady(), 16);
    EXPECT_EQ(list->ProgressBar1->maximum(), 40);
    EXPECT_EQ(list->ProgressBar1->value(), 16);
    finishThumbnails(*list);
    EXPECT_EQ(list->thumbnailsReady(), 40);
    EXPECT_EQ(list->ProgressBar1->value(), 40) << "full once the last is in";
}

// On display the window shows its first screen at once, without waiting for the timer
// its first sizing started, and the progress bar follows the rest to its end.
TEST_F(IconListTest, FirstScreenOnDisplayWithoutWaiting) {
    fillWith(40);
    list->show();
    QApplication::processEvents();
    EXPECT_FALSE(list->ResizeTimer->Enabled()) << "no second relayout waits";
    const QSize view = list->ScrollBox1->viewport()->size();
    const auto firstScreen = gs::listPositionsIn({0, 0, view.width(), view.height()}, iconlist::ColCount, 40);
    ASSERT_GE(firstScreen.size(), 8u);
    EXPECT_GT(list->thumbnailsReady(), firstScreen.back()) << "every cell in view has its thumbnail";
    const QImage screen = shown(*list);
    const QPoint cell = list->Image1->mapTo(list->ScrollBox1->viewport(), QPoint(0, 0));
    EXPECT_EQ(screen.pixelColor(cell + QPoint(64, 64)), QColor(0x10, 0x20, 0x30)) << "the first thumbnail on screen";
    EXPECT_TRUE(list->StatusBar1->currentMessage().startsWith("(1/40)")) << "the first icon selected";
    finishThumbnails(*list);
    EXPECT_EQ(list->ProgressBar1->value(), list->ProgressBar1->maximum());
}

TEST_F(IconListTest, ColumnsFollowTheClientWidthLessAVisibleScrollBar) {
    const int bar = list->ScrollBox1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list->ScrollBox1);
    ASSERT_GT(bar, 1);
    const int width = 24 + 3 * 128 + bar - 1;  // three columns, but two once the bar shows
    fillWith(3);
    showWithClient(width, 400);
    list->refresh();
    EXPECT_EQ(iconlist::ColCount, 3) << "one row: no scroll bar";

    fillWith(20);
    list->refresh();
    QApplication::processEvents();
    EXPECT_EQ(iconlist::ColCount, 2) << "the vertical bar narrows the client area";
    EXPECT_TRUE(list->ScrollBox1->verticalScrollBar()->isVisible());
    EXPECT_FALSE(list->ScrollBox1->horizontalScrollBar()->isVisible());
    EXPECT_EQ(list->Image1->width(), list->ScrollBox1->viewport()->width() - 24);
    list->refresh();
    EXPECT_EQ(iconlist::ColCount, 2) << "a second refresh agrees";
}

TEST_F(IconListTest, WindowNarrowsToTwoAndThreeColumns) {
    fillWith(6);
    list->show();
    QApplication::processEvents();
    for (const int columns : {2, 3, 4}) {
        // The narrowest window, then one wide enough for one column more.
        const int w = columns == 2 ? list->minimumWidth() : list->minimumWidth() + (columns - 2) * 128;
        list->resize(w, 440);
        QApplication::processEvents();
        list->refresh();
        EXPECT_EQ(iconlist::ColCount, columns) << "window width " << w;
        // "Fresh", "OK" and "Cancel" stay clear of the group and inside the panel.
        for (QWidget* b : {static_cast<QWidget*>(list->BitBtn6), static_cast<QWidget*>(list->BitBtn7),
                           static_cast<QWidget*>(list->BitBtn3)}) {
            EXPECT_FALSE(b->geometry().intersects(list->GroupBox1->geometry())) << w;
            EXPECT_TRUE(list->Panel1->rect().contains(b->geometry())) << w;
        }
    }
}

}  // namespace
}  // namespace iconlisttest
