#pragma once
// The sentences of the icon inspector's findings: the command line prints them, the
// windows list them.
#include <string>
#include <vector>

#include "core/iconfile/icon_check.h"

namespace words {

// "error", "warning" or "note".
const char* severityWord(gs::Severity severity);

// What a finding says, in one sentence: "The entry says 32 pixels wide; the image is 48."
std::string findingSentence(const gs::Finding& finding);

// The errors and warnings among `findings`, errors first, each as "Error: " or
// "Warning: " and its sentence, one after the other on one line; empty when there are
// none. The icon list shows it for the selected image.
std::string findingsLine(const std::vector<gs::Finding>& findings);

// "#3" for an icon group numbered 3, its name for a named one.
std::string groupName(const gs::CheckedSet& set);

}  // namespace words
