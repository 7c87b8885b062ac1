// The GIF frame picker and Load Image's GIF step: texts, the strip and selection, the
// pop-up menu's saves, and one-frame, many-frame and unreadable GIF files loaded.
#include <QScrollBar>

#include "commands_test_support.h"
#include "core/gdi/bitmap_file.h"
#include "support/gif_writer.h"
#include "gui/gifpicker/gif_loader.h"

namespace commandstest {
namespace {

using gifpicker::TGifLoader;

// Frame i of a GIF made by writeGif is filled with this colour (0xRRGGBB).
uint32_t frameColor(int i) { return (0x102030u + 0x0B0000u * static_cast<uint32_t>(i)) & 0xFFFFFFu; }
gs::TColor frameTColor(int i) {
    const uint32_t c = frameColor(i);
    return gs::RGB(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF);
}

class GifPickerTest : public CommandsTest {
protected:
    // w x h, `frames` frames, frame i all in frameColor(i).
    std::string writeGif(const std::string& name, int w, int h, int frames) {
        giffix::Gif g;
        g.width = w;
        g.height = h;
        for (int i = 0; i < frames; ++i) {
            g.palette.push_back(frameColor(i));
            g.frames.push_back(giffix::solidFrame(w, h, static_cast<uint8_t>(i)));
        }
        const std::string path = at(name);
        testsupport::writeFile(path, giffix::encode(g));
        return path;
    }
    std::unique_ptr<TGifLoader> loaded(const std::string& path) {
        auto p = std::make_unique<TGifLoader>(window.get());
        p->GifFileName = path;
        p->LoadGifImageClick();
        return p;
    }
    static gs::TColor middleOfSelected(const TGifLoader& p) { return p.Image2->Bitmap().pixel(192, 34); }
};

TEST_F(GifPickerTest, TextsStripAndSelection) {
    auto p = loaded(writeGif("ten.gif", 32, 32, 10));
    EXPECT_EQ(p->windowTitle(), "Select Gif Image");
    EXPECT_EQ(p->size(), QSize(550, 368));
    EXPECT_EQ(p->Label1->text(), "Select one frame from the following 10 frames");
    // 32 x 320, centred across and, being taller than the box, at its top.
    EXPECT_EQ(p->ScrollBox1->placement().left, 259);
    EXPECT_EQ(p->ScrollBox1->placement().top, 0);
    EXPECT_EQ(p->ScrollBox1->placement().height, 320);
    EXPECT_EQ(p->SelectedFrame, 0);
    EXPECT_EQ(middleOfSelected(*p), frameTColor(0));

    p->Image1MouseMove(0, 5, 100);
    EXPECT_EQ(p->Label1->text(), "NO. 3     Total frames: 10      Selected frame: 0");
    p->Image1MouseUp(vcl::TMouseButton::mbMiddle, 0, 5, 100);
    EXPECT_EQ(p->SelectedFrame, 3);
    // The header follows the selection at once.
    EXPECT_EQ(p->Label1->text(), "NO. 3     Total frames: 10      Selected frame: 3");
    EXPECT_TRUE(p->Label3->isHidden());
    // Frame 3 in the middle of the 385 x 68 box, framed by the pen.
    const gs::Bitmap& shown = p->Image2->Bitmap();
    EXPECT_EQ(shown.pixel(176, 18), frameTColor(3));
    EXPECT_EQ(shown.pixel(207, 49), frameTColor(3));
    EXPECT_EQ(shown.pixel(175, 18), gs::clWhite);
    EXPECT_EQ(shown.pixel(208, 49), gs::clWhite);
    EXPECT_EQ(shown.pixel(0, 0), gs::clBlack);
    EXPECT_EQ(shown.pixel(384, 67), gs::clBlack);
    p->Image1MouseMove(0, 5, 319);
    EXPECT_EQ(p->Label1->text(), "NO. 9     Total frames: 10      Selected frame: 3");
}

// Every frame is shown and can be chosen, yet a paint draws only those in view.
TEST_F(GifPickerTest, StripDrawsOnlyTheFramesInView) {
    auto p = loaded(writeGif("hundred.gif", 48, 48, 100));
    p->show();
    QScrollBar* bar = p->ScrollBox1->verticalScrollBar();
    EXPECT_EQ(bar->maximum(), 4800 - p->ScrollBox1->viewport()->height());
    const QImage first = p->ScrollBox1->viewport()->grab().toImage();
    EXPECT_EQ(p->ScrollBox1->lastPainted().first, 0);
    EXPECT_LE(p->ScrollBox1->lastPainted().last, 5);
    EXPECT_EQ(first.pixelColor(p->ScrollBox1->placement().left + 1, 50).rgb() & 0xFFFFFF, frameColor(1));

    bar->setValue(bar->maximum());
    const QImage last = p->ScrollBox1->viewport()->grab().toImage();
    EXPECT_GE(p->ScrollBox1->lastPainted().first, 94);
    EXPECT_EQ(p->ScrollBox1->lastPainted().last, 100);
    const int bottom = p->ScrollBox1->viewport()->height() - 1;
    EXPECT_EQ(last.pixelColor(p->ScrollBox1->placement().left + 1, bottom).rgb() & 0xFFFFFF, frameColor(99));

    // A click at the bottom of the view picks the last frame.
    const QPoint at(p->ScrollBox1->placement().left + 10, bottom);
    guitest::sendMouse(p->ScrollBox1->viewport(), QEvent::MouseButtonPress, at);
    guitest::sendMouse(p->ScrollBox1->viewport(), QEvent::MouseButtonRelease, at);
    EXPECT_EQ(p->SelectedFrame, 99);
    EXPECT_EQ(middleOfSelected(*p), frameTColor(99));
    EXPECT_EQ(p->Label1->text(), "NO. 99     Total frames: 100      Selected frame: 99");
}

// A screen recording's shape: fifty full-HD frames (one covering the screen, then a
// rectangle in its middle, each in its own colour) are more pixels than the screens the
// picker once kept. Every frame is there, and the last is chosen and saved whole.
TEST_F(GifPickerTest, LongFullHdAnimationShowsEveryFrame) {
    giffix::Gif g;
    g.width = 1920;
    g.height = 1080;
    for (int i = 0; i < 50; ++i) g.palette.push_back(frameColor(i));
    g.frames.push_back(giffix::solidFrame(1920, 1080, 0));
    for (int i = 1; i < 50; ++i) {
        giffix::Frame f = giffix::solidFrame(200, 100, static_cast<uint8_t>(i));
        f.left = 860;
        f.top = 490;
        g.frames.push_back(f);
    }
    testsupport::writeFile(at("recording.gif"), giffix::encode(g));
    auto p = loaded(at("recording.gif"));
    EXPECT_EQ(p->Label1->text(), "Select one frame from the following 50 frames");
    EXPECT_TRUE(p->Label3->isHidden());
    EXPECT_EQ(p->ScrollBox1->placement().height, 50 * 1080);

    p->Image1MouseUp(vcl::TMouseButton::mbLeft, 0, 10, 49 * 1080 + 7);
    EXPECT_EQ(p->SelectedFrame, 49);
    EXPECT_EQ(p->Label1->text(), "NO. 49     Total frames: 50      Selected frame: 49");
    EXPECT_EQ(middleOfSelected(*p), frameTColor(49));

    vt::answerFileDialog(at("last.bmp"));
    p->Savecurrentframeasbitmapfile1Click();
    const gs::Bitmap saved = *gs::loadBitmapFile(at("last.bmp"));
    EXPECT_EQ(saved, *p->GifPicture.frame(49));
    EXPECT_EQ(saved.pixel(960, 540), frameTColor(49));
    EXPECT_EQ(saved.pixel(5, 5), frameTColor(0));
}

// Where a picture passes a limit, the picker shows its first frames and says how many
// of the file's and why, and saving all frames says how many were saved.
TEST_F(GifPickerTest, PictureOverTheLimitsSaysHowManyFramesAndWhy) {
    // The program's own limit of frames, in a file of tiny frames.
    giffix::Gif tiny;
    tiny.width = tiny.height = 1;
    tiny.palette = {0x000000, 0xFFFFFF};
    for (int i = 0; i < 1001; ++i) tiny.frames.push_back(giffix::solidFrame(1, 1, static_cast<uint8_t>(i % 2)));
    testsupport::writeFile(at("many.gif"), giffix::encode(tiny));
    auto many = loaded(at("many.gif"));
    EXPECT_EQ(many->Label1->text(), "Select one frame from the following 1000 frames");
    EXPECT_FALSE(many->Label3->isHidden());
    EXPECT_EQ(many->Label3->text(),
              "Showing the first 1000 of the file's 1001 frames: a GIF picture is read up to 1000 frames.");

    // A budget of decoded pixels that four frames of 32 x 32 fill.
    const std::string ten = writeGif("ten.gif", 32, 32, 10);
    auto p = std::make_unique<TGifLoader>(window.get());
    p->GifFileName = ten;
    p->Limits.maxDecodedPixels = 4 * 32 * 32;
    p->LoadGifImageClick();
    EXPECT_EQ(p->Label1->text(), "Select one frame from the following 4 frames");
    EXPECT_EQ(p->Label3->text(),
              "Showing the first 4 of the file's 10 frames: a GIF picture is read up to 4096 pixels decoded.");
    vt::answerFileDialog(at("anim.bmp"));
    p->Saveallframesasbitmapfile1Click();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(gs::loadBitmapFile(at("anim" + std::to_string(i) + ".bmp"))->pixel(5, 5), frameTColor(i)) << i;
    EXPECT_FALSE(fs::exists(at("anim4.bmp")));
    const std::string base = at("anim");
    EXPECT_EQ(vt::shownMessages(),
              std::vector<std::string>{"Gif frames has been saved as:\n" + base + "0.bmp\n" + base +
                                       "1.bmp\n...\n...\nand so on.\n\n4 of the file's 10 frames were saved: a GIF "
                                       "picture is read up to 4096 pixels decoded."});

    // One frame saved of many is still said.
    vt::reset();
    auto one = std::make_unique<TGifLoader>(window.get());
    one->GifFileName = ten;
    one->Limits.maxFrames = 1;
    one->LoadGifImageClick();
    vt::answerFileDialog(at("first.bmp"));
    one->Saveallframesasbitmapfile1Click();
    EXPECT_TRUE(fs::exists(at("first0.bmp")));
    EXPECT_FALSE(fs::exists(at("first1.bmp")));
    EXPECT_EQ(vt::shownMessages(), std::vector<std::string>{"1 of the file's 10 frames was saved: a GIF picture is "
                                                            "read up to 1 frame."});
}

TEST_F(GifPickerTest, RightClickSelectsThenSavesTheFrame) {
    auto p = loaded(writeGif("ten.gif", 32, 32, 10));
    p->Image1MouseUp(vcl::TMouseButton::mbRight, 0, 3, 200);
    EXPECT_EQ(p->SelectedFrame, 6);
    EXPECT_TRUE(p->PopupMenu2->isVisible());
    p->PopupMenu2->hide();
    ASSERT_EQ(p->PopupMenu2->actions().size(), 2);
    EXPECT_EQ(p->PopupMenu2->actions()[0]->text(), "Save current frame as  bitmap file.");
    EXPECT_EQ(p->PopupMenu2->actions()[1]->text(), "Save all frames as bitmap file.");

    // The name exactly as entered: no extension added; an old file is replaced.
    testsupport::writeFile(at("frame"), {'o', 'l', 'd'});
    vt::answerFileDialog(at("frame"));
    p->Savecurrentframeasbitmapfile1->trigger();
    const gs::Bitmap saved = *gs::loadBitmapFile(at("frame"));
    EXPECT_EQ(saved, *p->GifPicture.frame(6));
    EXPECT_EQ(saved.pixel(0, 0), frameTColor(6));
    EXPECT_FALSE(fs::exists(at("frame.bmp")));
    EXPECT_EQ(vt::shown().back().caption, "Input file name");

    vt::cancelFileDialog();
    p->Savecurrentframeasbitmapfile1Click();
    EXPECT_TRUE(vt::shownMessages().empty());
}

TEST_F(GifPickerTest, SaveAllFrames) {
    auto p = loaded(writeGif("ten.gif", 32, 32, 10));
    vt::answerFileDialog(at("anim.bmp"));
    p->Saveallframesasbitmapfile1Click();
    EXPECT_EQ(vt::shown().front().caption, "Input a basic name:");
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(gs::loadBitmapFile(at("anim" + std::to_string(i) + ".bmp"))->pixel(5, 5), frameTColor(i)) << i;
    const std::string base = at("anim");
    EXPECT_EQ(vt::shownMessages(), std::vector<std::string>{"Gif frames has been saved as:\n" + base + "0.bmp\n" + base +
                                                            "1.bmp\n...\n...\nand so on."});

    // One frame: no message.
    vt::reset();
    auto one = loaded(writeGif("one.gif", 8, 8, 1));
    vt::answerFileDialog(at("single.bmp"));
    one->Saveallframesasbitmapfile1Click();
    EXPECT_TRUE(fs::exists(at("single0.bmp")));
    EXPECT_TRUE(vt::shownMessages().empty());
}

// A frame that cannot be written is said in the error box; the files before it are
// whole, the one in the way is untouched, no half-written or temporary file is left,
// and the notice of success is not shown.
TEST_F(GifPickerTest, FailedFrameSaveSaysWhyAndWritesNothingHalf) {
    auto p = loaded(writeGif("ten.gif", 32, 32, 10));
    fs::create_directory(dir() / "out");
    fs::create_directory(dir() / "out" / "f3.bmp");
    vt::answerFileDialog((dir() / "out" / "f.bmp").string());
    p->Saveallframesasbitmapfile1Click();
    ASSERT_EQ(vt::shownErrors().size(), 1u);
    EXPECT_NE(vt::shownErrors()[0].find("f3.bmp"), std::string::npos);
    EXPECT_TRUE(vt::shownMessages().empty());
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir() / "out")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"f0.bmp", "f1.bmp", "f2.bmp", "f3.bmp"}));
    EXPECT_TRUE(fs::is_directory(dir() / "out" / "f3.bmp"));

    vt::reset();
    vt::answerFileDialog((dir() / "nowhere" / "x.bmp").string());
    p->Savecurrentframeasbitmapfile1Click();
    EXPECT_EQ(vt::shownErrors().size(), 1u);
    EXPECT_FALSE(fs::exists(dir() / "nowhere"));
}

