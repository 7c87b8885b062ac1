// The icon list's commands: moves, delete, Add Icon with its batch letters, the three
// save commands, the save prompt at close, and Save Icon's insertion. Joined files
// are checked byte by byte against the fixtures they were made from.
#include "core/iconfile/icon_format.h"
#include "gui/vcl/message_box.h"
#include "iconlist_test_support.h"

namespace iconlisttest {
namespace {

namespace vt = vcl::testing;
using testsupport::readFile;

// Reads two bytes as a little-endian 16-bit value, low byte first: bytes 05 00 give 5. The caller
// must keep `at + 1` inside the vector.
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
// Little-endian 32-bit read. The top byte is widened to uint32_t before the 24-bit shift, so a
// byte of 0x80 or more is not shifted into the sign bit of an int.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// The image data of each entry of an icon file, checked to lie back to back after
// the directory.
std::vector<std::vector<uint8_t>> imagesOf(const std::vector<uint8_t>& file) {
    // Icon layout read here: a 6-byte header with the image count at offset 4, then one 16-byte
    // directory entry per image, holding the image's byte size at +8 and its offset at +12.
    std::vector<std::vector<uint8_t>> out;
    // Too short to hold a header: nothing is returned and no layout expectation is checked.
    if (file.size() < 6) return out;
    const uint16_t n = le16(file, 4);
    // The first image must start right after the directory. With 5 images that is 6 + 16 * 5 = 86,
    // the value SaveAll's test also checks.
    size_t expectedOffset = 6 + 16 * size_t{n};
    for (uint16_t k = 0; k < n; ++k) {
        const uint32_t size = le32(file, 6 + 16 * k + 8), offset = le32(file, 6 + 16 * k + 12);
        EXPECT_EQ(offset, expectedOffset) << "image " << k;
        // An entry that runs past the end stops the walk, so `out` then holds fewer images than
        // the directory lists.
        if (offset + size > file.size()) break;
        out.emplace_back(file.begin() + offset, file.begin() + offset + size);
        expectedOffset = offset + size;
    }
    // After the last image `expectedOffset` is the end of its data, so any bytes left after the
    // images make this expectation fail.
    EXPECT_EQ(expectedOffset, file.size());
    return out;
}

// The one image of a single-image icon file.
std::vector<uint8_t> imageOf(const std::string& path) {
    // Returns an empty vector unless the file holds exactly one image, so comparing it against a
    // real image fails for a multi-image file.
    const auto images = imagesOf(readFile(path));
    return images.size() == 1 ? images[0] : std::vector<uint8_t>{};
}

// Scans the whole record of windows shown and keeps the last match of `kind`. Returns nullptr when
// none of that kind was shown since the last reset.
const vt::Shown* lastOf(vt::ShownKind kind) {
    const vt::Shown* found = nullptr;
    for (const auto& s : vt::shown())
        if (s.kind == kind) found = &s;
    return found;
}

// Sorted so that comparing folder contents does not depend on the order the directory iterator
// yields entries.
std::vector<std::string> entriesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class IconListCommandsTest : public IconListTest {
protected:
    // Each test starts with five split icons in the list, and `names` keeps their first order for
    // rebuilding expectations.
    void SetUp() override {
        IconListTest::SetUp();
        fillWith(5);
        names = list->IconFiles;
    }
    gs::StringList names;  // the files as split, in their first order
};

TEST_F(IconListCommandsTest, Moves) {
    using Cmd = void (iconlist::TListIcons::*)();
    struct Case { const char* what; Cmd cmd; int sel; std::vector<int> order; int newSel; };
    // Each case: command, selection before, the resulting order as indices into `names`, and the
    // selection after. E.g. Prev with 3 selected swaps positions 2 and 3 and leaves 2 selected.
    const Case cases[] = {
        {"First", &iconlist::TListIcons::MoveToFirstExecute, 3, {3, 0, 1, 2, 4}, 0},
        {"Prev", &iconlist::TListIcons::MoveToPreviousExecute, 3, {0, 1, 3, 2, 4}, 2},
        {"Next", &iconlist::TListIcons::MoveToNextExecute, 1, {0, 2, 1, 3, 4}, 2},
        {"Last", &iconlist::TListIcons::MoveToLastExecute, 1, {0, 2, 3, 4, 1}, 4},
        {"First on the first", &iconlist::TListIcons::MoveToFirstExecute, 0, {0, 1, 2, 3, 4}, 0},
        {"Prev on the first", &iconlist::TListIcons::MoveToPreviousExecute, 0, {0, 1, 2, 3, 4}, 0},
        {"Next on the last", &iconlist::TListIcons::MoveToNextExecute, 4, {0, 1, 2, 3, 4}, 4},
        {"Last on the last", &iconlist::TListIcons::MoveToLastExecute, 4, {0, 1, 2, 3, 4}, 4},
    };
    // Every case restores the files, lines, selection and flag from these copies, so no case
    // depends on the one before it.
    const gs::StringList lines = list->InfoLines;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list->IconFiles = names;
        list->InfoLines = lines;
        list->SelIndex = c.sel;
        list->Modified = false;
        (list.get()->*c.cmd)();
        gs::StringList expectedFiles, expectedLines;
        for (int i : c.order) {
            expectedFiles.push_back(names[static_cast<size_t>(i)]);
            expectedLines.push_back(lines[static_cast<size_t>(i)]);
        }
        EXPECT_EQ(list->IconFiles, expectedFiles);
        EXPECT_EQ(list->InfoLines, expectedLines);
        EXPECT_EQ(list->SelIndex, c.newSel);
        // The list counts as changed only when the order really moved. Moving the first up or the
        // last down leaves Modified false.
        EXPECT_EQ(list->Modified, c.order != (std::vector<int>{0, 1, 2, 3, 4}));
    }
}

TEST_F(IconListCommandsTest, DeleteSelectsThePositionAfter) {
    list->SelIndex = 1;
    list->DeleteSelectedIconExecute();
    // Delete removes the split file from disk, not just the entry.
    EXPECT_FALSE(fs::exists(names[1]));
    EXPECT_EQ(list->IconFiles, (gs::StringList{names[0], names[2], names[3], names[4]}));
    EXPECT_EQ(list->InfoLines.size(), 4u);
    // After deleting index 1 the selection is index 2, which now holds what was at index 3
    // (`names[3]`).
    EXPECT_EQ(list->SelIndex, 2) << "the icon that was at position 3";
    EXPECT_EQ(list->IconFiles[2], names[3]);
    EXPECT_TRUE(list->Modified);

    list->SelIndex = 3;  // the last
    list->DeleteSelectedIconExecute();
    // Deleting the last entry of four selects the new last, index 2.
    EXPECT_EQ(list->SelIndex, 2);

    while (!list->IconFiles.empty()) list->DeleteSelectedIconExecute();
    // Deletes repeat on whatever is selected until the list is empty.
    EXPECT_EQ(list->SelIndex, -1) << "no selection once the list is empty";
    EXPECT_TRUE(list->InfoLines.empty());
    list->Modified = false;
    list->DeleteSelectedIconExecute();
    EXPECT_FALSE(list->Modified) << "nothing to delete";
    // Every split file the list held has been deleted, leaving the work folder empty.
    EXPECT_TRUE(fs::is_empty(work()));
}

TEST_F(IconListCommandsTest, AddIconInsertsABatchAtTheSelection) {
    // Three images, so one Add Icon inserts three entries into the five.
    const std::string three = writeIcon("three.ico", {{16, 16, 0x111111}, {24, 24, 0x222222}, {48, 48, 0x333333}});
    list->SelIndex = 2;
    const std::string selected = list->IconFiles[2];
    vt::answerFileDialog(three);
    list->AddIconExecute();
    const vt::Shown* dlg = lastOf(vt::ShownKind::OpenDialog);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->filter, "Icon|*.ico;*.exe;*.dll;*.ocx;*.scr|*.*|*.*");
    ASSERT_EQ(count(), 8);
    // Each inserted line carries the batch letter, the image's index within the added file with
    // '#', and width x height x bits.
    EXPECT_EQ(list->InfoLines[2], "A 0# 16x16x32bits");
    EXPECT_EQ(list->InfoLines[3], "A 1# 24x24x32bits");
    EXPECT_EQ(list->InfoLines[4], "A 2# 48x48x32bits");
    // The three entries go in at 2, 3 and 4, pushing the selected icon to 5.
    EXPECT_EQ(list->SelIndex, 5);
    EXPECT_EQ(list->IconFiles[5], selected) << "the icon selected before stays selected";
    // The split file for the 48-pixel entry holds exactly one opaque 32-bit image of that colour.
    EXPECT_EQ(imageOf(list->IconFiles[4]), iconfix::plainDib(48, 48, 32, 0xFF333333u));
    EXPECT_TRUE(list->Modified);

