// Executables through the resource walk: scan, acceptance test, second look-up by
// identifier, and the single-image file of every image taken.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/byte_reader.h"
#include "core/iconfile/exe_icons.h"
#include "core/iconfile/icon_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    const gs::ExeIconTable table = gs::buildExeIconTable(file);
    const gs::ByteReader r(file);
    for (const gs::ExeIconRow& row : table.rows) {
        if (row.unusable) continue;
        const auto image = r.sub(row.offset, row.size);
        if (!image) __builtin_trap();  // a usable row always lies inside the file
        (void)gs::singleImageIconFile(*image);
    }
    return 0;
}
