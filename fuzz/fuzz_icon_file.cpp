// Icon and cursor files through the format engine and the icon decoder: the
// directory, each image's facts, the acceptance test, the single-image copy, the
// decoding of each image, and loading the file as the icon loader does.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/gdi/icon_image.h"
#include "core/iconfile/icon_decode.h"
#include "core/iconfile/icon_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);

    // The input read as one stored image.
    (void)gs::readImageFacts(file);
    (void)gs::isIconImageUsable(file);
    if (auto icon = gs::decodeIconImage(file)) {
        if (icon->mask.size() != static_cast<size_t>(icon->width) * icon->height) __builtin_trap();
    }

    // The input read as an icon file.
    if (auto dir = gs::readIconDirectory(file)) {
        if (dir->entries.size() > 1000) __builtin_trap();
        size_t decoded = 0;
        for (const auto& e : dir->entries) {
            auto image = gs::entryImageBytes(file, e);
            if (!image) continue;
            (void)gs::isIconImageUsable(*image);
            gs::WrittenIconImage facts;
            auto single = gs::singleImageIconFile(*image, &facts);
            if (!single.empty() && single.size() != 22 + image->size()) __builtin_trap();
            if (decoded++ < 4) (void)gs::decodeIconImage(*image);
        }
    }
    (void)gs::readLastIconImageInfo(file);
    if (auto icon = gs::loadIconFromBytes(file)) {
        gs::Bitmap dst(48, 48, gs::PixelFormat::pf32bit);
        gs::drawIconEx(dst, -5, 3, *icon, 60, 20);
    }
    return 0;
}
