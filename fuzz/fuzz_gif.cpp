// GIF data: frames composed or refused, never a crash or a read past the end.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/pictures/gif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto gif = gs::decodeGif(std::span<const uint8_t>(data, size));
    if (gif) {
        for (const auto& frame : gif->frames)
            if (frame.width() != gif->width || frame.height() != gif->height) __builtin_trap();
    }
    return 0;
}
