#pragma once
// Reading the screen: the pixels of an area of the desktop, across all its screens.
#include <functional>
#include <optional>

#include "core/gdi/bitmap.h"
#include "core/gdi/canvas.h"

namespace capture {

// The message shown where the desktop does not let a program read the screen.
inline constexpr const char* kScreenNotReadable =
    "The screen cannot be read here: this desktop does not allow programs to capture it.";

// The pixels of `area` (desktop coordinates), 32 bits, red where no screen lies;
// std::nullopt when the area meets a screen and no screen could be read.
std::optional<gs::Bitmap> grabDesktopArea(const gs::TRect& area);

namespace testing {
// Stands in for the screen; an empty hook reads the real one. Returns the old hook.
using GrabHook = std::function<std::optional<gs::Bitmap>(const gs::TRect&)>;
GrabHook setGrabHook(GrabHook hook);
}  // namespace testing

}  // namespace capture
