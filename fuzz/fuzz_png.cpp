// PNG data through the import rule and back out as an icon PNG.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/iconfile/import_export.h"
#include "core/pictures/png_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto picture = gs::decodePngPicture(std::span<const uint8_t>(data, size));
    // Only pictures of at most 256 pixels on each side are made into an icon; larger ones are
    // decoded and then dropped.
    if (picture && picture->width() <= 256 && picture->height() <= 256) {
        gs::IconHandle icon;
        icon.width = picture->width();
        icon.height = picture->height();
        icon.color = *picture;
        icon.color.setPixelFormat(gs::PixelFormat::pf32bit);
        icon.mask.assign(static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height), false);
        // Every third pixel is set in the mask, so the export sees both set and unset mask pixels;
        // the input size's parity picks 32 or 24 as the second argument.
        for (size_t i = 0; i < icon.mask.size(); i += 3) icon.mask[i] = true;
        (void)gs::iconToPngBytes(icon, size % 2 ? 32 : 24);
    }
    return 0;
}
