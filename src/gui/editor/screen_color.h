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
// screen cannot be read (a session that refuses screenshots), from this program's own
// rendering of its window there. Nothing when neither is possible, so a caller keeps
// the colour it had instead of picking black.
std::optional<gs::TColor> pickScreenColor(QPoint global);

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