// Load Image's GIF step: one frame is taken at once; with several the picker opens and
// the frame selected when it closes, however it closes, becomes the picture.
TEST_F(GifPickerTest, LoadImageTakesTheChosenFrame) {
    struct Case {
        const char* what;
        int frames, clickY;
        bool closeWithOk;
        int expectFrame;
        int pickerShown;
    };
    const Case cases[] = {
        {"one frame: no picker", 1, -1, true, 0, 0},
        {"ten frames, frame 3, OK", 10, 100, true, 3, 1},
        {"ten frames, frame 7, closed", 10, 230, false, 7, 1},
        {"ten frames, nothing picked", 10, -1, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window = std::make_unique<app::TGlyphsmith>();
        const std::string gif = writeGif("anim.GIF", 32, 32, c.frames);
        int pickers = 0;
        vcl::ScopedModalDriver driver([&](vcl::TForm& form) {
            if (auto* p = dynamic_cast<TGifLoader*>(&form)) {
                ++pickers;
                EXPECT_EQ(gifpicker::GifLoader, p);
                if (c.clickY >= 0) p->Image1MouseUp(vcl::TMouseButton::mbLeft, 0, 1, c.clickY);
                if (c.closeWithOk) p->BitBtn1->click();
                return;
            }
            finishWizard()(form);
        });
        load(gif);
        EXPECT_EQ(pickers, c.pickerShown);
        EXPECT_EQ(gifpicker::GifLoader, nullptr);
        EXPECT_EQ(app::CurrentFile, window->WorkFolder + "eitemp.bmp");
        ASSERT_EQ(window->IconColor.width(), 32);
        EXPECT_EQ(window->IconColor.pixel(16, 16), frameTColor(c.expectFrame));
        EXPECT_TRUE(vt::shownMessages().empty());
        EXPECT_TRUE(vt::shownErrors().empty());
    }
}

// A one-frame picture one row high: the first selection, made at row 1, is still its
// only frame.
TEST_F(GifPickerTest, OneRowPictureIsTaken) {
    const std::string gif = writeGif("row.gif", 5, 1, 1);
    int wizards = 0;
    vcl::ScopedModalDriver driver([&](vcl::TForm& form) {
        ++wizards;
        EXPECT_NE(dynamic_cast<editor::TIconEditor*>(&form), nullptr);
        form.setModalResult(vcl::mrCancel);
    });
    load(gif);
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(gs::loadBitmapFile(window->WorkFolder + "eitemp.bmp")->width(), 5);
}

// A file that is not a readable GIF ends the step without a word; the later steps do
// not match, and nothing is loaded.
TEST_F(GifPickerTest, UnreadableGifSaysSo) {
    CancelCounter opened;
    vcl::ScopedModalDriver driver(opened.driver());
    testsupport::writeFile(at("bad.gif"), {'G', 'I', 'F', '8', '9', 'a', 1, 2, 3});
    testsupport::writeFile(at("empty.gif"), {});
    for (const char* name : {"bad.gif", "empty.gif", "missing.gif"}) {
        SCOPED_TRACE(name);
        load(at(name));
        EXPECT_EQ(app::CurrentFile, at(name));
        EXPECT_EQ(opened.opened, 0);
        EXPECT_TRUE(window->IconColor.empty());
        EXPECT_TRUE(vt::shownMessages().empty());
        EXPECT_EQ(vt::shownErrors(), std::vector<std::string>{"Can not read the GIF picture " + at(name)});
        vt::reset();
    }
}

}  // namespace
}  // namespace commandstest
