#pragma once
// What the capture window says when the screen can be read only through the desktop's
// screenshot service, and that service gave no picture.
#include <string>

#include "core/capture/desktop_screenshot.h"

namespace words {

// The reason, and what still works. Empty for a screenshot that was taken.
std::string screenshotProblem(gs::capture::PortalOutcome outcome);

}  // namespace words
