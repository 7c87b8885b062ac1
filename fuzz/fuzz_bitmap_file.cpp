// Bitmap files and bare DIBs (as icon images hold them) through the reader; what loads
// is written back and read again, and every pixel is resolved.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/error.h"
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
    try {
        const gs::Bitmap b = gs::readBitmapFile(bytes);
        touch(b);
        if (static_cast<uint64_t>(b.width()) * static_cast<uint64_t>(b.height()) <= (1u << 16)) {
            const gs::Bitmap again = gs::readBitmapFile(gs::encodeBitmapFile(b));
            if (!(again.width() == b.width() && again.height() == b.height())) __builtin_trap();
        }
    } catch (const gs::Error&) {
    }
    try {
        size_t consumed = 0;
        const int rows = size > 0 ? data[0] % 4 : 0;  // sometimes read as an icon image's rows
        const gs::Bitmap b = gs::readDib(bytes, rows, &consumed);
        if (consumed > size) __builtin_trap();
        touch(b);
    } catch (const gs::Error&) {
    }
    return 0;
}
