// Save Icon and its pop-up menu: the icon file (new, overwritten, inserted into), the
// PNG and bitmap exports with their overwrite question, the background colour, and
// failed saves that leave the old file whole and say why.
#include "commands_test_support.h"

#include "core/gdi/bitmap_file.h"
#include "core/iconfile/icon_decode.h"
#include "core/pictures/png_codec.h"
#include "core/pictures/png_picture.h"
#include "gui/vcl/message_box.h"

namespace commandstest {
namespace {

class SaveIconTest : public CommandsTest {
protected:
    // The current icon: 8 x 8 at 24 bits, blue (0x0000FF in the file's B, G, R), its
    // left column transparent (and black, as transparent pixels are).
    void SetUp() override {
        CommandsTest::SetUp();
        iconfix::DibLayout s;
        s.width = s.height = 8;
        s.bits = 24;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                s.pixels.push_back(x == 0 ? 0 : 0x0000FF);
                s.mask.push_back(x == 0);
            }
        testsupport::writeFile(at("current.ico"), iconfix::makeIconFile({iconfix::makeDib(s)}));
        load(at("current.ico"));
        ASSERT_EQ(window->IconColor.width(), 8);
    }
    const vt::Shown* lastBox() const {
        const vt::Shown* found = nullptr;
        for (const auto& s : vt::shown())
            if (s.kind == vt::ShownKind::MessageBox) found = &s;
        return found;
    }
    static std::string overwriteText(const std::string& t) {
        return "File\n" + t + "\nhas existed. \nDo you want to overwrite it?";
    }
};

// Before anything is loaded no dialog opens, and the person is told why, as Modify
// Icon tells it; so for each entry of the pop-up menu.
TEST_F(SaveIconTest, NothingLoadedSaysSoAndOpensNoDialog) {
    window = std::make_unique<app::TGlyphsmith>();
    window->suiButton3Click();
    window->SaveasPNG1->trigger();
    window->SaveasBMP1->trigger();
    window->suiButton2Click();
    const std::vector<std::string> said(4, "Please load or capture an image firstly.");
    EXPECT_EQ(vt::shownMessages(), said);
    EXPECT_EQ(vt::shown().size(), 4u) << "messages only, no dialog";
}

// With the ICON filter any typed extension becomes .ico; an existing icon file is
// asked about: Yes inserts, No overwrites, Cancel writes nothing.
TEST_F(SaveIconTest, IconFileNewOverwrittenOrInserted) {
    const auto work = testsupport::readFile(workIcon());
    vt::answerFileDialog(at("pic.png"), 1);
    window->suiButton3Click();
    EXPECT_EQ(testsupport::readFile(at("pic.ico")), work);
    EXPECT_EQ(lastBox(), nullptr);
    EXPECT_FALSE(fs::exists(at("pic.png")));

    struct Case {
        int answer;
        size_t images;  // 0: untouched
    };
    for (const Case c : {Case{vcl::IDCANCEL, 0}, Case{vcl::IDNO, 1}, Case{vcl::IDYES, 4}}) {
        SCOPED_TRACE(c.answer);
        const std::string target = writeIcon("three.ico", {{16, 0x112233}, {32, 0x445566}, {48, 0x778899}});
        const auto before = testsupport::readFile(target);
        vt::answerFileDialog(target, 1);
        vt::answerMessageBox(c.answer);
        window->suiButton3Click();
        const vt::Shown* box = lastBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->caption, "Insert or overwrite");
        EXPECT_EQ(box->text, "Icon file\n" + target +
                                 "\nhas existed. \nDo you want to insert the current icon or overwrite?\n\n'Yes' to "
                                 "insert and 'No' to overwrite.");
        EXPECT_EQ(box->flags, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION);
        const auto after = testsupport::readFile(target);
        if (c.images == 0) {
            EXPECT_EQ(after, before);
        } else if (c.images == 1) {
            EXPECT_EQ(after, work);
        } else {
            ASSERT_GE(after.size(), 6u);
            EXPECT_EQ(after[4], 4);
            const auto icon = gs::loadIconFromBytes(after);
            ASSERT_TRUE(icon);
        }
    }
    EXPECT_TRUE(vt::shownErrors().empty());
}

// PNG: opaque where the mask is clear, all four channels 0 where it is set. The pop-up
// menu's choice stays with the dialog.
TEST_F(SaveIconTest, PngThroughThePopupMenu) {
    vt::answerFileDialog(at("pic"));
    window->SaveasPNG1Click();
    const auto png = gs::decodePngPicture(testsupport::readFile(at("pic.png")));
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width(), 8);
    EXPECT_EQ(png->pixelQuad(0, 3), (gs::RgbQuad{0, 0, 0, 0}));
    EXPECT_EQ(png->pixelQuad(5, 3), (gs::RgbQuad{255, 0, 0, 255}));

    vt::answerFileDialog(at("again.png"));
    window->suiButton3Click();
    EXPECT_EQ(vt::shown().back().filterIndex, 3) << "the PNG filter is still selected";
    EXPECT_TRUE(fs::exists(at("again.png")));
}