    // The file name set beforehand, with Tag 1: no dialog; the next batch is "B".
    vt::reset();
    list->OpenDialog1->FileName = three;
    // With a name already set and Tag 1, Add Icon takes the name as given and opens no dialog.
    list->OpenDialog1->Tag = 1;
    list->AddIconExecute();
    EXPECT_EQ(lastOf(vt::ShownKind::OpenDialog), nullptr);
    // The selection sat at 5, so the new batch starts there.
    EXPECT_EQ(list->InfoLines[5].substr(0, 4), "B 0#");

    // A file without icons adds nothing and keeps the counter, but marks the list.
    const std::string none = at("none.ico");
    // A header whose image count at offset 4 is 0.
    testsupport::writeFile(none, {0, 0, 1, 0, 0, 0});
    list->OpenDialog1->FileName = none;
    list->Modified = false;
    list->AddIconExecute();
    // Still 8 + 3 = 11 entries, and the batch counter stays at 2 (A and B used).
    EXPECT_EQ(count(), 11);
    EXPECT_EQ(iconlist::AddBatch, 2);
    EXPECT_TRUE(list->Modified);

    // The 26th batch ever added is "@".
    iconlist::AddBatch = 25;
    list->OpenDialog1->FileName = three;
    list->AddIconExecute();
    // The selection lands just after the three inserted entries, so the first of them is three
    // before it.
    EXPECT_EQ(list->InfoLines[list->SelIndex - 3].substr(0, 4), "@ 0#");

