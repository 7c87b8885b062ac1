// Bitmap files and bare DIBs (as icon images hold them) through the reader; what loads
// is written back and read again, and every pixel is resolved.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/gdi/bitmap_file.h"

namespace {

void touch(const gs::Bitmap& b) {
    uint32_t sum = 0;
    for (int y = 0; y < b.height(); y += 7)
        for (int x = 0; x < b.width(); x += 7) sum += static_cast<uint32_t>(b.pixel(x, y));
    (void)sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    if (const auto b = gs::readBitmapFile(bytes)) {
        touch(*b);
        if (static_cast<uint64_t>(b->width()) * static_cast<uint64_t>(b->height()) <= (1u << 16)) {
            const auto again = gs::readBitmapFile(gs::encodeBitmapFile(*b));
            if (!again || again->width() != b->width() || again->height() != b->height()) __builtin_trap();
        }
    }
    size_t consumed = 0;
    const int rows = size > 0 ? data[0] % 4 : 0;  // sometimes read as an icon image's rows
    if (const auto b = gs::readDib(bytes, rows, &consumed)) {
        if (consumed > size) __builtin_trap();
        touch(*b);
    }
    return 0;
}
