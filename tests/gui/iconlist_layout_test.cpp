// The icon list window: thumbnail layout, selection by mouse and keyboard, drag
// reordering, action enabling, deferred relayout, the caller protocol and the files
// deleted when the window is freed.
#include <QKeyEvent>
#include <QScrollBar>

#include "gui/vcl/keys.h"
#include "gui_test_support.h"
#include "iconlist_test_support.h"

namespace iconlisttest {
namespace {

namespace vt = vcl::testing;
using vcl::TMouseButton;

// Frame colour the window paints around cells whose info line carries no batch letter, as px()
// reports it; the probes compare it exactly.
constexpr gs::TColor kSplitFrame = 81056;  // " " x 2533
constexpr gs::TColor kWhite = gs::clWhite;

// Text is drawn in black (grey where smoothed); frames and thumbnails here are coloured.
bool anyTextPixel(iconlist::TListIcons& list, const gs::TRect& r) {
    // drawArea renders just the rectangle r, so the loops below scan only that part of the
    // picture.
    const gs::Bitmap bmp = list.drawArea(r);
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x) {
            const gs::TColor c = bmp.pixel(x, y);
            // A pixel counts as text when its three channels are equal and below 160. White (255
            // each) fails the bound and coloured frames or thumbnails fail the equality, so a pure
            // red thumbnail never counts.
            if (gs::GetRValue(c) == gs::GetGValue(c) && gs::GetGValue(c) == gs::GetBValue(c) && gs::GetRValue(c) < 160)
                return true;
        }
    // An empty rectangle gives a 0 x 0 bitmap, whose loops never run, so it also yields false.
    return false;
}

TEST_F(IconListTest, WindowAndControls) {
    EXPECT_EQ(list->windowTitle(), "Extract Icons");
    EXPECT_EQ(list->size(), QSize(599, 440));
    EXPECT_EQ(list->minimumWidth(), 392) << "room for the group and the three buttons stacked";
    EXPECT_EQ(list->Panel1->height(), 100);
    EXPECT_EQ(list->GroupBox1->title(), "Resort Icons");
    // The progress bar is high enough to read, under the group's buttons.
    EXPECT_GE(list->ProgressBar1->height(), 8);
    // rect() is in the group box's own coordinates and geometry() in its parent's, so this holds
    // only while the progress bar is a child of GroupBox1.
    EXPECT_TRUE(list->GroupBox1->rect().contains(list->ProgressBar1->geometry()));
    for (QWidget* b : {list->addButton, list->saveAllButton})
        EXPECT_FALSE(b->geometry().intersects(list->ProgressBar1->geometry())) << b->objectName().toStdString();
    // A right edge below zero puts the whole edit box left of its parent, where it can hold the
    // focus without being seen.
    EXPECT_LT(list->Edit1->geometry().right(), 0) << "the focus keeper lies off-screen";
    EXPECT_EQ(list->OpenDialog1->Filter, "Icon|*.ico;*.exe;*.dll;*.ocx;*.scr|*.*|*.*");
    EXPECT_EQ(list->SaveDialog1->Filter, "Icon|*.ico");
    EXPECT_FALSE(list->ResizeTimer->Enabled());
    EXPECT_EQ(list->ResizeTimer->Interval(), 700);
    // A fresh window starts at index 0 even with no icons; EmptyListHasNoSelection shows that a
    // key press then drops it to -1.
    EXPECT_EQ(list->SelIndex, 0);
    EXPECT_FALSE(list->Modified);
    QStringList captions;
    const std::vector<QAbstractButton*> buttons{list->firstButton, list->prevButton, list->nextButton,
                                                list->lastButton,  list->addButton,  list->saveAllButton,
                                                list->BitBtn6,     list->BitBtn7,    list->BitBtn3};
    for (QAbstractButton* b : buttons)
        captions << b->text();
    EXPECT_EQ(captions.join('|'), "First|Prev|Next|Last|Add Icon|Save all in one|Fresh|OK|Cancel");
    QStringList items;
    // Separators are written as "-" so the joined string also checks where the menu is split.
    for (QAction* a : list->PopupMenu1->actions()) items << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(items.join('|'), "Save selected icon|Save all as one icon file|Save all icons|-|Delete selected icon|Add icon|-|"
                                  "Check all as one icon file");
}

TEST_F(IconListTest, LayoutOfThumbnailsFramesAndCaptions) {
    fill(writeIcon("three.ico", {{256, 256, 0xFF0000}, {128, 64, 0x00FF00}, {48, 48, 0x0000FF}}));
    ASSERT_EQ(count(), 3);
    // The entry is inserted at index 1, so red stays at 0 and green and blue shift to cells 2 and
    // 3. The info line is inserted at the same index to keep both lists the same length.
    list->IconFiles.insert(list->IconFiles.begin() + 1, at("missing.ico"));  // cannot be loaded
    list->InfoLines.insert(list->InfoLines.begin() + 1, "A 9# gone");
    showWithClient(600, 400);
    list->BitBtn6Click();

    // A 576-pixel picture holds four 128-pixel cells (512) but not five (640).
    EXPECT_EQ(iconlist::ColCount, 4);
    EXPECT_EQ(list->Image1->size(), QSize(576, 376)) << "the picture's size";
    // The maximum counts all four entries, the unloadable one included.
    EXPECT_EQ(list->ProgressBar1->maximum(), 4);
    EXPECT_EQ(list->ProgressBar1->value(), 4) << "full: every cell is done";
    EXPECT_EQ(iconlist::SelFrame, gs::kNoSelectionFrame) << "the relayout draws no selection";

    struct Probe { int x, y; gs::TColor color; const char* what; };
    // Cells are 128 wide. A thumbnail fits a 118-pixel square at offset 5 and is centred. Cell 2
    // at x 256: 128 x 64 scales to 118 x 59, so y = 5 + (118 - 59) / 2 = 34 and it ends at 34 + 58
    // = 92. Cell 3 at x 384: 48 x 48 stays 48, so x = 384 + 5 + 35 = 424 and it ends at 471.
    const Probe probes[] = {
        // Cell 0: 256 x 256 red drawn 118 x 118 at (5, 5); frame from 0 to 126.
        {0, 50, kSplitFrame, "left frame"},      {126, 50, kSplitFrame, "right frame"},
        {127, 50, kWhite, "right edge excluded"}, {50, 0, kSplitFrame, "top frame"},
        {4, 50, kWhite, "left of thumbnail"},    {5, 5, colorOf(0xFF0000), "thumbnail corner"},
        {122, 60, colorOf(0xFF0000), "thumbnail right"}, {123, 60, kWhite, "right of thumbnail"},
        // Cell 1 cannot be loaded: white, no frame.
        {128, 50, kWhite, "unloaded cell"},      {190, 64, kWhite, "unloaded cell"},
        // Cell 2: 128 x 64 green at 118 x 59, from (261, 34).
        {256, 50, kSplitFrame, "frame 2"},       {261, 34, colorOf(0x00FF00), "thumbnail 2"},
        {378, 92, colorOf(0x00FF00), "thumbnail 2 end"}, {261, 33, kWhite, "above"}, {379, 60, kWhite, "right"},
        // Cell 3: 48 x 48 blue at its own size, 40 pixels in.
        {424, 40, colorOf(0x0000FF), "thumbnail 3"}, {471, 87, colorOf(0x0000FF), "thumbnail 3 end"},
        {423, 40, kWhite, "left"},               {472, 60, kWhite, "right"},
        // Below the row: white.
        {50, 200, kWhite, "below"},
    };
    // px draws a 1 x 1 area, so each probe renders only its own pixel.
    for (const Probe& p : probes) EXPECT_EQ(px(p.x, p.y), p.color) << p.what << " at " << p.x << "," << p.y;

    // The caption stands in a white box at the bottom of the cell, over the thumbnail.
    EXPECT_TRUE(anyTextPixel(*list, {0, 100, 127, 122})) << "caption text drawn";
    // This rectangle is the caption band of cell 1, the entry whose file is missing.
    EXPECT_FALSE(anyTextPixel(*list, {128, 100, 255, 122})) << "no caption for an unloaded cell";

    // A new window keeps the column count of the last layout until its first refresh.
    iconlist::TListIcons other;
    // ColCount lives outside any window, so constructing one leaves it as the last layout set it;
    // the fixture's SetUp puts it back to 2 for each test.
    EXPECT_EQ(iconlist::ColCount, 4);
}

TEST_F(IconListTest, FrameColourPerBatchAndGrowingPicture) {
    fillWith(5);
    // The leading letter marks entry 1 as part of an added batch, which changes only that cell's
    // frame colour.
    list->InfoLines[1] = "A" + list->InfoLines[1];
    // Only one 128-pixel cell fits the 176 pixels left of 200, yet the layout uses two columns.
    // That makes the picture 259 wide, wider than the view.
    showWithClient(200, 300);  // too narrow for two cells
    list->BitBtn6Click();
    EXPECT_EQ(iconlist::ColCount, 2);
    EXPECT_EQ(list->Image1->width(), 259);
    // Five icons in two columns need three rows: 3 x 128 = 384.
    EXPECT_EQ(list->Image1->height(), 384) << "three rows of two";
    EXPECT_EQ(px(128, 50), 164645) << "an added batch's frame";
    EXPECT_EQ(px(0, 50), kSplitFrame);
    EXPECT_EQ(px(0, 256 + 50), kSplitFrame) << "third row";
    // Cell 5, at (128, 256), has no icon and stays white.
    EXPECT_EQ(px(128 + 50, 256 + 50), kWhite) << "the empty cell of the last row";
    // The scroll box updates its scroll ranges only once pending events are handled.
    QApplication::processEvents();
    EXPECT_GT(list->ScrollBox1->horizontalScrollBar()->maximum(), 0) << "the picture scrolls sideways";
}

TEST_F(IconListTest, ClickSelectsFramesAndStartsDrag) {
    fillWith(5);
    showWithClient(600, 400);
    list->BitBtn6Click();  // four columns

    struct Click { int x, y; int sel; bool drag; };
    // The index is row times 4 plus column. (300, 140) is cell 6, past the five icons, so it picks
    // the last icon (4) without a drag; (10, 300) is cell 8 and does the same.
    const Click clicks[] = {
        {130, 20, 1, true},    // cell 1
        {10, 140, 4, true},    // second row, first cell
        {300, 140, 4, false},  // an empty cell of the last row: the last icon, no drag
        {10, 300, 4, false},   // below the last icon
        {0, 0, 0, true},
    };
    for (const Click& c : clicks) {
        // The cursor is reset before each click so one click's drag cursor cannot satisfy the next
        // check.
        vcl::setScreenCursor(vcl::TCursor::crDefault);
        list->Image1MouseDown(TMouseButton::mbLeft, 0, c.x, c.y);
        EXPECT_EQ(list->SelIndex, c.sel) << c.x << "," << c.y;
        EXPECT_EQ(vcl::screenCursor() == vcl::TCursor::crDrag, c.drag) << c.x << "," << c.y;
    }
    // The status shows the selection one-based, so index 0 reads "(1/5)".
    EXPECT_EQ(list->StatusBar1->currentMessage().toStdString(),
              "(1/5)    " + list->InfoLines[0] + "     Right click to save the icon.");

    // The frame inverts the pixels 4 pixels inside the cell; choosing another cell restores them.
    list->Image1MouseDown(TMouseButton::mbRight, 0, 130, 20);
    // Cell 1 has its origin at (128, 0). The frame runs 4 pixels in, from 132 to 128 + 123 = 251
    // and from 4 to 123, and inverts white to black.
    EXPECT_EQ(iconlist::SelFrame, (gs::TRect{132, 4, 251, 123}));
    EXPECT_EQ(px(132, 20), gs::clBlack);
    // x = 4 lies on cell 0's frame from the last loop click, which the new frame's drawing
    // restored.
    EXPECT_EQ(px(4, 20), kWhite) << "the earlier frame is erased";
    list->Image1MouseDown(TMouseButton::mbLeft, 0, 260, 20);
    EXPECT_EQ(px(132, 20), kWhite);
    EXPECT_EQ(px(260, 20), gs::clBlack);
}

TEST_F(IconListTest, EmptyListHasNoSelection) {
    showWithClient(600, 400);
    list->StatusBar1->showMessage("before");
    uint16_t key = vcl::VK_F5;
    // With no icons any key sets the selection to -1 instead of moving it.
    list->Edit1KeyDown(key, 0);
    EXPECT_EQ(list->SelIndex, -1);
    list->Image1MouseDown(TMouseButton::mbLeft, 0, 10, 10);
    EXPECT_EQ(list->SelIndex, -1);
    EXPECT_EQ(list->StatusBar1->currentMessage(), "before");
    EXPECT_EQ(iconlist::SelFrame, gs::kNoSelectionFrame);
}

TEST_F(IconListTest, KeysMoveInReadingOrderAndScroll) {
    fillWith(8);
    // 300 - 24 leaves 276 pixels, room for two columns; 8 icons make four rows, 512 pixels against
    // a 200-pixel view.
    showWithClient(300, 200);  // two columns, four rows: the view scrolls
    list->refresh();
    QApplication::processEvents();
    ASSERT_GT(list->ScrollBox1->verticalScrollBar()->maximum(), 256);

    list->SelIndex = 3;
    uint16_t down = vcl::VK_DOWN;
    // Down adds one to the index, so 3 goes to 4 rather than to 3 + ColCount.
    list->Edit1KeyDown(down, 0);
    EXPECT_EQ(list->SelIndex, 4) << "the next position, not the cell below";
    // Index 4 with two columns is row 2 at y = 256, and the view scrolls to put that row at its
    // top.
    EXPECT_EQ(list->ScrollBox1->verticalScrollBar()->value(), 256);
    EXPECT_EQ(vcl::screenCursor(), vcl::TCursor::crDefault);
    EXPECT_EQ(iconlist::SelFrame, (gs::TRect{4, 260, 123, 379}));

    // Any key scrolls the selected cell back into the top-left of the view.
    list->ScrollBox1->verticalScrollBar()->setValue(0);
    uint16_t other = 'Q';
    // A key with no movement of its own still scrolls the selection back into view.
    list->Edit1KeyDown(other, 0);
    EXPECT_EQ(list->SelIndex, 4);
    EXPECT_EQ(list->ScrollBox1->verticalScrollBar()->value(), 256);

    // The keys reach the handler through the focused edit box.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(list->Edit1, &up);
    EXPECT_EQ(list->SelIndex, 3);
    QKeyEvent end(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    // PageDown each time would pass the end, and the index stays at 7, the last icon.
    for (int i = 0; i < 6; ++i) QApplication::sendEvent(list->Edit1, &end);
    EXPECT_EQ(list->SelIndex, 7) << "held at the last icon";
}

// The Delete key does what "Delete selected icon" does: the file goes, the selection
// passes to the position after, and the list counts as changed.
TEST_F(IconListTest, DeleteKeyDeletesTheSelectedIcon) {
    fillWith(5);
    const gs::StringList names = list->IconFiles;
    showWithClient(600, 400);
    list->refresh();
    list->Image1MouseDown(TMouseButton::mbLeft, 0, 128 + 10, 10);  // the icon at position 1
    // Press and release on the same cell select it without moving anything.
    list->Image1MouseUp(TMouseButton::mbLeft, 0, 128 + 10, 10);
    ASSERT_EQ(list->SelIndex, 1);
    ASSERT_TRUE(list->Edit1->hasFocus() || !QApplication::focusWidget()) << "the focus keeper takes the keys";

    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(list->Edit1, &del);
    EXPECT_EQ(list->IconFiles, (gs::StringList{names[0], names[2], names[3], names[4]}));
    EXPECT_EQ(list->InfoLines.size(), 4u);
    EXPECT_FALSE(fs::exists(names[1]));
    // After the delete the list is {0, 2, 3, 4}, and index 2 now holds what was names[3].
    EXPECT_EQ(list->SelIndex, 2) << "the icon that was at position 3, as the menu's Delete leaves it";
    // Index 2 in four columns has its cell origin at (256, 0).
    EXPECT_EQ(iconlist::SelFrame, gs::listSelectionFrame(256, 0));
    EXPECT_TRUE(list->StatusBar1->currentMessage().startsWith("(3/4)"));
    EXPECT_TRUE(list->Modified);

    // Six presses against four icons: once the list is empty the remaining presses find nothing to
    // delete.
    for (int i = 0; i < 6; ++i) QApplication::sendEvent(list->Edit1, &del);
    EXPECT_TRUE(list->IconFiles.empty());
    // The menu's item names the key.
    const QList<QAction*> items = list->PopupMenu1->actions();
    const auto item = std::find_if(items.begin(), items.end(), [](QAction* a) { return a->text() == "Delete selected icon"; });
    ASSERT_NE(item, items.end());
    EXPECT_EQ((*item)->shortcut(), QKeySequence(QKeySequence::Delete));
    EXPECT_EQ(list->SelIndex, -1);
    // Every split file in the working folder went with its entry.
    EXPECT_TRUE(fs::is_empty(work()));
    list->Modified = false;
}

TEST_F(IconListTest, DragReorders) {
    fillWith(5);
    const gs::StringList files = list->IconFiles;
    showWithClient(600, 400);
    list->refresh();

    list->Image1MouseDown(TMouseButton::mbLeft, 0, 10, 10);  // icon 0
    // x = 300 falls in cell 2. Icon 0 is taken out and put in at 2, giving {1, 2, 0, 3, 4}.
    list->Image1MouseUp(TMouseButton::mbLeft, 0, 300, 10);   // over cell 2
    EXPECT_EQ(list->IconFiles, (gs::StringList{files[1], files[2], files[0], files[3], files[4]}));
    // Info lines move with their files, so the moved entry keeps its " 0#" prefix.
    EXPECT_EQ(list->InfoLines[2].substr(0, 3), " 0#");
    EXPECT_EQ(list->SelIndex, 2);
    EXPECT_TRUE(list->Modified);
    EXPECT_EQ(vcl::screenCursor(), vcl::TCursor::crDefault);

    // Released below the last icon: to the end of the list.
    list->Image1MouseDown(TMouseButton::mbLeft, 0, 10, 10);
    // y = 350 is in row 2, below every icon. The icon at index 0 (files[1]) goes to the end: {2,
    // 0, 3, 4, 1}.
    list->Image1MouseUp(TMouseButton::mbLeft, 0, 10, 350);
    EXPECT_EQ(list->IconFiles.back(), files[1]);
    EXPECT_EQ(list->SelIndex, 4);

    // A release without a press on an icon moves nothing.
    list->Modified = false;
    const gs::StringList before = list->IconFiles;
    // As in the click test, a press below the icons starts no drag, so the later release has
    // nothing to move.
    list->Image1MouseDown(TMouseButton::mbLeft, 0, 10, 300);  // below the icons: no drag
    list->Image1MouseUp(TMouseButton::mbLeft, 0, 10, 10);
    EXPECT_EQ(list->IconFiles, before);
    EXPECT_FALSE(list->Modified);

    // The same through real mouse events on the picture.
    guitest::sendMouse(list->Image1, QEvent::MouseButtonPress, QPoint(140, 10));
    guitest::sendMouse(list->Image1, QEvent::MouseButtonRelease, QPoint(10, 10));
    EXPECT_EQ(list->IconFiles[0], before[1]);
    EXPECT_EQ(list->SelIndex, 0);
}

TEST_F(IconListTest, MoveActionsEnabledByPosition) {
    struct Case { int count, sel; bool back, forward; };
    const Case cases[] = {{5, 0, false, true}, {5, 2, true, true}, {5, 4, true, false},
                          {1, 0, false, false}, {0, -1, false, false}, {5, -1, false, true}};
    for (const Case& c : cases) {
        // The placeholder entries are never loaded; the update reads only the list sizes and
        // SelIndex.
        list->IconFiles.assign(static_cast<size_t>(c.count), "x");
        list->InfoLines.assign(static_cast<size_t>(c.count), " x");
        list->SelIndex = c.sel;
        list->ActionList1Update();
        SCOPED_TRACE(std::to_string(c.count) + " icons, selected " + std::to_string(c.sel));
        EXPECT_EQ(list->MoveToFirst->isEnabled(), c.back);
        EXPECT_EQ(list->MoveToPrevious->isEnabled(), c.back);
        EXPECT_EQ(list->prevButton->isEnabled(), c.back);
        EXPECT_EQ(list->MoveToNext->isEnabled(), c.forward);
        EXPECT_EQ(list->MoveToLast->isEnabled(), c.forward);
        EXPECT_EQ(list->lastButton->isEnabled(), c.forward);
        // These actions stay enabled in every case, the empty list included.
        for (QAction* a : {list->AddIcon, list->SaveAll, list->SaveIcons, list->SaveSelectedIcon, list->DeleteSelectedIcon})
            EXPECT_TRUE(a->isEnabled());
    }
    // Cleared so the freed window has no "x" entries to delete.
    list->IconFiles.clear();
    list->InfoLines.clear();
}

TEST_F(IconListTest, ResizeDefersOneRelayout) {
    fillWith(3);
    showWithClient(600, 400);
    ASSERT_EQ(iconlist::ColCount, 4);
    list->SelIndex = 1;
    // The timer is switched off first, so only the resize can have switched it on.
    list->ResizeTimer->setEnabled(false);
    // The picture drops from 576 to 276 pixels, room for two columns.
    list->resize(list->width() - 300, list->height());
    EXPECT_TRUE(list->ResizeTimer->Enabled());
    EXPECT_EQ(iconlist::ColCount, 4) << "nothing laid out before the timer fires";
    list->ResizeTimerTimer();
    EXPECT_FALSE(list->ResizeTimer->Enabled());
    EXPECT_EQ(iconlist::ColCount, 2);
    EXPECT_EQ(list->SelIndex, 1);
    // Index 1 is still in row 0, column 1 with two columns, so its frame is the same as with four.
    EXPECT_EQ(iconlist::SelFrame, (gs::TRect{132, 4, 251, 123})) << "the refresh reselects";
}

TEST_F(IconListTest, CallerProtocolPicksAnIcon) {
    fill(writeIcon("three.ico", {{16, 16, 0x112233}, {32, 32, 0x445566}, {48, 48, 0x778899}}));
    // Info lines read " index# width x height x bits", one per image in file order.
    ASSERT_EQ(list->InfoLines, (gs::StringList{" 0# 16x16x32bits", " 1# 32x32x32bits", " 2# 48x48x32bits"}));
    {
        vcl::ScopedModalDriver driver([](vcl::TForm& f) {
            auto& l = static_cast<iconlist::TListIcons&>(f);
            l.refresh();
            // x = 140 lies in cell 1, the 32 x 32 image.
            l.Image1MouseDown(TMouseButton::mbLeft, 0, 140, 10);
            // A double click with a selection ends the modal run with OK.
            l.Image1DblClick();
        });
        EXPECT_EQ(list->ShowModal(), vcl::mrOk);
    }
    EXPECT_EQ(list->SelIndex, 1);
    // Every queued answer was used up by the run.
    EXPECT_TRUE(vt::pendingAnswers() == 0);
    for (const auto& s : vt::shown()) EXPECT_NE(s.kind, vt::ShownKind::MessageBox) << "no save prompt";

    // Cancel, and a double click without a selection, give Cancel.
    {
        vcl::ScopedModalDriver driver([](vcl::TForm& f) {
            auto& l = static_cast<iconlist::TListIcons&>(f);
            l.SelIndex = -1;
            // A double click with no selection (-1) ends the run with Cancel.
            l.Image1DblClick();
        });
        EXPECT_EQ(list->ShowModal(), vcl::mrCancel);
    }
    {
        // BitBtn3 is the Cancel button.
        vcl::ScopedModalDriver driver([](vcl::TForm& f) { static_cast<iconlist::TListIcons&>(f).BitBtn3->click(); });
        EXPECT_EQ(list->ShowModal(), vcl::mrCancel);
    }
}

TEST_F(IconListTest, FreeingDeletesListedFiles) {
    fillWith(3);
    const gs::StringList files = list->IconFiles;
    const std::string kept = at("kept.ico");
    testsupport::writeFile(kept, {1, 2, 3});
    // A listed path with no file behind it is passed over when the window is freed.
    list->IconFiles.push_back(at("never-there.ico"));  // skipped silently
    list->InfoLines.push_back(" x");
    // Freeing the window deletes each listed file.
    list.reset();
    for (const std::string& f : files) EXPECT_FALSE(fs::exists(f)) << f;
    // kept.ico sits outside the working folder and is not listed, so it survives.
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_TRUE(fs::is_empty(work()));
}

}  // namespace
}  // namespace iconlisttest