    // A cancelled dialog changes nothing.
    list->OpenDialog1->Tag = 0;
    list->Modified = false;
    vt::cancelFileDialog();
    list->AddIconExecute();
    // 11 + 3 from the "@" batch, and nothing more.
    EXPECT_EQ(count(), 14);
    EXPECT_FALSE(list->Modified);
}

TEST_F(IconListCommandsTest, AddIconToAnEmptyListSelectsTheLastAdded) {
    list->SelIndex = 0;
    while (!list->IconFiles.empty()) list->DeleteSelectedIconExecute();
    // An emptied list has no selection.
    ASSERT_EQ(list->SelIndex, -1);
    vt::answerFileDialog(writeIcon("two.ico", {{16, 16, 0x111111}, {32, 32, 0x222222}}));
    list->AddIconExecute();
    EXPECT_EQ(count(), 2);
    // Inserting into an empty list at no selection selects index 1, the last of the two added.
    EXPECT_EQ(list->SelIndex, 1);
}

TEST_F(IconListCommandsTest, SaveAllJoinsInListOrder) {
    list->SelIndex = 4;
    // Moving index 4 to the front gives the order 4, 0, 1, 2, 3.
    list->MoveToFirstExecute();  // order 4, 0, 1, 2, 3
    const std::string target = at("all.ico");
    // The name typed ends in .png, but the file is written as all.ico.
    vt::answerFileDialog(at("all.png"));  // the extension becomes .ico
    list->SaveAllExecute();
    EXPECT_EQ(lastOf(vt::ShownKind::SaveDialog)->caption, "Input file name");
    EXPECT_FALSE(list->Modified);
    const auto file = readFile(target);
    // 86 bytes are the header and five directory entries.
    ASSERT_GE(file.size(), 86u);
    // Reserved word 0 and type 1 in the header, then the count of 5.
    EXPECT_EQ(le16(file, 0), 0);
    EXPECT_EQ(le16(file, 2), 1);
    EXPECT_EQ(le16(file, 4), 5);
    EXPECT_EQ(le32(file, 6 + 12), 86u) << "the first image right after the directory";
    const auto images = imagesOf(file);
    ASSERT_EQ(images.size(), 5u);
    // The joined file keeps the list's current order, each image byte for byte the single image of
    // its split file.
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(images[k], imageOf(list->IconFiles[k])) << k;
    // The file moved first holds colour 0x102030 * 5 = 0x50A0F0, opaque.
    EXPECT_EQ(images[0], iconfix::plainDib(32, 32, 32, 0xFF000000u | (0x102030u * 5)));
    EXPECT_EQ(entriesIn(dir.path()), (std::vector<std::string>{"all.ico", "src.ico", "work"}))
        << "no temporary file left";
}

