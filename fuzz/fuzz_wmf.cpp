// Metafile data: checked, drawn or refused, never a crash.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/pictures/wmf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    // Large pictures are sound but slow to draw; the fuzzer looks for faults, not size.
    auto dims = gs::metafileSize(bytes);
    if (!dims || static_cast<int64_t>(dims->width) * dims->height > 4'000'000) return 0;
    auto picture = gs::renderMetafile(bytes);
    if (picture && (picture->width() != dims->width || picture->height() != dims->height)) __builtin_trap();
    return 0;
}
