#pragma once
// Virtual key codes, as the form library passes them to OnKeyDown handlers.
#include <cstdint>

class QKeyEvent;

namespace vcl {

inline constexpr uint16_t VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_ESCAPE = 27, VK_SPACE = 32,
                          VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38,
                          VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46, VK_F1 = 112,
                          VK_F5 = 116;

// The virtual key of a key press: letters as their capitals, digits as themselves,
// F1 to F12, the cursor and editing keys; 0 for keys without one here.
uint16_t virtualKeyOf(const QKeyEvent& e);

}  // namespace vcl
