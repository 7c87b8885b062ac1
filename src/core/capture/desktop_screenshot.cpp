/*
 * Pure rules for using the desktop screenshot portal. They decide when a session must use the
 * portal, map a request's response code to an outcome, build the object path a reply arrives on
 * and check the token used in it, turn a picked colour into a TColor, and map one screen's desktop
 * rectangle onto a portal screenshot's pixels. None of them holds state, so they can be called in
 * any order.
 */
#include "core/capture/desktop_screenshot.h"

#include <algorithm>
#include <cmath>

namespace gs::capture {

ScreenAccess screenAccess(std::string_view platform, std::string_view waylandDisplay, std::string_view sessionType) {
    // Covers every platform name that starts with "wayland", such as "wayland-egl".
    if (platform.starts_with("wayland")) return ScreenAccess::Portal;
    // An X11 program inside a Wayland session, detected from either environment value, still has
    // to use the portal.
    if (platform == "xcb" && (!waylandDisplay.empty() || sessionType == "wayland")) return ScreenAccess::Portal;
    return ScreenAccess::Direct;
}

PortalOutcome outcomeOfResponse(uint32_t response) {
    switch (response) {
        case 0: return PortalOutcome::Done;
        case 1: return PortalOutcome::Cancelled;
        // Any code other than 0 or 1 counts as refused.
        default: return PortalOutcome::Refused;
    }
}

bool isPortalToken(std::string_view token) {
    return !token.empty() && std::all_of(token.begin(), token.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::string portalRequestPath(std::string_view uniqueName, std::string_view token) {
    // For ":1.42" the leading colon is dropped and the dot replaced, giving "1_42"; a name without
    // a colon is used whole.
    std::string sender(uniqueName.starts_with(':') ? uniqueName.substr(1) : uniqueName);
    std::replace(sender.begin(), sender.end(), '.', '_');
    return "/org/freedesktop/portal/desktop/request/" + sender + "/" + std::string(token);
}

std::optional<TColor> colorFromPortal(double red, double green, double blue) {
    const auto component = [](double v) -> std::optional<int> {
        // Every comparison with NaN is false, so it fails this test. std::lround rounds halves
        // away from zero: 0.5 gives 127.5, which becomes 128.
        if (!(v >= 0.0 && v <= 1.0)) return std::nullopt;  // also refuses NaN
        return static_cast<int>(std::lround(v * 255.0));
    };
    const auto r = component(red), g = component(green), b = component(blue);
    if (!r || !g || !b) return std::nullopt;
    return RGB(*r, *g, *b);
}

TRect shotPartOfScreen(int shotWidth, int shotHeight, const TRect& desktop, const TRect& screen) {
    if (shotWidth <= 0 || shotHeight <= 0 || desktop.width() <= 0 || desktop.height() <= 0) return {};
    // The screen is first clipped to the desktop, so parts outside it are dropped.
    const TRect s{std::max(screen.Left, desktop.Left), std::max(screen.Top, desktop.Top),
                  std::min(screen.Right, desktop.Right), std::min(screen.Bottom, desktop.Bottom)};
    if (s.width() <= 0 || s.height() <= 0) return {};
    // Desktop coordinates to shot pixels, one axis at a time, in 64 bits.
    const auto x = [&](int v) {
        // The product is taken in 64 bits to avoid overflow. For a desktop 1920 wide shot at 3840
        // pixels, x = 960 maps to 1920. The difference is never negative after clipping, so the
        // division rounds down.
        return static_cast<int>(int64_t{v - desktop.Left} * shotWidth / desktop.width());
    };
    const auto y = [&](int v) {
        return static_cast<int>(int64_t{v - desktop.Top} * shotHeight / desktop.height());
    };
    return {x(s.Left), y(s.Top), x(s.Right), y(s.Bottom)};
}

}  // namespace gs::capture
