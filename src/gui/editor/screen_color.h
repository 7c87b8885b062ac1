#pragma once
// Reading the displayed colour under the pointer for the editor's eyedroppers.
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

namespace testing {
// Stands in for the screen; an empty function restores the real reading.
void setScreenColorHook(std::function<std::optional<gs::TColor>(QPoint)> hook);
}  // namespace testing

}  // namespace editor
