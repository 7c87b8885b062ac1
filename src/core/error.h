#pragma once
// The one exception type of the core. Its text is what the user reads in the
// application's error box, so it is written for people.
#include <stdexcept>
#include <string>

namespace gs {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace gs
