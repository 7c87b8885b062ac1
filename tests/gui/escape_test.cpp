// Escape closes the editor wizard, the GIF frame picker, the capture window and the
// page window as their close button does, from whichever of their controls has the
// keyboard; in the wizard of Modify Icon that leaves the icon as it was.
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "commands_test_support.h"
#include "core/gdi/bitmap_file.h"
#include "gui/capture/select_area.h"
#include "gui/gifpicker/gif_loader.h"
#include "gui/vcl/screen.h"
#include "support/gif_writer.h"

namespace commandstest {
namespace {

void pressEscape(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

class EscapeTest : public CommandsTest {};

TEST_F(EscapeTest, ClosesEachWindowFromTheControlWithTheKeyboard) {
    gs::Bitmap picture(16, 16, gs::PixelFormat::pf24bit);
    picture.fill(gs::clWhite);
    const std::string bmp = at("eitemp.bmp");
    EXPECT_TRUE(gs::saveBitmapFile(picture, bmp));
    giffix::Gif g;
    g.width = g.height = 8;
    g.palette = {0x000000, 0xFFFFFF};
    g.frames = {giffix::solidFrame(8, 8, 0), giffix::solidFrame(8, 8, 1)};
    testsupport::writeFile(at("two.gif"), giffix::encode(g));

    editor::TIconEditor wizard(window.get());
    wizard.SourcePath = bmp;
    wizard.InitImagesClick();
    gifpicker::TGifLoader picker(window.get());
    picker.GifFileName = at("two.gif");
    picker.LoadGifImageClick();
    capture::TForm2 capture(window.get());

    struct Case {
        const char* what;
        vcl::TForm* form;
        QWidget* focus;
    };
    const Case cases[] = {
        {"wizard, size box", &wizard, wizard.ComboBox1->lineEdit()},
        {"wizard, keyboard cursor", &wizard, wizard.IVfocus},
        {"wizard, Next >>", &wizard, wizard.BitBtn1},
        {"GIF picker, frames", &picker, picker.ScrollBox1},
        {"capture window, size box", &capture, capture.ComboBox1->lineEdit()},
        {"capture window, Ok", &capture, capture.BitBtn4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.form->show();
        c.focus->setFocus();
        ASSERT_TRUE(c.form->isVisible());
        pressEscape(c.focus);
        EXPECT_FALSE(c.form->isVisible());
    }
}

// The real modal loop of Modify Icon: Escape in the wizard is Cancel, and the current
// icon and its file stay as they were.
TEST_F(EscapeTest, InTheWizardOfModifyIconLeavesTheIconAsItWas) {
    load(writeIcon("current.ico", {{32, 0x336699}}));
    ASSERT_EQ(window->IconColor.width(), 32);
    const gs::Bitmap before = window->IconColor;
    const auto fileBefore = testsupport::readFile(workIcon());

    // A person at the keyboard: once the wizard is up, Escape in whatever has the focus.
    bool escaped = false, forced = false;
    QTimer person;
    person.setInterval(10);
    QObject::connect(&person, &QTimer::timeout, [&] {
        auto* w = qobject_cast<editor::TIconEditor*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible()) return;
        if (!escaped) {
            escaped = true;
            w->ComboBox1->lineEdit()->setFocus();
            pressEscape(QApplication::focusWidget() ? QApplication::focusWidget() : w);
        } else {
            forced = true;  // Escape did not close it: end the loop so the test can fail
            w->setModalResult(vcl::mrAbort);
        }
    });
    person.start();
    vt::setHeadless(false);
    window->suiButton2Click();
    vt::setHeadless(true);
    person.stop();

    EXPECT_TRUE(escaped) << "the wizard was shown";
    EXPECT_FALSE(forced) << "Escape closed the wizard";
    EXPECT_EQ(window->IconColor, before);
    EXPECT_EQ(testsupport::readFile(workIcon()), fileBefore);
}

}  // namespace
}  // namespace commandstest
