// The form layer: modal driver, queued answers, error box, picture view, conversions.
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/error.h"
#include "support/icon_fixtures.h"
#include "core/result.h"
#include "gui/vcl/answers.h"
#include "gui/vcl/color_box.h"
#include "gui/vcl/dialogs.h"
#include "gui/vcl/form.h"
#include "gui/vcl/image_convert.h"
#include "gui/vcl/message_box.h"
#include "gui/vcl/picture_preview.h"
#include "gui/vcl/picture_view.h"
#include "gui/vcl/screen.h"
#include "gui/vcl/screen_cursor.h"
#include "gui/vcl/status_text.h"
#include "gui/vcl/timer.h"
#include "gui_test_support.h"

namespace vt = vcl::testing;

namespace {

// Counts each onShowForm and onCloseForm call, so the tests can check that every ShowModal both
// shows and closes the form, whichever way its result came.
class CountingForm : public vcl::TForm {
public:
    int shows = 0, closes = 0;

protected:
    void onShowForm() override { ++shows; }
    void onCloseForm() override { ++closes; }
};

// Captures what the failure reporter is told, instead of failing the test.
class CapturedFailures {
public:
    // While this object lives, each reported failure text is appended to texts instead of failing
    // the test. The destructor installs a reporter that adds a gtest failure prefixed "headless:
    // ", so any unanswered prompt after this scope fails the running test again.
    CapturedFailures() { vt::setFailureReporter([this](const std::string& s) { texts.push_back(s); }); }
    ~CapturedFailures() {
        vt::setFailureReporter([](const std::string& what) { ADD_FAILURE() << "headless: " << what; });
    }
    std::vector<std::string> texts;
};

}  // namespace

// Each driver lives only in its block, so the second ShowModal sees only the driver that sets
// nothing. The first run returns mrOk and ModalResult keeps it; the second gets no result and
// comes back as mrCancel. Both runs count, giving 2 shows and 2 closes, and the last entry
// recorded in shown() is of kind Modal.
TEST(ModalDriver, StandsInForThePersonAndGivesTheResult) {
    CountingForm form;
    {
        vcl::ScopedModalDriver driver([](vcl::TForm& f) { f.setModalResult(vcl::mrOk); });
        EXPECT_EQ(form.ShowModal(), vcl::mrOk);
        EXPECT_EQ(form.ModalResult(), vcl::mrOk);
    }
    {
        vcl::ScopedModalDriver driver([](vcl::TForm&) {});
        EXPECT_EQ(form.ShowModal(), vcl::mrCancel) << "a window closed without a result is cancelled";
    }
    EXPECT_EQ(form.shows, 2);
    EXPECT_EQ(form.closes, 2);
    ASSERT_FALSE(vt::shown().empty());
    EXPECT_EQ(vt::shown().back().kind, vt::ShownKind::Modal);
}

// With no driver installed, a headless ShowModal throws NoAnswer rather than waiting, and reports
// exactly once with a text that mentions "modal". CapturedFailures holds that report so the test
// itself does not fail.
TEST(ModalDriver, HeadlessShowModalWithoutDriverFailsInsteadOfBlocking) {
    CapturedFailures failures;
    CountingForm form;
    EXPECT_THROW(form.ShowModal(), vt::NoAnswer);
    ASSERT_EQ(failures.texts.size(), 1u);
    EXPECT_NE(failures.texts[0].find("modal"), std::string::npos);
}

// Headless mode is switched off so ShowModal runs a real modal loop. The zero-delay timer can only
// fire once that loop handles events; setting mrYes then ends the loop and hides the form.
TEST(ModalDriver, SettingAResultClosesARealModalLoop) {
    vt::setHeadless(false);
    CountingForm form;
    QTimer::singleShot(0, &form, [&] { form.setModalResult(vcl::mrYes); });
    const int result = form.ShowModal();
    // Headless mode is put back right after the loop returns and before any check, because the
    // other tests here expect ShowModal and message boxes to fail instead of waiting.
    vt::setHeadless(true);
    EXPECT_EQ(result, vcl::mrYes);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.closes, 1);
}

