#pragma once
// The editor's eyedroppers: reading the displayed colour under the pointer, and their
// cursor over the whole program while they pick.
#include <QCursor>
#include <QPoint>

#include <functional>
#include <optional>

#include "core/gdi/colors.h"

namespace editor {

// The colour shown at screen position `global`: read from the screen, or, where the
// screen cannot be read (a session that refuses screenshots, or Wayland, where only the
// desktop reads it), from this program's own rendering of its window there. Nothing
// when neither is possible, so a caller keeps the colour it had instead of picking black.
std::optional<gs::TColor> pickScreenColor(QPoint global);

// For the release of an eyedropper at `global` where pickScreenColor reads nothing,
// on a desktop that lets the screen be read only through it (Wayland): the colour the
// person picks anywhere on the screen with the desktop's colour picker. Nothing
// elsewhere (on X11 the screen is read directly), or when the picker is missing,
// refuses or is cancelled.
std::optional<gs::TColor> pickWithDesktop(QPoint global);

// A cursor over the whole program while an eyedropper picks a colour. Holding it while
// it is held changes nothing (a second button pressed during a pick), and it is given
// back once: at the release, or when its owner goes.
class ScreenCursorHold {
public:
    ScreenCursorHold() = default;
    ScreenCursorHold(const ScreenCursorHold&) = delete;
    ScreenCursorHold& operator=(const ScreenCursorHold&) = delete;
    ~ScreenCursorHold() { release(); }
    void hold(const QCursor& cursor);
    void release();
    bool held() const { return held_; }

private:
    bool held_ = false;
};

namespace testing {
// Stands in for the screen; an empty function restores the real reading.
void setScreenColorHook(std::function<std::optional<gs::TColor>(QPoint)> hook);
}  // namespace testing

}  // namespace editor