TEST_F(IconListCommandsTest, SaveAllAsksBeforeOverwriting) {
    const std::string target = at("old.ico");
    const std::vector<uint8_t> old{0, 0, 1, 0, 0, 0};
    testsupport::writeFile(target, old);
    list->Modified = true;

    vt::answerFileDialog(target);
    // No declines the overwrite, so the old bytes must stay.
    vt::answerMessageBox(vcl::IDNO);
    list->SaveAllExecute();
    const vt::Shown* box = lastOf(vt::ShownKind::MessageBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->caption, "Save File");
    EXPECT_EQ(box->text, "File\n" + target + "\nhas been existed. \nDo you want to overwrite it?");
    EXPECT_EQ(box->flags, vcl::MB_YESNO | vcl::MB_ICONQUESTION);
    EXPECT_EQ(readFile(target), old);
    // Modified is already false even though No left the file unsaved.
    EXPECT_FALSE(list->Modified) << "cleared as soon as the name is known";

    list->SaveDialog1->FileName = target;
    // Tag 1 skips the save dialog but not the overwrite question, which Yes answers.
    list->SaveDialog1->Tag = 1;
    vt::answerMessageBox(vcl::IDYES);
    list->SaveAllExecute();
    EXPECT_EQ(imagesOf(readFile(target)).size(), 5u);

    list->SaveDialog1->Tag = 0;
    list->Modified = true;
    vt::cancelFileDialog();
    list->SaveAllExecute();
    // A cancelled dialog neither saves nor clears the flag.
    EXPECT_TRUE(list->Modified) << "a cancelled dialog changes nothing";
}

TEST_F(IconListCommandsTest, SaveAllFailureLeavesTheTargetWhole) {
    const std::string target = at("keep.ico");
    const std::vector<uint8_t> old = iconfix::makeIconFile({iconfix::plainDib(16, 16, 32, 0xFF123456u)});
    testsupport::writeFile(target, old);
    // The third listed file is removed from disk, so joining fails partway.
    fs::remove(names[2]);  // a listed file that cannot be opened
    list->SaveDialog1->FileName = target;
    list->SaveDialog1->Tag = 1;
    vt::answerMessageBox(vcl::IDYES);
    list->SaveAllExecute();
    EXPECT_EQ(vt::shownMessages(), std::vector<std::string>{"Can not open " + names[2] + "!"});
    // The target keeps its old bytes, and the folder shows no partial or temporary file.
    EXPECT_EQ(readFile(target), old);
    EXPECT_EQ(entriesIn(dir.path()), (std::vector<std::string>{"keep.ico", "src.ico", "work"}));

    // A target that cannot be created.
    vt::reset();
    // Both lists drop the missing entry in step, so only the target path can fail.
    list->IconFiles.erase(list->IconFiles.begin() + 2);
    list->InfoLines.erase(list->InfoLines.begin() + 2);
    const std::string nowhere = at("no-such-folder/x.ico");
    list->SaveDialog1->FileName = nowhere;
    list->SaveAllExecute();
    // For a target that cannot be created, the message adds the system's error text on a second
    // line.
    EXPECT_EQ(vt::shownMessages(), std::vector<std::string>{"Can not open " + nowhere + "!\nNo such file or directory"});
}