// Queued answers are taken first in, first out: the first box gets IDYES and the second gets
// IDCANCEL. The second is returned as queued even though MB_YESNO has no Cancel button. After both
// boxes nothing is left pending, and shown() keeps each box's caption, flags and text in order.
TEST(MessageBoxes, QueuedAnswersAreTakenInOrderAndRecorded) {
    vt::answerMessageBox(vcl::IDYES);
    vt::answerMessageBox(vcl::IDCANCEL);
    EXPECT_EQ(vcl::MessageBox(nullptr, "Icon file\nx.ico\nhas existed.", "Insert or overwrite",
                              vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION),
              vcl::IDYES);
    EXPECT_EQ(vcl::MessageBox(nullptr, "File\nx.png\nhas existed.", "Overwrite", vcl::MB_YESNO | vcl::MB_ICONQUESTION),
              vcl::IDCANCEL);
    EXPECT_EQ(vt::pendingAnswers(), 0u);
    ASSERT_EQ(vt::shown().size(), 2u);
    EXPECT_EQ(vt::shown()[0].caption, "Insert or overwrite");
    EXPECT_EQ(vt::shown()[0].flags, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION);
    EXPECT_EQ(vt::shown()[1].caption, "Overwrite");
    EXPECT_EQ(vt::shown()[1].text, "File\nx.png\nhas existed.");
}

// A question with no queued answer throws NoAnswer, and the single report names the box by its
// caption "Save File".
TEST(MessageBoxes, UnansweredQuestionFailsLoudly) {
    CapturedFailures failures;
    EXPECT_THROW(vcl::MessageBox(nullptr, "Icons have been modified, Do you want to save them?", "Save File",
                                 vcl::MB_YESNO | vcl::MB_ICONQUESTION),
                 vt::NoAnswer);
    ASSERT_EQ(failures.texts.size(), 1u);
    EXPECT_NE(failures.texts[0].find("Save File"), std::string::npos);
}

// Plain messages and failures need no answer; shownMessages lists their texts in the order shown.
// The Declined failure adds nothing, so only two entries remain, and the CannotOpen failure reads
// "Can not open file /nowhere.ico".
TEST(MessageBoxes, PlainAndCoreMessagesAreNotedWithoutAnAnswer) {
    vcl::ShowMessage("Please load or capture an image firstly.");
    vcl::ShowFailure(gs::Failure(gs::Fault::CannotOpen, gs::Format::Executable, "/nowhere.ico"));
    vcl::ShowFailure(gs::Failure(gs::Fault::Declined));  // the person's own choice: nothing to say
    EXPECT_EQ(vt::shownMessages(),
              (std::vector<std::string>{"Please load or capture an image firstly.", "Can not open file /nowhere.ico"}));
}

// Both timers share one context and fire in the order they were set. The first throws from inside
// an event handler; its text must end up in shownErrors, and the second timer must still run,
// which proves the loop went on delivering events.
TEST(ErrorBox, AnErrorLeavingAnEventHandlerIsShownAndTheProgramGoesOn) {
    bool laterRan = false;
    QObject context;
    QTimer::singleShot(0, &context, [] { throw gs::Error("The file is damaged."); });
    QTimer::singleShot(0, &context, [&] { laterRan = true; });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(vt::shownErrors(), std::vector<std::string>{"The file is damaged."});
    EXPECT_TRUE(laterRan);
}

