// The capture window on a desktop that lets the screen be read only through its
// screenshot service (Wayland): the service's failures said as the window opens, the
// capture's area chosen on the still picture, a fresh picture for every capture, and
// the service left alone where the screen can be read directly.
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "commands_test_support.h"
#include "core/capture/capture_rules.h"
#include "core/capture/desktop_screenshot.h"
#include "gui/capture/desktop_portal.h"
#include "gui/capture/screen_grab.h"
#include "gui/capture/select_area.h"
#include "gui/capture/still_screen.h"
#include "gui/vcl/image_convert.h"
#include "gui/vcl/screen.h"
#include "gui/vcl/screen_cursor.h"
#include "words/capture_text.h"

namespace commandstest {
namespace {

using capture::PortalOutcome;
using capture::TForm2;
using gs::PixelFormat;

// The whole desktop as a picture whose every pixel tells where it is: red = x, green = y
// (both modulo 256), blue = `tag`.
gs::Bitmap desktopPicture(uint8_t tag) {
    const QRect d = QGuiApplication::primaryScreen()->geometry();
    gs::Bitmap b(d.width(), d.height(), PixelFormat::pf32bit);
    for (int y = 0; y < d.height(); ++y)
        for (int x = 0; x < d.width(); ++x) b.setPixelQuad(x, y, {tag, uint8_t(y), uint8_t(x), 255});
    b.setPixelFormat(PixelFormat::pf24bit);
    return b;
}

// What a capture of w x h at (x0, y0) of desktopPicture(tag) holds.
gs::Bitmap areaOf(uint8_t tag, int x0, int y0, int w, int h) {
    gs::Bitmap b(w, h, PixelFormat::pf32bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.setPixelQuad(x, y, {tag, uint8_t(y0 + y), uint8_t(x0 + x), 255});
    return b;
}

// The screenshot service: each request takes the next answer queued (the last one
// again once they run out). The screen itself cannot be read: a direct grab fails.
struct FakeService {
    std::vector<capture::PortalScreenshot> answers;
    int asked = 0;
    std::function<void()> onAsk;
    capture::testing::PortalHooks oldHooks;
    capture::testing::GrabHook oldGrab;

    explicit FakeService(gs::capture::ScreenAccess access = gs::capture::ScreenAccess::Portal) {
        oldHooks = capture::testing::setPortalHooks({access, [this] {
                                                         if (onAsk) onAsk();
                                                         const size_t i = std::min<size_t>(asked++, answers.size() - 1);
                                                         return answers.at(i);
                                                     },
                                                     {}});
        oldGrab = capture::testing::setGrabHook([](const gs::TRect&) -> std::optional<gs::Bitmap> {
            ADD_FAILURE() << "the screen was grabbed directly";
            return std::nullopt;
        });
    }
    ~FakeService() {
        capture::testing::setPortalHooks(oldHooks);
        capture::testing::setGrabHook(oldGrab);
    }
    static capture::PortalScreenshot picture(uint8_t tag) { return {PortalOutcome::Done, desktopPicture(tag)}; }
    static capture::PortalScreenshot failure(PortalOutcome o) { return {o, {}}; }
};

class CapturePortalTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        capture::CaptureOffsetX = capture::CaptureOffsetY = 0;
    }
    // The cross dragged onto the still picture, the pointer moved to `at`, a tick, and
    // the button released there.
    static void dragTo(TForm2& f, QPoint at) {
        f.SpeedButton4MouseDown(vcl::TMouseButton::mbLeft, 0, 1, 1);
        capture::StillScreen* still = f.stillScreen();
        ASSERT_NE(still, nullptr);
        guitest::sendMouse(still, QEvent::MouseMove, at, Qt::NoButton);
        f.Timer2Timer();
        guitest::sendMouse(still, QEvent::MouseButtonRelease, at);
    }
};

// Each way the service can fail is said as the window opens, before any drag, naming
// what still works; the cross is disabled and the clipboard still gives a picture.
TEST_F(CapturePortalTest, ServiceFailureIsSaidAsTheWindowOpens) {
    for (PortalOutcome o : {PortalOutcome::Missing, PortalOutcome::Cancelled, PortalOutcome::Refused,
                            PortalOutcome::NoAnswer, PortalOutcome::Unreadable}) {
        SCOPED_TRACE(words::screenshotProblem(o));
        vt::reset();
        FakeService service;
        service.answers = {FakeService::failure(o)};
        bool mainAway = false;
        service.onAsk = [&] { mainAway = window->x() == -1000 || !window->isVisible(); };
        int forms = 0;
        vcl::ScopedModalDriver driver([&](vcl::TForm& form) {
            ++forms;
            auto& f = dynamic_cast<TForm2&>(form);
            QApplication::processEvents();  // the window is on the screen
            EXPECT_EQ(vt::shownMessages(), std::vector<std::string>{words::screenshotProblem(o)});
            EXPECT_FALSE(f.SpeedButton4->isEnabled());
            f.SpeedButton4MouseDown(vcl::TMouseButton::mbLeft, 0, 1, 1);
            EXPECT_FALSE(f.capturing());
            EXPECT_EQ(f.stillScreen(), nullptr);
            EXPECT_EQ(service.asked, 1) << "a disabled cross asks nothing";
            QGuiApplication::clipboard()->setImage(vcl::toQImage(areaOf(9, 0, 0, 20, 20)));
            f.suiButton5Click();
            EXPECT_EQ(f.CaptureBitmap.width(), 20);
            f.BitBtn5Click();
        });
        window->suiButton4Click();
        EXPECT_EQ(forms, 1);
        EXPECT_TRUE(mainAway) << "the main window steps out of the way before the screenshot";
    }
}

// The area is chosen on the still picture as on the live screen: the frame follows the
// pointer on each tick, and the release takes the area of the last tick. Every capture
// asks for a new picture; a capture whose picture fails keeps the one before.
TEST_F(CapturePortalTest, CaptureOnTheStillPicture) {
    FakeService service;
    // The look as the window opens, then one picture for each capture.
    service.answers = {FakeService::picture(9), FakeService::picture(1), FakeService::picture(2),
                       FakeService::picture(3), FakeService::failure(PortalOutcome::NoAnswer)};
    vcl::ScopedModalDriver driver([&](vcl::TForm& form) {
        if (auto* f = dynamic_cast<TForm2*>(&form)) {
            QApplication::processEvents();
            EXPECT_TRUE(vt::shownMessages().empty());
            EXPECT_TRUE(f->SpeedButton4->isEnabled());
            EXPECT_TRUE(f->screenshotServiceKnown());
            EXPECT_EQ(service.asked, 1) << "one look at the service as the window opens";

            f->SpeedButton4MouseDown(vcl::TMouseButton::mbLeft, 0, 1, 1);
            EXPECT_EQ(service.asked, 2) << "the capture takes its own picture";
            capture::StillScreen* still = f->stillScreen();
            EXPECT_TRUE(still->isVisible());
            EXPECT_TRUE(still->isFullScreen());
            EXPECT_TRUE(f->Timer2->Enabled());
            EXPECT_EQ(vcl::screenCursor(), vcl::TCursor::crCross);
            // Before the pointer has been seen the frame stays where no screen is.
            f->Timer2Timer();
            EXPECT_EQ(capture::CrossPoint, QPoint(-1000, -1000));
            guitest::sendMouse(still, QEvent::MouseMove, {100, 100}, Qt::NoButton);
            f->Timer2Timer();
            EXPECT_EQ(capture::CrossPoint, QPoint(100, 100));
            // The frame (75, 75)-(124, 124) is drawn dotted on the picture, which shows within.
            const QImage shown = still->grab().toImage();
            EXPECT_EQ(shown.pixelColor(75, 75), QColor(Qt::black));
            EXPECT_EQ(shown.pixelColor(76, 75), QColor(Qt::white));
            EXPECT_EQ(shown.pixelColor(123, 100), QColor(Qt::white));
            EXPECT_EQ(shown.pixelColor(100, 123), QColor(Qt::white));
            EXPECT_EQ(shown.pixelColor(100, 100), QColor(100, 100, 1));
            EXPECT_EQ(shown.pixelColor(74, 74), QColor(74, 74, 1));
            // The moves of the held button may reach the cross instead: they count too.
            const QPoint crossAt = f->SpeedButton4->mapFromGlobal(QPoint(120, 90));
            guitest::sendMouse(f->SpeedButton4, QEvent::MouseMove, crossAt, Qt::LeftButton);
            f->Timer2Timer();
            EXPECT_EQ(capture::CrossPoint, QPoint(120, 90));
            guitest::sendMouse(still, QEvent::MouseMove, {100, 100}, Qt::NoButton);
            f->Timer2Timer();
            // Released elsewhere: the frame of the last tick counts.
            guitest::sendMouse(still, QEvent::MouseButtonRelease, {300, 300});
            EXPECT_FALSE(f->capturing());
            EXPECT_EQ(f->stillScreen(), nullptr);
            EXPECT_FALSE(f->Timer2->Enabled());
            EXPECT_EQ(vcl::screenCursor(), vcl::TCursor::crDefault);
            EXPECT_EQ(f->CaptureBitmap, areaOf(1, 76, 76, 48, 48));

            // The next capture, on the next picture.
            f->ComboBox1->setCurrentIndex(0);  // 16 x 16
            f->ComboBox1Change();
            dragTo(*f, {40, 30});
            EXPECT_EQ(service.asked, 3);
            EXPECT_EQ(f->CaptureBitmap, areaOf(2, 32, 22, 16, 16));

            // At the screen's edge what no screen shows stays red.
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            dragTo(*f, {screen.width() - 1, 0});
            EXPECT_EQ(f->CaptureBitmap.pixel(0, 0), gs::clRed);
            EXPECT_EQ(f->CaptureBitmap.pixelQuad(0, 8), (gs::RgbQuad{3, 0, uint8_t(screen.width() - 9), 255}));
            EXPECT_EQ(f->CaptureBitmap.pixelQuad(8, 8), (gs::RgbQuad{3, 0, uint8_t(screen.width() - 1), 255}));
            EXPECT_EQ(f->CaptureBitmap.pixel(9, 8), gs::clRed);

            // A picture that cannot be had: said, the cross disabled, nothing new taken.
            const gs::Bitmap before = f->CaptureBitmap;
            f->SpeedButton4MouseDown(vcl::TMouseButton::mbLeft, 0, 1, 1);
            EXPECT_EQ(service.asked, 5);
            EXPECT_FALSE(f->capturing());
            EXPECT_EQ(f->stillScreen(), nullptr);
            EXPECT_FALSE(f->Timer2->Enabled());
            EXPECT_FALSE(f->SpeedButton4->isEnabled());
            EXPECT_FALSE(f->SpeedButton4->icon().isNull());
            EXPECT_EQ(vt::shownMessages(),
                      std::vector<std::string>{words::screenshotProblem(PortalOutcome::NoAnswer)});
            EXPECT_EQ(f->CaptureBitmap, before);

            // The last capture goes on to the wizard, shown at 32 x 32.
            f->ComboBox1->setCurrentIndex(1);
            f->ComboBox1Change();
            f->BitBtn4Click();
            return;
        }
        finishWizard()(form);
    });
    window->suiButton4Click();
    ASSERT_EQ(window->IconColor.width(), 32);
    // The 16 x 16 capture at the top-left of 32 x 32, red around it.
    const int w = QGuiApplication::primaryScreen()->geometry().width();
    EXPECT_EQ(window->IconColor.pixel(0, 0), gs::clRed);
    EXPECT_EQ(window->IconColor.pixel(0, 8), gs::RGB((w - 9) & 255, 0, 3));
    EXPECT_EQ(window->IconColor.pixel(20, 20), gs::clRed);
}

// Escape on the still picture, or the desktop closing it, gives the capture up:
// nothing is taken, and the next capture works. A release before the pointer was seen
// takes the area around (-1000, -1000), all red, as on the live screen.
TEST_F(CapturePortalTest, EscapeAndEarlyRelease) {
    FakeService service;
    service.answers = {FakeService::picture(1)};
    vcl::ScopedModalDriver driver([&](vcl::TForm& form) {
        auto& f = dynamic_cast<TForm2&>(form);
        // A press while the look at the service is under way does nothing.
        f.SpeedButton4MouseDown(vcl::TMouseButton::mbLeft, 0, 1, 1);
        EXPECT_FALSE(f.capturing());
        EXPECT_EQ(service.asked, 0);
        QApplication::processEvents();
        EXPECT_EQ(service.asked, 1);
        f.SpeedButton4MouseDown(vcl::TMouseButton::mbLeft, 0, 1, 1);
        ASSERT_NE(f.stillScreen(), nullptr);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(f.stillScreen(), &esc);
        EXPECT_FALSE(f.capturing());
        EXPECT_EQ(f.stillScreen(), nullptr);
        EXPECT_TRUE(f.CaptureBitmap.empty());
        EXPECT_TRUE(f.SpeedButton4->isEnabled());
        EXPECT_EQ(vcl::screenCursor(), vcl::TCursor::crDefault);

        // Closed by the desktop: given up too, and the window comes back.
        f.SpeedButton4MouseDown(vcl::TMouseButton::mbLeft, 0, 1, 1);
        ASSERT_NE(f.stillScreen(), nullptr);
        f.stillScreen()->close();
        EXPECT_FALSE(f.capturing());
        EXPECT_EQ(f.stillScreen(), nullptr);
        EXPECT_FALSE(f.Timer2->Enabled());
        EXPECT_TRUE(f.CaptureBitmap.empty());

        f.SpeedButton4MouseDown(vcl::TMouseButton::mbLeft, 0, 1, 1);
        f.SpeedButton4MouseUp(vcl::TMouseButton::mbLeft, 0, 1, 1);  // the release reaches the cross
        EXPECT_EQ(f.stillScreen(), nullptr);
        ASSERT_EQ(f.CaptureBitmap.width(), 48);
        EXPECT_EQ(f.CaptureBitmap.pixel(24, 24), gs::clRed);
        f.BitBtn5Click();
    });
    window->suiButton4Click();
}

// Where the screen can be read directly (X11), the service is never asked.
TEST_F(CapturePortalTest, DirectScreenNeverAsksTheService) {
    int asked = 0;
    const auto oldHooks = capture::testing::setPortalHooks({gs::capture::ScreenAccess::Direct, [&] {
                                                                ++asked;
                                                                return FakeService::picture(1);
                                                            },
                                                            {}});
    const auto oldGrab = capture::testing::setGrabHook(
        [](const gs::TRect& area) -> std::optional<gs::Bitmap> { return areaOf(5, area.Left, area.Top, area.width(), area.height()); });
    const auto oldScreen = vcl::testing::setScreenHooks({[] { return QPoint(100, 100); }, [](QPoint) {}, {}});
    vcl::ScopedModalDriver driver([&](vcl::TForm& form) {
        auto& f = dynamic_cast<TForm2&>(form);
        EXPECT_TRUE(f.SpeedButton4->isEnabled());
        f.SpeedButton4MouseDown(vcl::TMouseButton::mbLeft, 0, 1, 1);
        EXPECT_EQ(f.stillScreen(), nullptr);
        f.Timer2Timer();
        f.SpeedButton4MouseUp(vcl::TMouseButton::mbLeft, 0, 1, 1);
        EXPECT_EQ(f.CaptureBitmap, areaOf(5, 76, 76, 48, 48));
        f.BitBtn5Click();
    });
    window->suiButton4Click();
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(vt::shownMessages().empty());
    capture::testing::setPortalHooks(oldHooks);
    capture::testing::setGrabHook(oldGrab);
    vcl::testing::setScreenHooks(oldScreen);
}

}  // namespace
}  // namespace commandstest