TEST_F(IconListCommandsTest, SaveSelectedIconCopiesItsFile) {
    list->SelIndex = 3;
    list->Modified = true;
    // A name without an extension is saved as one.ico.
    vt::answerFileDialog(at("one"));
    list->SaveSelectedIconExecute();
    EXPECT_EQ(lastOf(vt::ShownKind::SaveDialog)->caption, "Save selected icon as:");
    EXPECT_EQ(readFile(at("one.ico")), readFile(names[3]));
    EXPECT_FALSE(list->Modified);

    // Existing target: No keeps it; Yes replaces it.
    testsupport::writeFile(at("one.ico"), {9});
    vt::answerFileDialog(at("one.ico"));
    vt::answerMessageBox(vcl::IDNO);
    list->SaveSelectedIconExecute();
    EXPECT_EQ(readFile(at("one.ico")), std::vector<uint8_t>{9});
    vt::answerFileDialog(at("one.ico"));
    vt::answerMessageBox(vcl::IDYES);
    list->SaveSelectedIconExecute();
    EXPECT_EQ(readFile(at("one.ico")), readFile(names[3]));

    // Tag 1 does not skip this dialog; a cancel saves nothing.
    list->SaveDialog1->Tag = 1;
    vt::cancelFileDialog();
    list->SaveSelectedIconExecute();
    // No queued answer is left, so the dialog was shown and took the cancel even with Tag 1.
    EXPECT_EQ(vt::pendingAnswers(), 0u);

    // A failed copy is reported.
    vt::reset();
    const std::string nowhere = at("no-such-folder/x.ico");
    vt::answerFileDialog(nowhere);
    list->SaveSelectedIconExecute();
    EXPECT_EQ(vt::shownMessages(), std::vector<std::string>{"Can not open " + nowhere + "!\nNo such file or directory"});
}

