/*
 * Holds one process-wide handler that tellUser calls, or standard error while none is installed.
 */
#include "core/messages.h"

#include <cstdio>
#include <utility>

namespace gs {

namespace {
MessageHandler& handler() {
    // A function-local static, constructed on first use and empty until a handler is set.
    static MessageHandler h;
    return h;
}
}  // namespace

void tellUser(const std::string& text) {
    if (handler()) {
        handler()(text);
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

MessageHandler setMessageHandler(MessageHandler h) {
    return std::exchange(handler(), std::move(h));
}

}  // namespace gs
