// The capture on a real Wayland desktop, run by tests/wayland/capture.sh inside a
// headless sway whose background is a picture of known colours. The program's own
// windows run on Wayland; the screenshot comes from the real desktop portal; the
// person's hand is played in-process (a headless seat has no pointer): the press on
// the cross, the move over the still picture, the release there. The icon the wizard
// makes must hold the background's colours, pixel for pixel.
//
//   capture_check --write-background FILE   writes the background picture (PNG)
//   capture_check                           runs the check (gtest)
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <iostream>

#include "core/file_io.h"
#include "core/pictures/png_codec.h"
#include "gui/app/main_window.h"
#include "gui/capture/desktop_portal.h"
#include "gui/capture/select_area.h"
#include "gui/capture/still_screen.h"
#include "gui/editor/icon_editor.h"
#include "gui/vcl/application.h"
#include "gui/vcl/form.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

// Every pixel of the background tells where it is: red and green the low bits of x
// and y, blue their high bits.
gs::TColor backgroundAt(int x, int y) { return gs::RGB(x & 255, y & 255, 0x40 | ((x >> 8) << 4) | (y >> 8)); }

gs::Bitmap background() {
    gs::Bitmap b(kWidth, kHeight, gs::PixelFormat::pf32bit);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) b.setPixel(x, y, backgroundAt(x, y));
    return b;
}

// Runs the event loop until `done` holds or `seconds` have passed.
bool waitFor(const std::function<bool()>& done, double seconds = 10) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > seconds * 1000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(10);
    }
    return true;
}

double msSince(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

TEST(WaylandCapture, ThroughTheDesktopPortal) {
    ASSERT_EQ(capture::screenAccess(), capture::ScreenAccess::Portal) << "not a Wayland session";

    // The desktop shows the background once swaybg has drawn it.
    QElapsedTimer t;
    capture::PortalScreenshot shot;
    ASSERT_TRUE(waitFor([&] {
        t.start();
        shot = capture::portalScreenshot();
        return shot.outcome == capture::PortalOutcome::Done && shot.picture.width() == kWidth &&
               shot.picture.pixel(321, 257) == backgroundAt(321, 257);
    })) << "the desktop never showed its background; last answer " << int(shot.outcome);
    std::cout << "first portal screenshot: " << msSince(t) << " ms for " << shot.picture.width() << " x "
              << shot.picture.height() << "\n";
    // Once the services run: each request waits 100 ms for the screen to settle first.
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        t.start();
        ASSERT_EQ(capture::portalScreenshot().outcome, capture::PortalOutcome::Done);
        times.push_back(msSince(t));
    }
    std::sort(times.begin(), times.end());
    std::cout << "portal screenshot, 5 more: " << times.front() << " to " << times.back() << " ms, median "
              << times[2] << " ms\n";
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(shot.picture.pixel(x, y), backgroundAt(x, y)) << "screenshot at " << x << "," << y;

    app::TGlyphsmith window;
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed(); }));
    // A person clicks only on a window the desktop shows. Exposed, the window may not
    // have drawn yet; hidden before it has, sway waits for its picture in vain, and the
    // changes after (the window away, the capture window in) reach the screen late.
    const auto desktopShowsAWindow = [] {
        const capture::PortalScreenshot s = capture::portalScreenshot();
        if (s.outcome != capture::PortalOutcome::Done || s.picture.width() != kWidth) return false;
        for (int y = 0; y < kHeight; y += 8)
            for (int x = 0; x < kWidth; x += 8)
                if (s.picture.pixel(x, y) != backgroundAt(x, y)) return true;
        return false;
    };
    ASSERT_TRUE(waitFor(desktopShowsAWindow)) << "the desktop never showed the main window";

    const QPoint at(200, 150);  // where both of the program's windows stood
    // The person's part, one step at a time, each once what it waits for holds. The
    // event loop runs between steps: the windows' own loops go on as with a person.
    struct Step {
        const char* what;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    QElapsedTimer pressed;
    const auto form = [] { return capture::Form2; };
    const auto exposed = [](QWidget* w) { return w && w->windowHandle() && w->windowHandle()->isExposed(); };
    const std::vector<Step> steps = {
        {"the capture window shows",
         [&] { return form() && form()->isVisible() && exposed(form()) && form()->screenshotServiceKnown(); },
         [&] {
             ASSERT_TRUE(form()->SpeedButton4->isEnabled()) << form()->SpeedButton4->toolTip().toStdString();
             pressed.start();
             QTest::mousePress(form()->SpeedButton4, Qt::LeftButton, {}, QPoint(24, 24));
         }},
        {"the still picture shows",
         [&] { return form() && exposed(form()->stillScreen()); },
         [&] {
             std::cout << "press on the cross to the still picture shown: " << msSince(pressed) << " ms\n";
             QTest::mouseMove(form()->stillScreen(), at);
         }},
        {"the frame follows the pointer",
         [&] {
             // Under X11 the server may report, after the move, where its own pointer
             // entered the new window: the hand moves again, as a person's would.
             if (capture::CrossPoint != at) QTest::mouseMove(form()->stillScreen(), at);
             return capture::CrossPoint == at;
         },
         [&] { QTest::mouseRelease(form()->stillScreen(), Qt::LeftButton, {}, at); }},
        {"the capture window is back",
         [&] { return form() && !form()->capturing() && form()->isVisible(); },
         [&] {
             vcl::setModalDriver([](vcl::TForm& f) {
                 auto* w = dynamic_cast<editor::TIconEditor*>(&f);
                 if (!w) {
                     ADD_FAILURE() << "a window other than the wizard: " << f.metaObject()->className();
                     return;
                 }
                 w->BitBtn1Click();
                 if (w->ActivePage() == w->TabSheet2) w->BitBtn2Click();
                 w->BitBtn6Click();
                 w->ComboBox2->setCurrentIndex(5);  // 32 bits
                 w->BitBtn3Click();
             });
             QTest::mouseClick(form()->BitBtn4, Qt::LeftButton);
         }},
    };
    size_t next = 0;
    std::string failure;
    QElapsedTimer stepTime;
    stepTime.start();
    QTimer player;
    QObject::connect(&player, &QTimer::timeout, [&] {
        if (next >= steps.size() || !failure.empty()) return;
        if (steps[next].ready()) {
            stepTime.restart();
            steps[next++].act();
        } else if (stepTime.elapsed() > 10000) {
            failure = std::string("waited in vain: ") + steps[next].what;
            if (form()) form()->BitBtn5Click();
        }
    });
    player.start(20);
    window.suiButton4Click();
    player.stop();
    vcl::setModalDriver({});
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_EQ(next, steps.size());

    ASSERT_EQ(window.IconColor.width(), 48);
    ASSERT_EQ(window.IconColor.height(), 48);
    int wrong = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const gs::TColor want = backgroundAt(at.x() - 24 + x, at.y() - 24 + y);
            if (window.IconColor.pixel(x, y) != want && wrong++ < 5)
                ADD_FAILURE() << "icon pixel " << x << "," << y << ": " << std::hex << window.IconColor.pixel(x, y)
                              << " for " << want;
        }
    EXPECT_EQ(wrong, 0) << "pixels that differ from the screen";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-background") == 0) {
        const std::vector<uint8_t> png = gs::encodePng(background());
        return gs::writeFileAtomic(argv[2], png) ? 0 : 1;
    }
    testing::InitGoogleTest(&argc, argv);
    vcl::TApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
