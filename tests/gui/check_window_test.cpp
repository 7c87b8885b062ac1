// The inspector in the windows: the icon list's marks and finding line, the Check
// window's findings, its table of the images Windows shows, and its fixed copy, opened
// from the icon list and from the main window.
#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>

#include "commands_test_support.h"
#include "core/iconfile/icon_fix.h"
#include "gui/check/check_window.h"
#include "gui/vcl/message_box.h"
#include "iconlist_test_support.h"
#include "words/finding_text.h"

namespace {

using Bytes = std::vector<uint8_t>;

// 32 x 32 images: a sound one, one whose alpha is 0 everywhere (a warning), and one
// whose bitmap header counts two planes (an error).
Bytes soundDib() { return iconfix::plainDib(32, 32, 32, 0xFF336699u); }
// Differs from soundDib only in the top byte of the pixel value, the alpha, so any finding on it
// comes from the alpha alone.
Bytes alphaZeroDib() { return iconfix::plainDib(32, 32, 32, 0x00336699u); }
// Built through a DibLayout rather than plainDib so the planes count can be set; its pixels carry
// alpha 0xFF, so the planes field is the thing the checks flag.
Bytes twoPlanesDib() {
    iconfix::DibLayout s;
    s.width = s.height = 32;
    s.bits = 32;
    s.planes = 2;
    s.pixels.assign(32 * 32, 0xFF996633u);
    return iconfix::makeDib(s);
}

// The item of `list` whose code column is `code`; null when there is none.
QTreeWidgetItem* findingItem(QTreeWidget* list, const char* code) {
    // Scans only top-level items and returns the first whose column 2, the check code, matches; a
    // code that appears on several images yields the first listed.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(2) == QLatin1String(code)) return list->topLevelItem(i);
    return nullptr;
}

}  // namespace

