// The icon inspector over any bytes: read as an icon or cursor file (every check and
// the Windows table), mended with every fix, the mended file checked again; and read
// as an executable's icon groups.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/byte_source.h"
#include "core/iconfile/icon_check.h"
#include "core/iconfile/icon_fix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    const gs::CheckReport report = gs::checkIconFileBytes(file);
    for (const gs::CheckedSet& set : report.sets)
        for (const gs::PickRow& row : set.picks)
            if ((row.windows && *row.windows >= set.images.size()) || (row.wine && *row.wine >= set.images.size()))
                __builtin_trap();

    gs::FixOptions options;
    options.png256 = true;
    options.addSizes = {16, 24, 32};
    if (const auto fixed = gs::fixIconFileBytes(file, options)) {
        if (!fixed->changed() && !std::equal(fixed->bytes.begin(), fixed->bytes.end(), file.begin(), file.end()))
            __builtin_trap();
        if (fixed->changed()) (void)gs::checkIconFileBytes(fixed->bytes);
    }

    gs::MemorySource source(file);
    (void)gs::checkExecutableGroups(source);
    return 0;
}