// Bitmap and PNG over an existing file: "Overwrite", No leaves it, Yes replaces it.
TEST_F(SaveIconTest, OverwriteQuestion) {
    struct Case {
        int filter;
        const char* name;
        int answer;
    };
    for (const Case c : {Case{2, "x.bmp", vcl::IDNO}, Case{2, "x.bmp", vcl::IDYES}, Case{3, "x.png", vcl::IDNO},
                         Case{3, "x.png", vcl::IDYES}}) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.answer));
        const std::vector<uint8_t> old = {'o', 'l', 'd'};
        testsupport::writeFile(at(c.name), old);
        vt::answerFileDialog(at(c.name), c.filter);
        vt::answerMessageBox(c.answer);
        window->suiButton3Click();
        const vt::Shown* box = lastBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->caption, "Overwrite");
        EXPECT_EQ(box->text, overwriteText(at(c.name)));
        EXPECT_EQ(box->flags, vcl::MB_YESNO | vcl::MB_ICONQUESTION);
        EXPECT_EQ(testsupport::readFile(at(c.name)) == old, c.answer == vcl::IDNO);
    }
    EXPECT_TRUE(vt::shownErrors().empty());
}

// The first bitmap export is over black; after a colour is picked, over that colour.
TEST_F(SaveIconTest, BitmapBackgroundColour) {
    vt::answerFileDialog(at("black"));
    window->SaveasBMP1Click();
    gs::Bitmap bmp = *gs::loadBitmapFile(at("black.bmp"));
    ASSERT_EQ(bmp.width(), 8);
    EXPECT_EQ(bmp.pixel(0, 0), gs::clBlack);
    EXPECT_EQ(bmp.pixel(4, 4), gs::RGB(0, 0, 255));

    window->SetBMPbackgroundcolor1Click();
    EXPECT_FALSE(window->suiColorBox1->isHidden());
    window->suiColorBox1->setSelected(gs::clWhite);
    window->suiColorBox1Change();
    EXPECT_TRUE(window->suiColorBox1->isHidden());
    vt::answerFileDialog(at("white"), 2);
    window->suiButton3Click();
    bmp = *gs::loadBitmapFile(at("white.bmp"));
    EXPECT_EQ(bmp.pixel(0, 0), gs::clWhite);
    EXPECT_EQ(bmp.pixel(4, 4), gs::RGB(0, 0, 255));
}

// A save that cannot be done says why in the error box and leaves the old target
// whole: a copy over a folder, an export of a damaged work icon file.
TEST_F(SaveIconTest, FailedSaveKeepsTheOldFile) {
    fs::create_directory(at("busy.ico"));
    testsupport::writeFile(at("busy.ico/inside"), {1, 2, 3});
    vt::answerFileDialog(at("busy.ico"), 1);
    vt::answerMessageBox(vcl::IDNO);
    window->suiButton3Click();
    EXPECT_TRUE(fs::is_directory(at("busy.ico")));
    EXPECT_EQ(testsupport::readFile(at("busy.ico/inside")), (std::vector<uint8_t>{1, 2, 3}));
    ASSERT_EQ(vt::shownErrors().size(), 1u);
    EXPECT_NE(vt::shownErrors()[0].find(at("busy.ico")), std::string::npos);

    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    for (const char* name : {"keep.png", "keep.bmp"}) {
        SCOPED_TRACE(name);
        vt::reset();
        testsupport::writeFile(at(name), old);
        testsupport::writeFile(workIcon(), {0, 0, 1, 0, 1, 0, 9, 9});
        vt::answerFileDialog(at(name), std::string(name).ends_with("png") ? 3 : 2);
        vt::answerMessageBox(vcl::IDYES);
        window->suiButton3Click();
        EXPECT_EQ(testsupport::readFile(at(name)), old);
        EXPECT_EQ(vt::shownErrors().size(), 1u);
    }
}

// An icon whose one image is PNG data of grey with alpha (16 bits in its file) keeps
// its alpha as the current icon and in the PNG it is saved as; the info label shows
// the depth the file states.
TEST_F(SaveIconTest, PngImageWithAlphaBelow32BitsKeepsItsAlpha) {
    iconfix::PngLayout s;
    s.width = s.height = 48;
    s.colorType = 4;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            s.samples.push_back(x < 24 ? 90 : 0);
            s.samples.push_back(x < 24 ? 128 : 0);
        }
    testsupport::writeFile(at("grey.ico"), iconfix::makeIconFile({iconfix::makePng(s)}));
    load(at("grey.ico"));
    const gs::Bitmap& color = window->IconColor;
    ASSERT_EQ(color.width(), 48);
    EXPECT_EQ(color.pixelFormat(), gs::PixelFormat::pf32bit);
    EXPECT_EQ(color.pixelQuad(3, 3), (gs::RgbQuad{90, 90, 90, 128}));
    EXPECT_EQ(window->IconMask.pixelQuad(40, 3).r, 255);
    EXPECT_EQ(window->IconPixelFormat, gs::PixelFormat::pf16bit);
    EXPECT_EQ(window->Label1->text(), "48 X 48 X 16 bits");

    vt::answerFileDialog(at("grey.png"));
    window->SaveasPNG1Click();
    const auto png = gs::decodePng(testsupport::readFile(at("grey.png")));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->pixelQuad(3, 3), (gs::RgbQuad{90, 90, 90, 128}));
    EXPECT_EQ(png->pixelQuad(40, 3), (gs::RgbQuad{0, 0, 0, 0}));
}

}  // namespace
}  // namespace commandstest
