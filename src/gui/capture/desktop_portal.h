#pragma once
// The desktop's screenshot service on the session bus (org.freedesktop.portal.Screenshot):
// a screenshot of the whole desktop, and a colour picked on the screen by the person.
// Where a program may not read the screen (Wayland, XWayland) this is the one way to it.
//
// Each request subscribes to its answer before it is sent (the answer's path is known
// from the request's token), waits for it with the event loop running but no user
// input taken, and gives up after the time allowed: nothing waits longer, and an
// answer that comes late is not taken for a later request.
#include <chrono>
#include <functional>
#include <optional>

#include "core/capture/desktop_screenshot.h"
#include "core/gdi/bitmap.h"
#include "core/gdi/colors.h"

namespace capture {

using gs::capture::PortalOutcome;
using gs::capture::ScreenAccess;

// A screenshot is taken at once; a colour waits for the person to pick it.
inline constexpr std::chrono::milliseconds kScreenshotWait{5000};
inline constexpr std::chrono::milliseconds kPickColorWait{30000};

// How this program may read the screen in this session.
ScreenAccess screenAccess();

struct PortalScreenshot {
    PortalOutcome outcome = PortalOutcome::Missing;
    gs::Bitmap picture;  // Done: the whole desktop, 32 bits, opaque
};
// A screenshot of the desktop as it is now, once windows just hidden have left it. The
// file the service wrote is read and removed; a file older than the request is not
// taken for it (Unreadable).
PortalScreenshot portalScreenshot(std::chrono::milliseconds wait = kScreenshotWait);

struct PortalColor {
    PortalOutcome outcome = PortalOutcome::Missing;
    gs::TColor color = 0;  // Done: the colour picked
};
// A colour picked by the person anywhere on the screen, with the desktop's picker.
PortalColor portalPickColor(std::chrono::milliseconds wait = kPickColorWait);

namespace testing {
// Stand-ins for the session and the service; an empty member keeps the real one.
struct PortalHooks {
    std::optional<ScreenAccess> access;
    std::function<PortalScreenshot()> screenshot;
    std::function<PortalColor()> pickColor;
};
// Installs hooks and returns the ones they replace.
PortalHooks setPortalHooks(PortalHooks hooks);
}  // namespace testing

}  // namespace capture
