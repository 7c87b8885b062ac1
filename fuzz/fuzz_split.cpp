// Icon and cursor files through the splitting's in-memory steps: the header sniff,
// the directory walk, the single-image files, and joining the images again.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/iconfile/icon_format.h"
#include "core/iconfile/join.h"
#include "core/iconfile/split.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    (void)gs::looksLikeIconFile(file);
    std::vector<std::vector<uint8_t>> singles;
    for (const gs::SplitImage& image : gs::iconFileImages(file)) {
        gs::WrittenIconImage facts;
        auto single = gs::singleImageIconFile(image.data, &facts);
        (void)gs::infoLine(singles.size(), facts);
        if (!single.empty()) singles.push_back(std::move(single));
    }
    std::vector<gs::JoinImage> images;
    for (const auto& single : singles) {
        auto entry = gs::parseEntry(single, 0);
        if (!entry) __builtin_trap();
        images.push_back({*entry, std::span<const uint8_t>(single).subspan(22)});
    }
    const auto joined = gs::buildJoinedIconFile(images);
    // The joined file splits back into the same number of images.
    if (gs::iconFileImages(joined).size() != images.size()) __builtin_trap();
    return 0;
}
