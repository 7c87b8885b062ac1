#pragma once
// The core's exception, thrown only where no Result can be answered: a Bitmap asked
// for at a size over the limits of limits.h ("Out of system resources"). Every reader
// checks sizes first, so it reaches the windows only as std::bad_alloc would; the
// application's error box shows its text.
#include <stdexcept>
#include <string>

namespace gs {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace gs
