// Reading the screen through the desktop's screenshot service: which sessions need it,
// the request's answer path, the answers, the picked colour, and the part of a
// screenshot that shows one screen.
#include "core/capture/desktop_screenshot.h"
#include "words/capture_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using gs::TRect;
namespace cap = gs::capture;
using cap::PortalOutcome;
using cap::ScreenAccess;

TEST(DesktopScreenshot, WhichSessionsGoThroughTheService) {
    struct Case {
        const char* platform;
        const char* waylandDisplay;
        const char* sessionType;
        ScreenAccess access;
    };
    // Portal whenever the platform is a Wayland one, or an X platform runs with a Wayland display
    // or a wayland session type; offscreen and minimal stay Direct whatever the other two say.
    const Case cases[] = {
        {"xcb", "", "x11", ScreenAccess::Direct},
        {"xcb", "", "", ScreenAccess::Direct},
        {"xcb", "wayland-0", "wayland", ScreenAccess::Portal},  // XWayland
        {"xcb", "wayland-1", "", ScreenAccess::Portal},
        {"xcb", "", "wayland", ScreenAccess::Portal},
        {"wayland", "wayland-0", "wayland", ScreenAccess::Portal},
        {"wayland-egl", "", "", ScreenAccess::Portal},
        {"offscreen", "wayland-0", "wayland", ScreenAccess::Direct},  // nothing to read there
        {"minimal", "", "", ScreenAccess::Direct},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + " / " + c.waylandDisplay + " / " + c.sessionType);
        EXPECT_EQ(cap::screenAccess(c.platform, c.waylandDisplay, c.sessionType), c.access);
    }
}

TEST(DesktopScreenshot, AnswersAndWhatThePersonIsTold) {
    // Response 0 is done, 1 is cancelled, and any other value, up to the largest 32-bit one,
    // counts as refused.
    EXPECT_EQ(cap::outcomeOfResponse(0), PortalOutcome::Done);
    EXPECT_EQ(cap::outcomeOfResponse(1), PortalOutcome::Cancelled);
    EXPECT_EQ(cap::outcomeOfResponse(2), PortalOutcome::Refused);
    EXPECT_EQ(cap::outcomeOfResponse(7), PortalOutcome::Refused);
    EXPECT_EQ(cap::outcomeOfResponse(0xFFFFFFFFu), PortalOutcome::Refused);

    // Only Done gives no message; every other outcome starts with the same lead-in and points to
    // the clipboard and image-loading routes.
    EXPECT_EQ(words::screenshotProblem(PortalOutcome::Done), "");
    for (PortalOutcome o : {PortalOutcome::Cancelled, PortalOutcome::Refused, PortalOutcome::Missing,
                            PortalOutcome::NoAnswer, PortalOutcome::Unreadable}) {
        const std::string m = words::screenshotProblem(o);
        EXPECT_EQ(m.rfind("The screen cannot be read here: ", 0), 0u) << m;
        // Each names what still works.
        EXPECT_NE(m.find("\"Load from clipboard\""), std::string::npos) << m;
        EXPECT_NE(m.find("Load Image"), std::string::npos) << m;
    }
    // A missing service and one that never answers are worded differently.
    EXPECT_NE(words::screenshotProblem(PortalOutcome::Missing), words::screenshotProblem(PortalOutcome::NoAnswer));
}

TEST(DesktopScreenshot, RequestPathFromTheConnectionAndToken) {
    // The connection's unique name loses its leading colon and its dots become underscores, so
    // ":1.42" gives "1_42", followed by the token.
    EXPECT_EQ(cap::portalRequestPath(":1.42", "glyphsmith7"), "/org/freedesktop/portal/desktop/request/1_42/glyphsmith7");
    EXPECT_EQ(cap::portalRequestPath(":1.2.3", "t"), "/org/freedesktop/portal/desktop/request/1_2_3/t");
    EXPECT_TRUE(cap::isPortalToken("glyphsmith_12_3"));
    // Letters, digits and underscores pass; an empty string, a hyphen, dot, slash, space or bytes
    // above 127 are rejected.
    for (const char* bad : {"", "a-b", "a.b", "a/b", "a b", "\xc3\xa9"}) EXPECT_FALSE(cap::isPortalToken(bad)) << bad;
}

TEST(DesktopScreenshot, PickedColour) {
    // Channels from 0 to 1 are scaled by 255 and rounded: 0.2 gives 51, and 0.5 gives 127.5, which
    // rounds up to 128.
    EXPECT_EQ(cap::colorFromPortal(0.2, 0.4, 0.8), gs::RGB(51, 102, 204));
    EXPECT_EQ(cap::colorFromPortal(0, 0, 0), gs::RGB(0, 0, 0));
    EXPECT_EQ(cap::colorFromPortal(1, 1, 1), gs::RGB(255, 255, 255));
    EXPECT_EQ(cap::colorFromPortal(0.5, 0.5, 0.5), gs::RGB(128, 128, 128));
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Values below 0, above 1, NaN and both infinities give no colour, whether in the first
    // channel or the last.
    for (double bad : {-0.01, 1.01, nan, inf, -inf}) {
        EXPECT_FALSE(cap::colorFromPortal(bad, 0.5, 0.5)) << bad;
        EXPECT_FALSE(cap::colorFromPortal(0.5, 0.5, bad)) << bad;
    }
}

TEST(DesktopScreenshot, PartOfTheShotThatShowsAScreen) {
    struct Case {
        const char* what;
        int shotW, shotH;
        TRect desktop, screen, part;
    };
    // The screen is moved by the desktop's origin, scaled by shot size over desktop size and cut
    // to the desktop: a desktop starting at -640 puts its left screen at 0, and a 1280-wide shot
    // of a 640-wide desktop turns 640..1280 into 1280..2560. An empty shot, an empty desktop or a
    // screen wholly outside gives an empty rectangle; 65536 squared exceeds a 32-bit int, yet the
    // last case still expects the full rectangle.
    const Case cases[] = {
        {"one screen", 640, 480, {0, 0, 640, 480}, {0, 0, 640, 480}, {0, 0, 640, 480}},
        {"right of two", 1664, 768, {0, 0, 1664, 768}, {640, 0, 1664, 768}, {640, 0, 1664, 768}},
        {"left of two, shorter", 1664, 768, {0, 0, 1664, 768}, {0, 288, 640, 768}, {0, 288, 640, 768}},
        {"desktop left of zero", 1280, 480, {-640, 0, 640, 480}, {-640, 0, 0, 480}, {0, 0, 640, 480}},
        {"scaled by 2", 1280, 960, {0, 0, 640, 480}, {0, 0, 640, 480}, {0, 0, 1280, 960}},
        {"second screen scaled by 2", 2560, 960, {0, 0, 1280, 480}, {640, 0, 1280, 480}, {1280, 0, 2560, 960}},
        {"screen beyond the desktop is cut", 640, 480, {0, 0, 640, 480}, {600, 400, 700, 500}, {600, 400, 640, 480}},
        {"screen outside the desktop", 640, 480, {0, 0, 640, 480}, {700, 0, 800, 100}, {}},
        {"empty shot", 0, 480, {0, 0, 640, 480}, {0, 0, 640, 480}, {}},
        {"empty desktop", 640, 480, {0, 0, 0, 0}, {0, 0, 640, 480}, {}},
        {"huge sizes stay in range", 65536, 65536, {0, 0, 65536, 65536}, {0, 0, 65536, 65536}, {0, 0, 65536, 65536}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cap::shotPartOfScreen(c.shotW, c.shotH, c.desktop, c.screen), c.part);
    }
}

}  // namespace
