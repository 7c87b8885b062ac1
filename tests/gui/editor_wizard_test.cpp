// The editor wizard driven through its pages as the main window opens it: a picture
// file, "Begin", the size page, the transparency page (or not), the pixel editing
// page, the colour depth page and "Finish" or Cancel.
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

#include "core/editor/depth.h"
#include "core/editor/mask.h"
#include "core/gdi/bitmap_file.h"
#include "gui/editor/icon_editor.h"
#include "gui/vcl/answers.h"
#include "gui/vcl/screen.h"
#include "gui_test_support.h"

namespace vt = vcl::testing;
using editor::TIconEditor;

namespace {

// 48 x 48, 32 bits: the left half opaque (red 200, green 30, blue 10), the right half
// white with alpha 0, as a PNG with an alpha channel reaches the wizard.
gs::Bitmap halfTransparentPicture() {
    gs::Bitmap b(48, 48, gs::PixelFormat::pf32bit);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            b.setPixelQuad(x, y, x < 24 ? gs::RgbQuad{10, 30, 200, 255} : gs::RgbQuad{255, 255, 255, 0});
    return b;
}

class EditorWizardTest : public ::testing::Test {
protected:
    // Writes the work bitmap file and opens the wizard on it as Load Image does.
    void open(const gs::Bitmap& picture) {
        const std::string path = (dir.path() / "eitemp.bmp").string();
        EXPECT_TRUE(gs::saveBitmapFile(picture, path));
        wizard = std::make_unique<TIconEditor>();
        wizard->SourcePath = path;
        wizard->setActivePage(wizard->TabSheet1);
        wizard->InitImagesClick();
    }
    // A 48 x 32 picture on the size page, its size box's text field ready for typing.
    QLineEdit* openForTypedSizes() {
        gs::Bitmap picture(48, 32, gs::PixelFormat::pf32bit);
        picture.fill(gs::RGB(0, 128, 255));
        gs::setAllAlpha(picture, 0);
        open(picture);
        return wizard->ComboBox1->lineEdit();
    }
    int run(std::function<void(TIconEditor&)> steps) {
        vcl::ScopedModalDriver driver([&](vcl::TForm& f) { steps(static_cast<TIconEditor&>(f)); });
        return wizard->ShowModal();
    }

    testsupport::TempDir dir;
    std::unique_ptr<TIconEditor> wizard;
};

void expectPage(const TIconEditor& w, QWidget* page, const char* title, const char* status) {
    EXPECT_EQ(w.ActivePage(), page);
    EXPECT_EQ(w.windowTitle().toStdString(), title);
    EXPECT_EQ(w.StatusText().toStdString(), status);
}

}  // namespace

// The depth page starts from the format of the icon the owner shows.
TEST_F(EditorWizardTest, DepthPageStartsFromTheCurrentIcon) {
    open(halfTransparentPicture());
    wizard->CurrentIconFormat = gs::PixelFormat::pf4bit;
    run([&](TIconEditor& w) {
        w.BitBtn1Click();
        w.BitBtn6Click();
        EXPECT_EQ(w.ComboBox2->currentIndex(), gs::depthItemOf(gs::PixelFormat::pf4bit));
        EXPECT_NE(gs::depthItemOf(gs::PixelFormat::pf4bit), 5);
        w.BitBtn3Click();
    });
}

