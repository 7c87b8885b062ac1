/*
 * Turns the desktop screenshot service's outcome into the message the capture window shows: empty
 * when the screenshot was taken, otherwise the reason followed by the clipboard and file routes
 * that still work.
 */
#include "words/capture_text.h"

namespace words {

using gs::capture::PortalOutcome;

std::string screenshotProblem(PortalOutcome outcome) {
    const char* why = nullptr;
    switch (outcome) {
        case PortalOutcome::Done: return {};
        case PortalOutcome::Cancelled: why = "the screenshot was cancelled."; break;
        case PortalOutcome::Refused: why = "the desktop refused the screenshot."; break;
        case PortalOutcome::Missing: why = "this desktop offers no screenshot service."; break;
        case PortalOutcome::NoAnswer: why = "the desktop's screenshot service did not answer."; break;
        case PortalOutcome::Unreadable: why = "the desktop's screenshot could not be read."; break;
    }
    // Each listed outcome other than Done sets `why` above, so the lead, the reason and the
    // alternatives always join into one message.
    return std::string("The screen cannot be read here: ") + why +
           " A picture can still come from the clipboard (\"Load from clipboard\") or from a file (Load Image).";
}

}  // namespace words
