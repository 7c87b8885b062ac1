#pragma once
// Mouse buttons and the shift state, as the form library passes them to handlers.
#include <Qt>

namespace vcl {

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// A set of the keys and buttons held down.
using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32,
                             ssDouble = 64;

inline TMouseButton mouseButtonOf(Qt::MouseButton b) {
    if (b == Qt::RightButton) return TMouseButton::mbRight;
    if (b == Qt::MiddleButton) return TMouseButton::mbMiddle;
    return TMouseButton::mbLeft;
}

inline TShiftState shiftStateOf(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons = Qt::NoButton) {
    TShiftState s = 0;
    if (keys & Qt::ShiftModifier) s |= ssShift;
    if (keys & Qt::AltModifier) s |= ssAlt;
    if (keys & Qt::ControlModifier) s |= ssCtrl;
    if (buttons & Qt::LeftButton) s |= ssLeft;
    if (buttons & Qt::RightButton) s |= ssRight;
    if (buttons & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

}  // namespace vcl
