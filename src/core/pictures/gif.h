#pragma once
// GIF pictures through giflib: every frame as the picture shows it at that moment.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "core/gdi/bitmap.h"

namespace gs {

// The frames of a GIF picture, each a pf32bit Bitmap of the logical screen size:
// the frame drawn over what the earlier frames left according to their disposal
// methods (left in place, cleared, or restored to what was there before). Pixels no
// frame has painted, and those a frame's transparent colour leaves uncovered, have
// alpha 0.
struct GifFrames {
    int width = 0;   // logical screen
    int height = 0;
    std::vector<Bitmap> frames;
};

// std::nullopt when the data is not a GIF picture, has a screen of no pixels or over
// the limits, or holds no complete frame. A frame cut short ends the list (the
// frames before it are kept); so do frames beyond limits::kMaxImagesPerFile or beyond
// limits::kMaxPicturePixels pixels in all, counted both as screens kept and as image
// pixels decoded. Only the part of an image down to the screen's last row is
// decoded; an image wholly outside the screen adds a frame without being decoded.
std::optional<GifFrames> decodeGif(std::span<const uint8_t> bytes);
// The same for a file; std::nullopt also when it cannot be read.
std::optional<GifFrames> loadGif(const std::filesystem::path& path);

}  // namespace gs