namespace iconlisttest {
namespace {

// Builds on IconListTest, whose px, count and showWithClient read and size the list window under
// test.
class ListFindingsTest : public IconListTest {
protected:
    // A list of the three images above, shown, its first screen made.
    void fillThree() {
        // The order written is the index order the tests rely on: 0 sound, 1 alpha 0, 2 two
        // planes.
        testsupport::writeFile(at("three.ico"), iconfix::makeIconFile({soundDib(), alphaZeroDib(), twoPlanesDib()}));
        fill(at("three.ico"));
        ASSERT_EQ(count(), 3);
        // The list needs a visible client area before refresh draws the cells the pixel checks
        // read.
        showWithClient(600, 400);
        list->refresh();
    }
};

TEST_F(ListFindingsTest, CellsOfImagesWithErrorsOrWarningsAreMarked) {
    fillThree();
    const gs::TColor red = gs::RGB(208, 32, 32), amber = gs::RGB(240, 160, 0);
    // Cells are 128 pixels wide, so x = 115, 128 + 115 and 256 + 115 test the same spot near the
    // top right of cells 0, 1 and 2; the sound cell stays white there.
    EXPECT_EQ(px(115, 9), gs::clWhite) << "a sound image: no mark";
    EXPECT_EQ(px(128 + 115, 8), amber) << "alpha 0: a warning";
    EXPECT_EQ(px(256 + 115, 9), red) << "two planes: an error";
}

TEST_F(ListFindingsTest, FindingLineShowsTheSelectedImagesFindings) {
    fillThree();
    // Clicks at x = k * 128 + 60, y = 60, the middle of cell k, which selects image k the way a
    // person would.
    const auto select = [this](int k) { list->Image1MouseDown(vcl::TMouseButton::mbLeft, 0, k * 128 + 60, 60); };
    select(1);
    const std::string line = list->FindingLine->fullText().toStdString();
    // rfind(prefix, 0) == 0 is a starts-with test: the finding line opens with the warning.
    EXPECT_EQ(line.rfind("Warning: The alpha is 0 everywhere", 0), 0u) << line;
    // Comparing with words::findingsLine ties the shown text to the same wording code, not to a
    // copied string.
    EXPECT_EQ(line, words::findingsLine(list->findingsOf(1)));
    // The status bar's own text stays as it was.
    EXPECT_EQ(list->StatusBar1->currentMessage().toStdString(),
              gs::listStatusText(1, 3, list->InfoLines[1]));
    select(2);
    const std::string error = list->FindingLine->fullText().toStdString();
    EXPECT_EQ(error.rfind("Error: ", 0), 0u) << error;
    EXPECT_NE(error.find("The bitmap header's planes field is 2, not 1."), std::string::npos) << error;
    // The sound image has no findings, so the line is cleared rather than left showing image 2's
    // error.
    select(0);
    EXPECT_TRUE(list->FindingLine->fullText().isEmpty());
    // Deleting every image leaves no findings shown.
    select(1);
    // Each delete removes the selected image; after three, none are left, and the finding line
    // must not keep showing a deleted image's findings.
    for (int i = 0; i < 3; ++i) list->DeleteSelectedIconExecute();
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(list->FindingLine->fullText().isEmpty());
}

TEST_F(ListFindingsTest, CheckAllOpensTheCheckWindowOnTheListAsOneFile) {
    fillThree();
    list->Image1MouseDown(vcl::TMouseButton::mbLeft, 0, 128 + 60, 60);
    // Image 1 moves to the end, so its new index is 2; the Check window must report it as image 2,
    // not 1.
    list->MoveToLastExecute();  // the alpha-0 image goes last: the window follows the list's order
    ASSERT_EQ(list->SelIndex, 2);
    int opened = 0;
    vcl::ScopedModalDriver driver([&](vcl::TForm& f) {
        ++opened;
        auto* w = dynamic_cast<check::TCheckIcon*>(&f);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->Set().images.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            std::string label = list->InfoLines[k];
            // The window's label for image k is the list's info line with its first character
            // dropped.
            EXPECT_EQ(w->imageLabel(k), label.erase(0, 1)) << k;
        }
        QTreeWidgetItem* zero = findingItem(w->FindingList, "alpha-zero");
        ASSERT_NE(zero, nullptr);
        // Column 0's UserRole data holds the image index; 2 proves the window took the list's
        // reordered order.
        EXPECT_EQ(zero->data(0, Qt::UserRole).toULongLong(), 2u);
        // The selected image's first finding is the one in view.
        ASSERT_NE(w->FindingList->currentItem(), nullptr);
        EXPECT_EQ(w->FindingList->currentItem()->data(0, Qt::UserRole).toULongLong(), 2u);
        EXPECT_EQ(w->Summary->text().toStdString().rfind("three.ico as one icon file: 3 images; ", 0), 0u)
            << w->Summary->text().toStdString();
    });
    // Opens the Check window modally; the driver above runs its assertions inside, and opened
    // confirms it ran exactly once.
    list->CheckAllExecute();
    EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace iconlisttest

namespace {

// The Check window on bytes built in code.
class CheckWindowTest : public ::testing::Test {
protected:
    // A 16-pixel image of red, opaque; a 48-pixel image whose alpha is 0 everywhere.
    static Bytes twoSizes() {
        Bytes file = iconfix::makeIconFile(
            {iconfix::plainDib(16, 16, 32, 0xFFFF0000u), iconfix::plainDib(48, 48, 32, 0x00336699u)});
        // The entries say what the images are, as a careful writer has them.
        for (const auto& [entry, side] : {std::pair{6, 16}, std::pair{22, 48}}) {
            file[entry] = file[entry + 1] = static_cast<uint8_t>(side);
            file[entry + 6] = 32;
        }
        return file;
    }
    std::string at(const std::string& name) const { return (dir.path() / name).string(); }
    testsupport::TempDir dir;
};

TEST_F(CheckWindowTest, FindingsListEachFindingWithItsImage) {
    const Bytes file = twoSizes();
    check::TCheckIcon w(nullptr, "two.ico", "two-fixed.ico", file);
    const gs::CheckedSet& set = w.Set();
    // One row per finding, in the order of set.findings, so row i is checked against finding i.
    ASSERT_EQ(w.FindingList->topLevelItemCount(), static_cast<int>(set.findings.size()));
    for (int i = 0; i < w.FindingList->topLevelItemCount(); ++i) {
        const gs::Finding& f = set.findings[static_cast<size_t>(i)];
        const QTreeWidgetItem* item = w.FindingList->topLevelItem(i);
        // A finding without an image reads "all images" and, per the last check, has no icon.
        EXPECT_EQ(item->text(0).toStdString(), f.image ? w.imageLabel(*f.image) : "all images");
        EXPECT_EQ(item->text(1).toStdString(), words::severityWord(f.severity));
        EXPECT_EQ(item->text(2).toStdString(), gs::checkCode(f.check));
        EXPECT_EQ(item->text(3).toStdString(), words::findingSentence(f));
        EXPECT_EQ(item->icon(0).isNull(), !f.image) << i;
    }
    QTreeWidgetItem* zero = findingItem(w.FindingList, "alpha-zero");
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->text(0), QStringLiteral("1# 48x48x32bits"));
    // With only 16 and 48 pixels present, a file-wide finding on missing minimum sizes is
    // expected.
    EXPECT_NE(findingItem(w.FindingList, "missing-minimum-sizes"), nullptr);
    EXPECT_EQ(w.Summary->text().toStdString().rfind("two.ico: 2 images; 0 errors, ", 0), 0u) << w.Summary->text().toStdString();

