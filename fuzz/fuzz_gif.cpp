// GIF data: frames composed or refused, never a crash or a read past the end. Every
// frame kept is composed, and the file's images are counted the way the picker does.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/pictures/gif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    // Small limits keep each run quick; the limits themselves are what is tested here.
    gs::GifLimits limits;
    limits.maxFrames = 64;
    limits.maxDecodedPixels = 1u << 22;
    auto gif = gs::decodeGif(bytes, limits);
    if (gif) {
        for (int i = 0; i < gif->frameCount(); ++i) {
            const auto frame = gif->frame(i);
            if (!frame || frame->width() != gif->width || frame->height() != gif->height) __builtin_trap();
        }
    }
    (void)gs::countGifImages(bytes);
    return 0;
}