// Alpha gives the mask, so "Next >>" skips the transparency page; "Finish" at 32 and at
// 8 bits ("Optimized") returns the images at 32 x 32.
TEST_F(EditorWizardTest, PictureWithAlphaGoesThroughToFinish) {
    struct Case {
        int depthItem;
        gs::PixelFormat format;
    };
    for (const Case c : {Case{5, gs::PixelFormat::pf32bit}, Case{2, gs::PixelFormat::pf8bit}}) {
        SCOPED_TRACE(c.depthItem);
        open(halfTransparentPicture());
        EXPECT_EQ(editor::IconEditor, wizard.get());
        expectPage(*wizard, wizard->TabSheet1, "Adjust Icon Size", "Adjust Icon Size");
        EXPECT_TRUE(wizard->DirectEdit);
        EXPECT_FALSE(wizard->cbRemoveTrans->isHidden());
        EXPECT_TRUE(wizard->cbRemoveTrans->isChecked());
        EXPECT_EQ(wizard->ComboBox1->currentText(), "48x48");
        EXPECT_EQ(wizard->Lim1width->text(), "Width: 48");

        const int result = run([&](TIconEditor& w) {
            w.ComboBox1->setCurrentIndex(1);  // "32x32"
            w.ComboBox1Change();
            EXPECT_EQ(w.Image1->Bitmap().width(), 32);
            w.BitBtn1Click();
            // The status bar says where the transparency page went.
            expectPage(w, w.TabSheet4, "Edit Icon",
                       "Edit icon. The transparency comes from the picture's alpha channel "
                       "(\"Automatic icon identification\").");
            EXPECT_EQ(w.ComboBox3->currentText(), "11X") << "a 32 x 32 icon opens at 11X";
            w.BitBtn7Click();  // "<< Prev" returns to the size page...
            expectPage(w, w.TabSheet1, "Adjust Icon Size", "Adjust Icon Size");
            w.BitBtn1Click();  // ...and "Next >>" builds the work images again
            w.BitBtn6Click();
            expectPage(w, w.TabSheet3, "Set Icon Color Bits", "Set icon color bits.");
            EXPECT_EQ(w.ComboBox2->currentIndex(), 5) << "no current icon: 32 bits";
            w.ComboBox2->setCurrentIndex(c.depthItem);
            w.BitBtn3Click();
        });

        ASSERT_EQ(result, vcl::mrOk);
        const gs::Bitmap& color = wizard->WorkColor;
        const gs::Bitmap& mask = wizard->WorkMask;
        ASSERT_EQ(color.width(), 32);
        ASSERT_EQ(color.height(), 32);
        EXPECT_EQ(color.pixelFormat(), c.format);
        ASSERT_EQ(mask.width(), 32);
        // 48 -> 32: the source edge at column 24 falls on the edge of column 16.
        for (int y : {0, 31})
            for (int x : {0, 15, 16, 31}) {
                SCOPED_TRACE(testing::Message() << x << "," << y);
                const gs::RgbQuad q = color.pixelQuad(x, y);
                if (x < 16) {
                    EXPECT_EQ(mask.scanLine(y)[x], 0);
                    EXPECT_NEAR(q.r, 200, 8);
                    EXPECT_NEAR(q.g, 30, 8);
                    EXPECT_NEAR(q.b, 10, 8);
                } else {
                    EXPECT_EQ(mask.scanLine(y)[x], 255);
                    EXPECT_EQ(q, (gs::RgbQuad{0, 0, 0, c.format == gs::PixelFormat::pf32bit ? uint8_t(0) : uint8_t(255)}));
                }
            }
        if (c.format == gs::PixelFormat::pf32bit) {
            EXPECT_EQ(color.pixelQuad(0, 0), (gs::RgbQuad{10, 30, 200, 255}));
        } else {
            EXPECT_EQ(color.palette().size(), 256u);
        }
    }
}

// A picture without alpha goes through the transparency page; every page returns the
// way it came, and leaving without "Finish" is Cancel.
TEST_F(EditorWizardTest, OpaquePictureVisitsTransparencyPageAndCancels) {
    gs::Bitmap picture(20, 10, gs::PixelFormat::pf32bit);  // alpha all 0: no alpha channel
    picture.fill(gs::RGB(0, 128, 255));
    for (int x = 5; x < 15; ++x) picture.setPixelQuad(x, 5, {0, 0, 0, 0});
    gs::setAllAlpha(picture, 0);
    open(picture);
    EXPECT_FALSE(wizard->DirectEdit);
    EXPECT_TRUE(wizard->cbRemoveTrans->isHidden());
    EXPECT_FALSE(wizard->cbWeqH->isChecked()) << "not square";
    EXPECT_EQ(wizard->ComboBox1->currentText(), "20x10");

    vcl::testing::ScreenHooks hooks;
    hooks.setCursorPos = [](QPoint) {};
    const auto old = vcl::testing::setScreenHooks(hooks);
    const int result = run([](TIconEditor& w) {
        w.BitBtn1Click();
        expectPage(w, w.TabSheet2, "Select Transparent Color", "Select transparent color.");
        EXPECT_EQ(w.WorkMask.scanLine(0)[0], 0) << "\"Transparent\" unchecked: nothing transparent";
        w.CheckBox1->setChecked(true);
        w.CheckBox1Click();  // the top-left colour becomes the transparent colour
        EXPECT_EQ(w.WorkMask.scanLine(0)[0], 255);
        EXPECT_EQ(w.WorkMask.scanLine(5)[7], 0) << "the black line stays";
        EXPECT_EQ(w.WorkColor.pixelQuad(0, 0), (gs::RgbQuad{0, 0, 0, 0}));
        w.BitBtn2Click();
        expectPage(w, w.TabSheet4, "Edit Icon", "Edit icon.");
        w.BitBtn7Click();
        expectPage(w, w.TabSheet2, "Select Transparent Color", "Select transparent color.");
        w.BitBtn4Click();
        expectPage(w, w.TabSheet1, "Adjust Icon Size", "Adjust Icon Size");
    });
    vcl::testing::setScreenHooks(old);
    EXPECT_EQ(result, vcl::mrCancel);
}

