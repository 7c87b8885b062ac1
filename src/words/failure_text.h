#pragma once
// The sentences a person reads when something fails. The core answers with a Failure
// (the facts); the windows show and the command line prints what these functions make
// of it, so one failure reads the same wherever it happens.
#include <string>
#include <vector>

#include "core/result.h"

namespace words {

// The whole message for `failure`, as the windows show it and the command line prints
// it. Empty for a failure the person chose (Fault::Declined), which needs no message.
std::string sentence(const gs::Failure& failure);

// The system's reason alone ("No space left on device", "Not a regular file").
std::string reason(const gs::Failure& failure);

// The sentence that says a file is over the size of the inputs we accept.
std::string tooLargeInputNote();

// What an insertion would lose (Fault::ImagesLeftOut), asked or told before writing.
std::string imagesLeftOutStatement(const gs::Failure& failure);

// "2, 5 and 9", or the first few and how many more.
std::string positionList(const std::vector<size_t>& positions);

}  // namespace words
