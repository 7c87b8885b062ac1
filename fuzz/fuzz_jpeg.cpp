// JPEG data of any shape: decoded or refused, never a crash or a read past the end.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/pictures/jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto picture = gs::decodeJpeg(std::span<const uint8_t>(data, size));
    if (picture) {
        // Touch every row so a short buffer would show.
        volatile uint8_t sink = 0;
        for (int y = 0; y < picture->height(); ++y) sink = sink ^ picture->scanLine(y)[picture->rowBytes() - 1];
        (void)sink;
    }
    return 0;
}
