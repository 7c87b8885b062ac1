/*
 * Builds a Failure from an errno value, with the system's own wording as its reason.
 */
#include "core/result.h"

#include <cstring>

namespace gs {

Failure systemFailure(Fault fault, std::filesystem::path file, int err) {
    return Failure(fault, Format::Unknown, std::move(file)).withCause(Cause::System, std::strerror(err));
}

}  // namespace gs
