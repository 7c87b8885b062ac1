// Metafile data: checked, drawn or refused, never a crash.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/pictures/wmf.h"

// libwmf draws in a child process whose address space may grow by about 544 MiB (its
// own budget of 512 MiB plus the largest picture, 4 Mpixel at 8 bytes); past that, as
// in the program, an allocation fails rather than succeeds. Sanitizer builds cannot
// set that limit, so the allocator is told the same here: a larger request gets null,
// which libwmf sees exactly as it does in the program, instead of counting as the
// fuzzer's out-of-memory.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1:max_allocation_size_mb=544"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    // Large pictures are sound but slow to draw; the fuzzer looks for faults, not size.
    auto dims = gs::metafileSize(bytes);
    if (!dims || static_cast<int64_t>(dims->width) * dims->height > 4'000'000) return 0;
    auto picture = gs::renderMetafile(bytes);
    if (picture && (picture->width() != dims->width || picture->height() != dims->height)) __builtin_trap();
    return 0;
}