// The first answer has no extension, so the DefaultExt ".ico" is added, giving "/home/u/pic.ico".
// Because the answer names no filter, FilterIndex stays at 3. The second answer picks filter 2 and
// already has an extension, so it is kept as given. A cancel returns false and leaves FileName
// alone. An open dialog never adds the default extension.
TEST(FileDialogs, AnswersGiveNameAndFilterIndexAndTheDefaultExtension) {
    vcl::TSaveDialog save;
    save.DefaultExt = ".ico";
    save.Filter = "ICON|*.ico|BMP|*.bmp|PNG|*.png";
    save.FilterIndex = 3;

    vt::answerFileDialog("/home/u/pic");
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, "/home/u/pic.ico");
    EXPECT_EQ(save.FilterIndex, 3) << "the dialog keeps the index it was left at";
    EXPECT_EQ(vt::shown().back().kind, vt::ShownKind::SaveDialog);
    EXPECT_EQ(vt::shown().back().filterIndex, 3);
    EXPECT_EQ(vt::shown().back().filter, "ICON|*.ico|BMP|*.bmp|PNG|*.png");

    vt::answerFileDialog("/home/u/pic.png", 2);
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, "/home/u/pic.png");
    EXPECT_EQ(save.FilterIndex, 2);

    vt::cancelFileDialog();
    EXPECT_FALSE(save.Execute());
    EXPECT_EQ(save.FileName, "/home/u/pic.png");

    vcl::TOpenPictureDialog open;
    open.DefaultExt = "ico";
    vt::answerFileDialog("/home/u/README");
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, "/home/u/README") << "an open dialog takes the name as chosen";
    EXPECT_EQ(vt::shown().back().kind, vt::ShownKind::OpenDialog);
}

// Each "name|patterns" pair becomes "name (patterns)", with ';' between patterns turned into
// spaces. withDefaultExt looks only at the last path part, so the dot in "/a.b" does not count as
// an extension. A leading dot on the extension is optional, and an empty extension leaves the name
// unchanged.
TEST(FileDialogs, FilterStringsBecomeQtNameFilters) {
    EXPECT_EQ(vcl::qtNameFilters("Icon|*.ico;*.exe;*.dll;*.ocx;*.scr|*.*|*.*"),
              (QStringList{"Icon (*.ico *.exe *.dll *.ocx *.scr)", "*.* (*.*)"}));
    EXPECT_EQ(vcl::withDefaultExt("/a.b/name", "ico"), "/a.b/name.ico");
    EXPECT_EQ(vcl::withDefaultExt("/a/name.bmp", ".ico"), "/a/name.bmp");
    EXPECT_EQ(vcl::withDefaultExt("/a/name", ""), "/a/name");
}

// The box starts on black. Activating index 0 opens the colour dialog: an answered colour is
// selected and fires OnChange once, while a cancel changes neither the selection nor the count. A
// named entry such as "Red" is selected without any dialog.
TEST(ColorDialogAndBox, CustomColourComesFromTheColourDialog) {
    vcl::TColorBox box(nullptr, QRect(0, 0, 145, 22));
    EXPECT_EQ(box.Selected(), gs::clBlack);
    int changes = 0;
    box.OnChange = [&] { ++changes; };

    vt::answerColorDialog(gs::RGB(1, 2, 3));
    emit box.activated(0);  // "Custom..."
    EXPECT_EQ(box.Selected(), gs::RGB(1, 2, 3));
    EXPECT_EQ(changes, 1);

    vt::cancelColorDialog();
    emit box.activated(0);
    EXPECT_EQ(box.Selected(), gs::RGB(1, 2, 3));
    EXPECT_EQ(changes, 1) << "a cancelled custom colour changes nothing";

    const int red = box.findText("Red");
    ASSERT_GE(red, 0);
    emit box.activated(red);
    EXPECT_EQ(box.Selected(), gs::clRed);
    EXPECT_EQ(changes, 2);
}