TEST_F(IconListCommandsTest, SaveIconsTakesTheLowestFreeNumbers) {
    const std::string base = at("icon");
    // _0 and _2 exist, so the five icons take _1, _3, _4, _5 and _6 in list order.
    testsupport::writeFile(base + "_0.ico", {1});
    testsupport::writeFile(base + "_2.ico", {2});
    list->Modified = true;
    vt::answerFileDialog(base + ".ico");
    list->SaveIconsExecute();
    EXPECT_EQ(lastOf(vt::ShownKind::SaveDialog)->caption, "Input a basic name:");
    EXPECT_FALSE(list->Modified);
    EXPECT_EQ(readFile(base + "_0.ico"), std::vector<uint8_t>{1}) << "never overwritten";
    EXPECT_EQ(readFile(base + "_2.ico"), std::vector<uint8_t>{2});
    const char* numbers[] = {"_1", "_3", "_4", "_5", "_6"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(readFile(base + numbers[i] + ".ico"), readFile(names[i])) << i;
    // The message lists base_0 and base_1 followed by "and so on", whatever numbers the files
    // actually took.
    EXPECT_EQ(vt::shownMessages(), std::vector<std::string>{"Icon has been saved as:\n" + base + "_0.ico\n" + base +
                                                            "_1.ico\n...\n...\nand so on."});

    // One icon: no message.
    vt::reset();
    // Cut to one icon in both lists to check the single-icon case.
    list->IconFiles.resize(1);
    list->InfoLines.resize(1);
    vt::answerFileDialog(at("single"));
    list->SaveIconsExecute();
    // With no file taken, the one icon gets number 0.
    EXPECT_EQ(readFile(at("single_0.ico")), readFile(names[0]));
    EXPECT_TRUE(vt::shownMessages().empty());
    list->IconFiles = names;  // so the window deletes them all
}

TEST_F(IconListCommandsTest, SaveIconsReportsAFailedCopy) {
    const std::string base = at("no-such-folder/icon");
    vt::answerFileDialog(base);
    list->SaveIconsExecute();
    // The first name tried is _0, and that is the copy reported as failed.
    EXPECT_EQ(vt::shownMessages(), std::vector<std::string>{"Can not open " + base + "_0.ico!\nNo such file or directory"});
}

TEST_F(IconListCommandsTest, ClosePromptsToSaveAChangedList) {
    // `cancelDialog` makes the Yes path end in a cancelled save dialog. `prompt` is whether the
    // save question should appear at all.
    struct Case { bool modified; int answer; bool cancelDialog; bool prompt; };
    const Case cases[] = {
        {true, vcl::IDYES, true, true},    // Yes, then the file dialog cancelled: closes unsaved
        {true, vcl::IDNO, false, true},
        {false, 0, false, false},
    };
    for (const Case& c : cases) {
        vt::reset();
        list->Modified = c.modified;
        // Answers are queued only when a question is expected. A question without one fails the
        // test through the headless reporter.
        if (c.prompt) vt::answerMessageBox(c.answer);
        if (c.cancelDialog) vt::cancelFileDialog();
        // The driver clicks BitBtn7 as soon as the list window opens modally.
        vcl::ScopedModalDriver driver([](vcl::TForm& f) { static_cast<iconlist::TListIcons&>(f).BitBtn7->click(); });
        EXPECT_EQ(list->ShowModal(), vcl::mrOk) << "the modal result stays as it was";
        const vt::Shown* box = lastOf(vt::ShownKind::MessageBox);
        EXPECT_EQ(box != nullptr, c.prompt);
        if (box) {
            EXPECT_EQ(box->caption, "Save File");
            EXPECT_EQ(box->text, "Icons have been modified, Do you want to save them?");
        }
        EXPECT_FALSE(list->Modified);
        // No answer is left over, so every answer queued in this case was used.
        EXPECT_EQ(vt::pendingAnswers(), 0u);
    }
    // None of the three cases wrote a file.
    EXPECT_EQ(entriesIn(dir.path()), (std::vector<std::string>{"src.ico", "work"}));

    // Yes with a name: the list is saved.
    list->Modified = true;
    vt::answerMessageBox(vcl::IDYES);
    vt::answerFileDialog(at("saved.ico"));
    // Closing through BitBtn3 gives mrCancel. Yes with a name saves all five images.
    vcl::ScopedModalDriver driver([](vcl::TForm& f) { static_cast<iconlist::TListIcons&>(f).BitBtn3->click(); });
    EXPECT_EQ(list->ShowModal(), vcl::mrCancel);
    EXPECT_EQ(imagesOf(readFile(at("saved.ico"))).size(), 5u);
}

class IconListInsertTest : public IconListTest {};

TEST_F(IconListInsertTest, InsertPutsTheCurrentIconFirst) {
    // Three images of different sizes and depths (32, 8 and 4 bits) that must keep their order
    // after the insertion.
    const std::vector<std::vector<uint8_t>> former{iconfix::plainDib(16, 16, 32, 0xFF010203u),
                                                   iconfix::plainDib(32, 32, 8, 1), iconfix::plainDib(48, 48, 4, 1)};
    const std::string target = at("target.ico");
    testsupport::writeFile(target, iconfix::makeIconFile(former));
    const auto current = iconfix::plainDib(24, 24, 32, 0xFFABCDEFu);
    const std::string workIcon = (work() / "eitemp.ico").string();
    testsupport::writeFile(workIcon, iconfix::makeIconFile({current}));

    // A null owner still works. Insertion needs no dialog and returns true.
    EXPECT_TRUE(iconlist::TListIcons::InsertIntoIconFile(nullptr, workIcon, target));
    const auto images = imagesOf(readFile(target));
    // The current icon's image comes first, then the target's former images in their old order.
    EXPECT_EQ(images, (std::vector<std::vector<uint8_t>>{current, former[0], former[1], former[2]}));
    EXPECT_TRUE(vt::shown().empty()) << "no question, no message";
    EXPECT_EQ(iconlist::AddBatch, 1) << "the insertion adds one batch";
    // The temporary split files are gone; only the work icon remains.
    EXPECT_EQ(entriesIn(work()), std::vector<std::string>{"eitemp.ico"}) << "the split files are deleted";
    EXPECT_EQ(entriesIn(dir.path()), (std::vector<std::string>{"target.ico", "work"}));
}

TEST_F(IconListInsertTest, UnreadableTargetIsLeftAlone) {
    const std::string target = at("folder.ico");
    // A folder at the target path exists but cannot be read as an icon file.
    fs::create_directory(target);  // exists, but cannot be read as a file
    const std::string workIcon = (work() / "eitemp.ico").string();
    testsupport::writeFile(workIcon, iconfix::makeIconFile({iconfix::plainDib(16, 16, 32, 0xFF000000u)}));
    // Insertion refuses and reports the path, and the folder stays as it was.
    EXPECT_FALSE(iconlist::TListIcons::InsertIntoIconFile(nullptr, workIcon, target));
    EXPECT_EQ(vt::shownMessages(), std::vector<std::string>{"Can not open " + target + "!"});
    EXPECT_TRUE(fs::is_directory(target));
    // Nothing was split or left behind in the work folder.
    EXPECT_EQ(entriesIn(work()), std::vector<std::string>{"eitemp.ico"});
}

}  // namespace
}  // namespace iconlisttest