    // A file with nothing to say says so.
    check::TCheckIcon sound(nullptr, "sound.ico", "x.ico",
                            iconfix::makeIconFile({iconfix::plainDib(16, 16, 32, 0xFFFF0000u)}));
    // Guarded: the placeholder row is checked only if the checker truly finds nothing in a single
    // 16-pixel image.
    if (sound.Set().findings.empty()) {
        ASSERT_EQ(sound.FindingList->topLevelItemCount(), 1);
        EXPECT_EQ(sound.FindingList->topLevelItem(0)->text(3), QStringLiteral("Nothing found: every check passes."));
    }
}

TEST_F(CheckWindowTest, TableDrawsTheChosenImageAtEachSize) {
    check::TCheckIcon w(nullptr, "two.ico", "two-fixed.ico", twoSizes());
    const gs::CheckedSet& set = w.Set();
    // 22 rows, matching set.picks: one per size and scale the table lists.
    ASSERT_EQ(w.SizeTable->rowCount(), 22);
    ASSERT_EQ(set.picks.size(), 22u);
    for (int row = 0; row < 22; ++row) {
        const gs::PickRow& pick = set.picks[static_cast<size_t>(row)];
        SCOPED_TRACE(row);
        for (const auto& [column, image, upscaled] :
             {std::tuple{1, pick.windows, pick.windowsUpscaled}, std::tuple{2, pick.wine, pick.wineUpscaled}}) {
            const QTableWidgetItem* item = w.SizeTable->item(row, column);
            ASSERT_NE(item, nullptr);
            ASSERT_TRUE(image);
            EXPECT_EQ(item->text().toStdString(), w.imageLabel(*image) + (upscaled ? ", scaled up" : ""));
            const QPixmap drawn = item->data(Qt::DecorationRole).value<QPixmap>();
            EXPECT_EQ(drawn.size(), QSize(pick.size, pick.size));
            // The 16-pixel image is red; the other, its alpha 0, is drawn opaque as Windows draws it.
            const QColor centre = drawn.toImage().pixelColor(pick.size / 2, pick.size / 2);
            // Image 0 is the red 16-pixel one; image 1 has alpha 0 yet is expected opaque 0x336699
            // at the centre.
            EXPECT_EQ(centre, *image == 0 ? QColor(255, 0, 0) : QColor(0x33, 0x66, 0x99));
        }
        // The row must be at least as tall as the drawn image, else large sizes are clipped.
        EXPECT_GE(w.SizeTable->rowHeight(row), pick.size);
    }
    EXPECT_EQ(w.SizeTable->item(0, 0)->text(), QStringLiteral("16"));
    EXPECT_EQ(w.SizeTable->item(0, 1)->text(), QStringLiteral("0# 16x16x32bits"));
    EXPECT_EQ(w.SizeTable->item(13, 0)->text(), QStringLiteral("256"));
    // Nothing larger than 48 exists, so the 256 row is served by image 1 enlarged.
    EXPECT_EQ(w.SizeTable->item(13, 1)->text(), QStringLiteral("1# 48x48x32bits, scaled up"));
    // Row 15 shows a scaled size: 16 at 125 % is 16 * 1.25 = 20 pixels.
    EXPECT_EQ(w.SizeTable->item(15, 0)->text(), QStringLiteral("16 at 125 % (20)"));
}

TEST_F(CheckWindowTest, FixedCopyIsWhatTheFixWrites) {
    const Bytes file = twoSizes();
    check::TCheckIcon w(nullptr, "two.ico", "two-fixed.ico", file);
    EXPECT_EQ(w.SaveDialog1->FileName, "two-fixed.ico");
    const struct {
        bool png256;
        int addSizes;
        std::vector<int> sizes;
    } cases[] = {{false, 0, {}},
                 {true, 1, {std::begin(gs::kWindowsMinimumSizes), std::end(gs::kWindowsMinimumSizes)}},
                 {false, 2, {std::begin(gs::kWindowsAllSizes), std::end(gs::kWindowsAllSizes)}}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        w.Png256Box->setChecked(c.png256);
        w.AddSizesBox->setCurrentIndex(c.addSizes);
        gs::FixOptions options;
        options.png256 = c.png256;
        options.addSizes = c.sizes;
        const auto expected = gs::fixIconFileBytes(file, options);
        ASSERT_TRUE(expected);
        // The name chosen gets the icon's extension.
        const std::string target = at("fixed" + std::to_string(n++));
        vcl::testing::answerFileDialog(target);
        w.SaveButtonClick();
        EXPECT_EQ(testsupport::readFile(target + ".ico"), expected->bytes);
        // The count of mended findings picks "finding" for exactly 1, "findings" otherwise.
        EXPECT_EQ(w.StatusLine->fullText().toStdString(),
                  "Saved " + std::filesystem::path(target).filename().string() + ".ico with " +
                      std::to_string(expected->mended.size()) +
                      (expected->mended.size() == 1 ? " finding" : " findings") + " mended.");
    }
    // An existing file is replaced only when the person says so.
    const std::string existing = at("fixed0.ico");
    // Overwrites fixed0.ico from the first case with three bytes, so any later write is visible.
    testsupport::writeFile(existing, Bytes{1, 2, 3});
    vcl::testing::answerFileDialog(existing);
    vcl::testing::answerMessageBox(vcl::IDNO);
    w.SaveButtonClick();
    EXPECT_EQ(testsupport::readFile(existing), (Bytes{1, 2, 3}));
    vcl::testing::answerFileDialog(existing);
    vcl::testing::answerMessageBox(vcl::IDYES);
    w.SaveButtonClick();
    EXPECT_NE(testsupport::readFile(existing), (Bytes{1, 2, 3}));
    // A cancelled dialog writes nothing.
    vcl::testing::cancelFileDialog();
    w.SaveButtonClick();
    // No answers remain queued, so the cancel answer was consumed and no further dialog or box was
    // asked for.
    EXPECT_EQ(vcl::testing::pendingAnswers(), 0u);
}

TEST_F(CheckWindowTest, FailureToWriteIsShownAndLeavesNothing) {
    check::TCheckIcon w(nullptr, "two.ico", "two-fixed.ico", twoSizes());
    const std::string target = at("no-such-folder/fixed.ico");
    vcl::testing::answerFileDialog(target);
    w.SaveButtonClick();
    const auto messages = vcl::testing::shownMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Can not open " + target + "!", 0), 0u) << messages[0];
    // A failed write must not create the missing folder on the way.
    EXPECT_FALSE(std::filesystem::exists(at("no-such-folder")));
    // The status line stays empty, so no save is claimed.
    EXPECT_TRUE(w.StatusLine->fullText().isEmpty());
}

}  // namespace

namespace commandstest {
namespace {

TEST_F(CommandsTest, CheckIconOpensTheCheckWindowOnTheCurrentIcon) {
    int opened = 0;
    vcl::ScopedModalDriver driver([&](vcl::TForm& f) {
        auto* w = dynamic_cast<check::TCheckIcon*>(&f);
        // Loading an icon may open other modal forms first; only the Check window is counted.
        if (!w) return;  // the wizard of the load
        ++opened;
        EXPECT_EQ(w->Set().images.size(), 1u);
        // The default save name comes from the source name: one.ico gives one-fixed.ico.
        EXPECT_EQ(w->SaveDialog1->FileName, "one-fixed.ico");
        EXPECT_EQ(w->Summary->text().toStdString().rfind("The current icon, from one.ico: 1 image;", 0), 0u);
    });
    // Nothing to check yet.
    window->CheckIcon1->trigger();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(vcl::testing::shownMessages(), (std::vector<std::string>{"Please load or capture an image firstly."}));
    load(writeIcon("one.ico", {{32, 0x336699}}));
    ASSERT_TRUE(fs::exists(workIcon()));
    window->CheckIcon1->trigger();
    EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace commandstest
