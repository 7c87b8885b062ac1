#pragma once
// The screen and the pointer: one pixel of the whole screen, the pointer's position,
// moving it, and a synthesized left click. Tests replace them with ScreenHooks.
#include <QPoint>

#include <functional>

#include "core/gdi/colors.h"

namespace vcl {

// The pointer's position in screen coordinates (GetCursorPos).
QPoint cursorPos();
// Moves the pointer (SetCursorPos).
void setCursorPos(QPoint p);
// The colour of one screen pixel, 0x00BBGGRR; black where the screen cannot be read.
gs::TColor screenPixel(QPoint p);
// Presses and releases the left button at the pointer's position: the widget of this
// program under the pointer gets the click.
void clickLeft();

namespace testing {
// Stand-ins for the real screen; an empty member keeps the real behaviour.
struct ScreenHooks {
    std::function<QPoint()> cursorPos;
    std::function<void(QPoint)> setCursorPos;
    std::function<gs::TColor(QPoint)> screenPixel;
};
// Installs hooks and returns the ones they replace.
ScreenHooks setScreenHooks(ScreenHooks hooks);
}  // namespace testing

}  // namespace vcl