// A 24-bit bitmap keeps its RGB values through toQImage. From ARGB32 the quad is stored blue
// first, and alpha 128 is kept unpremultiplied. toQImage shows alpha only when its second argument
// is true; otherwise the picture is drawn opaque. A 4-bit palette image still yields the red and
// blue it was made from.
TEST(ImageConvert, BitmapToQImageAndBack) {
    gs::Bitmap bmp(3, 2, gs::PixelFormat::pf24bit);
    bmp.setPixel(0, 0, gs::RGB(10, 20, 30));
    bmp.setPixel(2, 1, gs::RGB(250, 128, 1));
    const QImage img = vcl::toQImage(bmp);
    EXPECT_EQ(img.size(), QSize(3, 2));
    EXPECT_EQ(img.pixel(0, 0), qRgb(10, 20, 30));
    EXPECT_EQ(img.pixel(2, 1), qRgb(250, 128, 1));

    QImage argb(2, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(10, 20, 30, 128));
    argb.setPixel(1, 0, qRgba(0, 0, 0, 0));
    const gs::Bitmap back = vcl::fromQImage(argb, gs::PixelFormat::pf32bit);
    EXPECT_EQ(back.pixelQuad(0, 0), (gs::RgbQuad{30, 20, 10, 128})) << "straight alpha is kept";
    EXPECT_EQ(vcl::toQImage(back, true).pixel(0, 0), qRgba(10, 20, 30, 128));
    EXPECT_EQ(vcl::toQImage(back).pixel(0, 0), qRgb(10, 20, 30)) << "a view shows the picture opaque";

    gs::Bitmap pal(2, 1, gs::PixelFormat::pf24bit);
    pal.setPixel(0, 0, gs::clRed);
    pal.setPixel(1, 0, gs::clBlue);
    pal.setPixelFormat(gs::PixelFormat::pf4bit);
    const QImage fromPal = vcl::toQImage(pal);
    EXPECT_EQ(fromPal.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(fromPal.pixel(1, 0), qRgb(0, 0, 255));
}

// A 50x40 picture in a 100x100 view. Centred, it sits at offset (25, 30), so view point (30, 40)
// maps to (5, 10). Stretched, it is scaled by 2 across and 2.5 down, so (30, 40) maps to (15, 16).
// Press and release must both arrive at the same picture point.
TEST(PictureView, MouseEventsArriveInPictureCoordinates) {
    struct Case {
        const char* name;
        bool center, stretch;
        QPoint view, expected;
    };
    const Case cases[] = {
        {"1:1", false, false, {30, 40}, {30, 40}},
        {"centred 50x40 in 100x100", true, false, {30, 40}, {5, 10}},
        {"stretched 50x40 to 100x100", false, true, {30, 40}, {15, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vcl::TImage view;
        view.resize(100, 100);
        view.setBitmap(gs::Bitmap(50, 40));
        view.setCenter(c.center);
        view.setStretch(c.stretch);
        std::vector<QPoint> got;
        view.OnMouseDown = [&](vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
            EXPECT_EQ(b, vcl::TMouseButton::mbRight);
            EXPECT_TRUE(s & vcl::ssRight);
            got.push_back({x, y});
        };
        view.OnMouseUp = [&](vcl::TMouseButton, vcl::TShiftState, int x, int y) { got.push_back({x, y}); };
        guitest::sendMouse(&view, QEvent::MouseButtonPress, c.view, Qt::RightButton);
        guitest::sendMouse(&view, QEvent::MouseButtonRelease, c.view, Qt::RightButton);
        EXPECT_EQ(got, (std::vector<QPoint>{c.expected, c.expected}));
    }
}

// Drawing on the canvas of a view with no picture creates a white bitmap of the view's 30x20 size,
// and the red pixel lands on that bitmap.
TEST(PictureView, CanvasOfAnEmptyViewIsAWhiteBitmapOfItsSize) {
    vcl::TImage view;
    view.resize(30, 20);
    EXPECT_FALSE(view.hasPicture());
    view.Canvas().setPixel(1, 1, gs::clRed);
    EXPECT_EQ(view.Bitmap().width(), 30);
    EXPECT_EQ(view.Bitmap().height(), 20);
    EXPECT_EQ(view.Bitmap().pixel(0, 0), gs::clWhite);
    EXPECT_EQ(view.Bitmap().pixel(1, 1), gs::clRed);
}

// The hooks are, in order, a pointer getter and a pointer setter over the local variable pointer,
// which lets clickLeft and setCursorPos work without a real mouse. The second click is at (150,
// 80) in top, outside the button's 10..90 by 10..40, so only one click counts. The old hooks are
// put back before the check.
TEST(Screen, ClickLeftClicksOurWidgetUnderThePointer) {
    QWidget top;
    top.setGeometry(100, 100, 200, 100);
    auto* button = new QPushButton("OK", &top);
    button->setGeometry(10, 10, 80, 30);
    top.show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    QPoint pointer = button->mapToGlobal(QPoint(40, 15));
    auto old = vt::setScreenHooks({[&] { return pointer; }, [&](QPoint p) { pointer = p; }, {}});
    vcl::clickLeft();
    vcl::setCursorPos(top.mapToGlobal(QPoint(150, 80)));  // off the button
    vcl::clickLeft();
    vt::setScreenHooks(old);
    EXPECT_EQ(clicks, 1);
}

// The hourglass is shown while the object lives and the cursor before it comes back
// when it goes, also when the step ends by an exception.
TEST(BusyCursor, ShownWhileAliveAndAlwaysTakenBack) {
    // Returns nullopt when no override cursor is set, so the test can tell "nothing pushed" apart
    // from any cursor shape.
    auto shape = [] {
        const QCursor* c = QGuiApplication::overrideCursor();
        return c ? std::optional<Qt::CursorShape>(c->shape()) : std::nullopt;
    };
    ASSERT_EQ(shape(), std::nullopt);
    {
        const vcl::BusyCursor busy;
        EXPECT_EQ(shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(shape(), std::nullopt);
    // With a cross already pushed, BusyCursor must restore that cross rather than just clearing
    // the override. Because busy is destroyed during unwinding, the cross is back inside the
    // catch, and the test then pops its own cross.
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    try {
        const vcl::BusyCursor busy;
        EXPECT_EQ(shape(), Qt::WaitCursor);
        throw gs::Error("the step failed");
    } catch (const gs::Error&) {
        EXPECT_EQ(shape(), Qt::CrossCursor) << "back before the error is handled";
    }
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(shape(), std::nullopt);
}

// A status bar shows its whole text on its lines; where the lines cannot hold it, the
// text is shortened at a word with "…" and the whole text is the hint, until the bar
// has room again.
TEST(StatusText, ShowsAllItCanAndTheWholeTextAsItsHint) {
    // The bar is two thirds as wide as the text, so the text needs two lines, and it is given
    // exactly two lines of height to hold them.
    vcl::TStatusText bar;
    bar.show();
    const QString text = QStringLiteral("Press Arrow Key to adjust cursor position. Press Space or Enter to draw dot.");
    const QFontMetrics fm = bar.fontMetrics();
    bar.resize(fm.horizontalAdvance(text) * 2 / 3, bar.heightForLines(2));
    bar.setFullText(text);
    EXPECT_EQ(bar.text(), text) << "two lines hold it";
    EXPECT_TRUE(bar.toolTip().isEmpty());
    // Counts lines as the wrapped text's bounding height divided by the line spacing, at the bar's
    // content width.
    const auto linesFor = [&](const QString& t) {
        return fm.boundingRect(QRect(0, 0, bar.contentsRect().width(), 10000), Qt::TextWordWrap, t).height() /
               fm.lineSpacing();
    };
    EXPECT_EQ(linesFor(bar.text()), 2);

    // At one line the shown text ends in U+2026. Without that mark and spaces, it is a prefix of
    // the full text that stops just before a space, and the tooltip carries the full text.
    bar.resize(bar.width(), bar.heightForLines(1));
    EXPECT_EQ(bar.fullText(), text);
    EXPECT_TRUE(bar.text().endsWith(QChar(0x2026)));
    EXPECT_TRUE(text.startsWith(bar.text().chopped(1).trimmed()));
    EXPECT_TRUE(text.at(bar.text().chopped(1).trimmed().size()).isSpace()) << "shortened at a word";
    EXPECT_EQ(linesFor(bar.text()), 1);
    EXPECT_EQ(bar.toolTip(), text);

    // Twenty pixels wider than the unwrapped text fits on one line, so the whole text returns and
    // the tooltip is cleared.
    bar.resize(fm.horizontalAdvance(text) + 20, bar.heightForLines(1));
    EXPECT_EQ(bar.text(), text) << "room again";
    EXPECT_TRUE(bar.toolTip().isEmpty());
}

TEST(Timer, FiresWhileEnabled) {
    vcl::TTimer timer(nullptr, 10, false);
    int fired = 0;
    QEventLoop loop;
    // The handler disables the timer and quits on its first firing, so fired stays at 1. The 5000
    // ms single shot only ends the loop if the timer never fires.
    timer.OnTimer = [&] {
        ++fired;
        timer.setEnabled(false);
        loop.quit();
    };
    timer.setEnabled(true);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);  // a guard, not a measurement
    loop.exec();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer.Enabled());
}

namespace {

// The open dialog's picture preview: scaled down to fit, its own size above it, and
// nothing for what is not a picture or is too big to glance at.
TEST(PicturePreview, ShowsPicturesScaledAndRefusesTheRest) {
    testsupport::TempDir dir;
    auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        testsupport::writeFile(dir.path() / name, bytes);
        return QString::fromStdString((dir.path() / name).string());
    };
    // A 400x200 PNG fitted into 160x160 keeps its aspect ratio, 160 x 80, and full reports the
    // original size. The 32x32 icon stays 32x32 and keeps the 0x80 alpha of its pixels.
    iconfix::PngLayout wide;
    wide.width = 400;
    wide.height = 200;
    for (uint32_t i = 0; i < 400u * 200u; ++i) wide.samples.insert(wide.samples.end(), {20, 40, 60, 255});
    const QString png = write("wide.png", iconfix::makePng(wide));
    const QString ico = write("Cube.ICO", iconfix::makeIconFile({iconfix::plainDib(32, 32, 32, 0x80112233u)}));
    const QString junk = write("junk.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    // The header alone claims 30000 x 30000, which previewPicture must refuse to load.
    const QString huge = write("huge.png", iconfix::pngHeaderOnly(30000, 30000, 8, 6, 4096));

    QSize full;
    QImage image = vcl::previewPicture(png, QSize(160, 160), &full);
    EXPECT_EQ(image.size(), QSize(160, 80));
    EXPECT_EQ(full, QSize(400, 200));
    EXPECT_EQ(QColor(image.pixel(80, 40)), QColor(20, 40, 60));

    image = vcl::previewPicture(ico, QSize(160, 160), &full);
    EXPECT_EQ(image.size(), QSize(32, 32)) << "small pictures are not enlarged";
    EXPECT_EQ(full, QSize(32, 32));
    EXPECT_EQ(qAlpha(image.pixel(5, 5)), 0x80);

    // Each case must give a null image: bytes that are not a PNG, the oversized header, a
    // directory, and a path that does not exist.
    for (const QString& path : {junk, huge, QString::fromStdString(dir.path().string()), png + "-missing"})
        EXPECT_TRUE(vcl::previewPicture(path).isNull()) << path.toStdString();

    // In the dialog: the picture under the cursor, then nothing for a file that is none.
    vcl::TOpenPictureDialog open;
    open.Filter = "PNG (*.png)|*.png";
    // prepare puts the PicturePreview into the dialog; emitting currentChanged drives it the way a
    // selection would. A picture fills the size label and the pixmap, and a non-picture clears
    // both.
    QFileDialog dlg;
    open.prepare(dlg);
    auto* preview = dlg.findChild<vcl::PicturePreview*>();
    ASSERT_NE(preview, nullptr);
    emit dlg.currentChanged(png);
    EXPECT_EQ(preview->SizeLabel->text(), "400 x 200");
    EXPECT_EQ(preview->Picture->pixmap().size(), QSize(160, 80));
    emit dlg.currentChanged(junk);
    EXPECT_TRUE(preview->SizeLabel->text().isEmpty());
    EXPECT_TRUE(preview->Picture->pixmap().isNull());
}

}  // namespace