// A width or height of 0 is refused on "Next >>" with a message; the page stays.
TEST_F(EditorWizardTest, ZeroSizeIsRefused) {
    open(halfTransparentPicture());
    wizard->cbWeqH->setChecked(false);
    for (const QSize size : {QSize(0, 0), QSize(0, 32), QSize(32, 0)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        vt::reset();
        wizard->TrackBar1->setValue(size.width());
        wizard->TrackBar2->setValue(size.height());
        wizard->BitBtn1Click();
        EXPECT_EQ(vt::shownMessages(),
                  std::vector<std::string>{"The icon width and height must be at least 1 pixel."});
        EXPECT_EQ(wizard->ActivePage(), wizard->TabSheet1);
        EXPECT_TRUE(wizard->WorkColor.empty());
    }
    wizard->TrackBar1->setValue(1);
    wizard->TrackBar2->setValue(1);
    vt::reset();
    wizard->BitBtn1Click();
    EXPECT_TRUE(vt::shownMessages().empty());
    EXPECT_EQ(wizard->WorkColor.width(), 1);
}

// The colour depth page's controls: what shows for a 32-bit work image at 1 bit, the
// opacity switch, and a palette cell edited by hand that "Finish" then uses.
TEST_F(EditorWizardTest, DepthPagePaletteEditing) {
    open(halfTransparentPicture());
    wizard->BitBtn1Click();
    wizard->BitBtn6Click();
    TIconEditor& w = *wizard;
    ASSERT_EQ(w.ActivePage(), w.TabSheet3);
    w.ComboBox2->setCurrentIndex(0);  // 1 bit
    EXPECT_FALSE(w.cbRemovealpha->isHidden()) << "32-bit work image to a smaller depth";
    EXPECT_FALSE(w.cbPalette->isHidden());
    EXPECT_TRUE(w.imP->isHidden()) << "\"Adjust Palette\" unchecked";

    w.cbRemovealpha->setChecked(false);
    w.cbRemovealphaClick();
    EXPECT_EQ(w.TBAlpha->value(), -1);
    EXPECT_FALSE(w.TBAlpha->isEnabled());
    w.cbRemovealpha->setChecked(true);
    w.cbRemovealphaClick();
    EXPECT_EQ(w.TBAlpha->value(), 255);

    w.cbPalette->setChecked(true);
    w.cbPaletteClick();
    EXPECT_FALSE(w.imP->isHidden());
    EXPECT_FALSE(w.palSelect->isHidden());
    EXPECT_EQ(w.palSelect->currentText(), "Optimized");

    vt::answerColorDialog(gs::RGB(0, 255, 0));
    w.imPMouseUp(vcl::TMouseButton::mbLeft, 0, 3, 3);  // cell 0
    EXPECT_EQ(w.palSelect->currentText(), "Custome");
    w.imPMouseUp(vcl::TMouseButton::mbLeft, 0, 19, 3);  // cell 2: beyond the 2 entries of 1 bit
    EXPECT_EQ(vt::pendingAnswers(), 0u);
    EXPECT_EQ(vt::shown().size(), 1u) << "only the first click opened the colour dialog";

    w.BitBtn3Click();
    EXPECT_EQ(w.ModalResult(), vcl::mrOk);
    ASSERT_EQ(w.WorkColor.pixelFormat(), gs::PixelFormat::pf1bit);
    ASSERT_EQ(w.WorkColor.palette().size(), 2u);
    EXPECT_EQ(w.WorkColor.palette()[0], (gs::RgbQuad{0, 255, 0, 0}));
}

// Typing into the size box drops only the typed key above code 60: the "x" already in
// the text stays, and a text that names an entry selects it.
TEST_F(EditorWizardTest, SizeBoxFiltersOnlyTypedKeys) {
    QLineEdit* box = openForTypedSizes();
    ASSERT_EQ(box->text(), "48x32");
    box->end(false);
    const auto key = [&](Qt::Key k, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(box, &press);
    };
    key(Qt::Key_Backspace, QString());
    EXPECT_EQ(box->text(), "48x3");
    key(Qt::Key_A, QStringLiteral("a"));
    key(Qt::Key_X, QStringLiteral("x"));
    EXPECT_EQ(box->text(), "48x3") << "letters are dropped as they are typed";
    key(Qt::Key_8, QStringLiteral("8"));
    EXPECT_EQ(box->text(), "48x38");
    EXPECT_EQ(wizard->TrackBar1->value(), 48);
    EXPECT_EQ(wizard->TrackBar2->value(), 32) << "a text that names no entry changes nothing";

    key(Qt::Key_Backspace, QString());
    key(Qt::Key_Backspace, QString());
    key(Qt::Key_4, QStringLiteral("4"));
    key(Qt::Key_8, QStringLiteral("8"));
    EXPECT_EQ(wizard->TrackBar1->value(), 48);
    EXPECT_EQ(wizard->TrackBar2->value(), 48) << "\"48x48\" selects its entry";
    EXPECT_EQ(wizard->ComboBox1->currentIndex(), 2);
}

// Typing into the size box that takes nothing says so in the status bar, what was
// typed and what to do instead; once a size takes effect the page's text returns.
TEST_F(EditorWizardTest, SizeBoxSaysWhenTypingTakesNothing) {
    QLineEdit* box = openForTypedSizes();
    box->end(false);
    const auto key = [&](Qt::Key k, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(box, &press);
        return wizard->StatusText().toStdString();
    };
    EXPECT_EQ(wizard->StatusText(), "Adjust Icon Size");
    EXPECT_EQ(key(Qt::Key_8, QStringLiteral("8")),
              "\"48x328\" is not a size of the Icon Size list; drag Width and Height for other sizes.");
    EXPECT_EQ(key(Qt::Key_A, QStringLiteral("a")),
              "\"a\" cannot be typed in Icon Size; choose a size from its list or drag Width and Height.");
    EXPECT_EQ(wizard->TrackBar2->value(), 32) << "nothing changed";
    for (int i = 0; i < 3; ++i) key(Qt::Key_Backspace, QString());
    EXPECT_NE(key(Qt::Key_4, QStringLiteral("4")), "Adjust Icon Size") << "\"48x4\"";
    EXPECT_EQ(key(Qt::Key_8, QStringLiteral("8")), "Adjust Icon Size") << "\"48x48\"";
    EXPECT_EQ(box->text(), "48x48");
    EXPECT_EQ(wizard->TrackBar2->value(), 48);

    // A size set otherwise also ends the message.
    key(Qt::Key_Backspace, QString());
    ASSERT_NE(wizard->StatusText(), "Adjust Icon Size");
    wizard->TrackBar1->setValue(20);
    EXPECT_EQ(wizard->StatusText(), "Adjust Icon Size");
}

// A person's typing reaches the size list itself (its text field passes the focus to
// it): letters are dropped there too, and said.
TEST_F(EditorWizardTest, TypingIntoTheSizeListItselfIsFilteredToo) {
    QLineEdit* box = openForTypedSizes();
    box->end(false);
    const auto key = [&](Qt::Key k, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(wizard->ComboBox1, &press);
    };
    key(Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(box->text().toStdString(), "48x32");
    EXPECT_EQ(wizard->StatusText().toStdString(),
              "\"a\" cannot be typed in Icon Size; choose a size from its list or drag Width and Height.");
    key(Qt::Key_Backspace, QString());
    key(Qt::Key_8, QStringLiteral("8"));
    EXPECT_EQ(box->text().toStdString(), "48x38") << "digits and editing keys pass";
}
