// The icon list says its limits: a list of a file holding more images than a list
// takes says how many the file holds, "Save all in one" says what the new file will
// lack before it writes it, and 256-pixel images read 256.
#include <QFontMetrics>

#include "core/iconfile/icon_format.h"
#include "gui/vcl/message_box.h"
#include "iconlist_test_support.h"

namespace iconlisttest {
namespace {

namespace vt = vcl::testing;

int imagesIn(const std::string& path) {
    const auto bytes = testsupport::readFile(path);
    const auto header = gs::parseHeader(bytes);
    return header ? header->count : -1;
}

std::string status(iconlist::TListIcons& list) { return list.StatusBar1->currentMessage().toStdString(); }

class IconListLimitsTest : public IconListTest {
protected:
    void SetUp() override {
        IconListTest::SetUp();
        vt::reset();
    }
    void TearDown() override {
        EXPECT_EQ(vt::pendingAnswers(), 0u);
        vt::reset();
        IconListTest::TearDown();
    }
    // An icon file of `n` images, the first 256 x 256, the others 16 x 16.
    std::string library(const std::string& name, int n) {
        std::vector<Img> images(static_cast<size_t>(n), Img{16, 16, 0x3366CC});
        images[0] = {256, 256, 0xCC6633};
        return writeIcon(name, images);
    }
    void saveAllTo(const std::string& target) {
        list->SaveDialog1->FileName = target;
        list->SaveDialog1->Tag = 1;
        list->SaveAllExecute();
    }
};

TEST_F(IconListLimitsTest, AListOfALargerFileSaysHowManyItHoldsAndWhatASaveLacks) {
    EXPECT_EQ(*list->FillFrom(library("library.ico", 1003)), 1000);
    showWithClient(600, 400);
    list->refresh();
    EXPECT_EQ(status(*list), "(1/1000 of 1003)     0# 256x256x32bits     Right click to save the icon.");

    list->DeleteSelectedIconExecute();
    EXPECT_EQ(status(*list), "(2/999 of 1003)     2# 16x16x32bits     Right click to save the icon.");

    // Asked before anything is written; No leaves no file.
    const std::string target = at("all.ico");
    const std::string question =
        "The list takes at most 1000 images of a file, so the new file will lack 4 of the 1003 images of its "
        "source.\nDo you want to save it?";
    vt::answerMessageBox(vcl::IDNO);
    saveAllTo(target);
    ASSERT_EQ(vt::shown().size(), 1u);
    EXPECT_EQ(vt::shown()[0].kind, vt::ShownKind::MessageBox);
    EXPECT_EQ(vt::shown()[0].caption, "Save File");
    EXPECT_EQ(vt::shown()[0].text, question);
    EXPECT_FALSE(fs::exists(target));

    vt::reset();
    vt::answerMessageBox(vcl::IDYES);
    saveAllTo(target);
    EXPECT_EQ(vt::shown().size(), 1u);
    EXPECT_EQ(imagesIn(target), 999);

    // Saving over the file it came from asks once, with the target's own count.
    vt::reset();
    vt::answerMessageBox(vcl::IDYES);  // overwrite
    vt::answerMessageBox(vcl::IDNO);   // but not lose those
    saveAllTo(at("library.ico"));
    ASSERT_EQ(vt::shown().size(), 2u);
    EXPECT_NE(vt::shown()[1].text.find("holds 1003 images"), std::string::npos) << vt::shown()[1].text;
    EXPECT_EQ(imagesIn(at("library.ico")), 1003);
}

TEST_F(IconListLimitsTest, AListOfWholeFilesSaysNothingMore) {
    fill(library("five.ico", 5));
    showWithClient(600, 400);
    list->refresh();
    EXPECT_EQ(status(*list), "(1/5)     0# 256x256x32bits     Right click to save the icon.");
    list->DeleteSelectedIconExecute();  // a person's own choice: nothing to warn of
    saveAllTo(at("four.ico"));
    EXPECT_TRUE(vt::shown().empty());
    EXPECT_EQ(imagesIn(at("four.ico")), 4);

    // A larger file added counts with it.
    list->OpenDialog1->FileName = library("library.ico", 1002);
    list->OpenDialog1->Tag = 1;
    list->SelIndex = 0;
    list->AddIconExecute();
    ASSERT_EQ(count(), 1004);
    EXPECT_EQ(status(*list), "(1001/1004 of 1007)     1# 16x16x32bits     Right click to save the icon.");
    vt::answerMessageBox(vcl::IDNO);
    saveAllTo(at("more.ico"));
    ASSERT_EQ(vt::shown().size(), 1u);
    EXPECT_NE(vt::shown()[0].text.find("lack 3 of the 1007 images"), std::string::npos) << vt::shown()[0].text;
    list->Modified = false;
}

// The longest info lines, a 256-pixel side among them, are drawn whole in their cell.
TEST_F(IconListLimitsTest, CaptionsOfTheLongestInfoLinesFitTheirCell) {
    for (const char* line : {" 0# 16x16x4bits", " 999# 256x256x32bits", "A 999# 256x256x32bits", "Y 999# 256x256x64bits"}) {
        const QString text = QString::fromLatin1(line);
        const QFont font = iconlist::captionFont(list->font(), text);
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(text), gs::kListCaptionMax) << line;
        EXPECT_GE(font.pixelSize(), 8) << line;
    }
    EXPECT_EQ(iconlist::captionFont(list->font(), " 0# 16x16x4bits").pixelSize(), 11) << "short captions keep their size";
}

}  // namespace
}  // namespace iconlisttest
