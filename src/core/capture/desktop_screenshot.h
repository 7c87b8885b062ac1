#pragma once
// The rules of reading the screen through the desktop's screenshot service (the desktop
// portal), free of any bus or window: when a session must go through it, the address
// of the answer to a request, what each answer means, the colour it picks, and which
// part of its screenshot shows one screen.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/gdi/canvas.h"
#include "core/gdi/colors.h"

namespace gs::capture {

// How this session lets a program read the screen: directly (an X11 desktop), or only
// through the desktop's screenshot service (Wayland, and X11 programs inside a Wayland
// session, where the X screen shows other programs' windows black).
enum class ScreenAccess { Direct, Portal };
// From the window system's platform name ("xcb", "wayland", ...) and the session's
// WAYLAND_DISPLAY and XDG_SESSION_TYPE. Any other platform (offscreen) is Direct.
ScreenAccess screenAccess(std::string_view platform, std::string_view waylandDisplay, std::string_view sessionType);

// How a request to the screenshot service ended.
enum class PortalOutcome {
    Done,        // answered with a result
    Cancelled,   // answer 1: the person cancelled
    Refused,     // answer 2 or any other: ended some other way (refused, failed)
    Missing,     // no such service or no such interface on the bus
    NoAnswer,    // no answer within the time allowed
    Unreadable,  // answered, but the picture it names cannot be read
};
PortalOutcome outcomeOfResponse(uint32_t response);

// The object path of the answer to a request made by the bus connection `uniqueName`
// (":1.42") with `token`: /org/freedesktop/portal/desktop/request/1_42/TOKEN.
std::string portalRequestPath(std::string_view uniqueName, std::string_view token);
// Whether `token` may stand in an object path (letters, digits and '_', not empty).
bool isPortalToken(std::string_view token);

// The colour the service picked, given as red, green and blue from 0 to 1; nothing
// for a component outside that range (or not a number).
std::optional<TColor> colorFromPortal(double red, double green, double blue);

// The part of a screenshot of shotWidth x shotHeight pixels that shows `screen`, when
// the shot covers `desktop` (the bounds of all screens, in the desktop's coordinates;
// a shot of another size than the desktop is scaled on each axis, as on a scaled
// screen). Empty when the screen lies outside the desktop or a size is not positive.
TRect shotPartOfScreen(int shotWidth, int shotHeight, const TRect& desktop, const TRect& screen);

}  // namespace gs::capture
