// SVG data: recognised, inflated and drawn by the drawing program, or refused, never
// a crash of this program nor an answer of the wrong size.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/pictures/picture_file.h"
#include "core/pictures/svg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const bool svg = gs::pictureKindOf(bytes) == gs::PictureKind::Svg;
    if (const auto document = gs::svgDocument(bytes); document && svg && !gs::looksLikeSvg(*document)) __builtin_trap();
    // Each input costs a run of the drawing program: only what looks like an SVG is drawn.
    if (!svg) return 0;
    const auto drawn = gs::drawSvg(bytes, {}, {{16, 16}, {5, 9}}, 1);
    if (drawn && (drawn->images.size() != 2 || drawn->images[0].width() != 16 || drawn->images[1].height() != 9))
        __builtin_trap();
    return 0;
}
