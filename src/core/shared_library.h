#pragma once
// Shared libraries opened while the program runs rather than when it starts, their
// functions looked up by name (libjpeg and giflib in codec_libraries, libwmf in
// pictures/wmf_library).
#include <initializer_list>
#include <string>

#include "core/result.h"

namespace gs {

// A function of the library, found by `name` and stored into `out`.
struct LibraryFunction {
    const char* name;
    void** out;
};

template <class Function>
LibraryFunction libraryFunction(const char* name, Function& out) {
    return {name, reinterpret_cast<void**>(&out)};
}

// Opens the library `file` and finds each of `functions`. Empty when all are found,
// else what went wrong, in the loader's words where it has them. A library opened
// stays loaded for the life of the process: its functions are used until it ends.
std::string openLibrary(const char* file, std::initializer_list<LibraryFunction> functions);

// A library's functions as opened once, or why they could not be.
template <class Functions>
struct LoadedLibrary {
    Functions calls;
    std::string why;  // empty when loaded

    // The functions, or Fault::MissingLibrary for `format` naming `file`, with the
    // loader's reason.
    Result<const Functions*> result(Format format, const char* file) const {
        if (!why.empty()) return Failure(Fault::MissingLibrary, format, file).withCause(Cause::Unknown, why);
        return &calls;
    }
};

}  // namespace gs
