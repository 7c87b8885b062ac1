#pragma once
// The work icon: a colour picture and its mask written as a single-image icon file at
// a chosen depth, through the DIB encoder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/gdi/bitmap.h"
#include "core/gdi/icon_image.h"

namespace gs {

// The bytes of a single-image work icon file (layout 2 of the icon file format): the
// colour source at `depth` (0 = its own), the mask rows from `transparent` (width x
// height, top row first; true = transparent, written as a 1 bit). Empty when the
// depth is not allowed, the colour source is empty, or the sizes do not fit.
std::vector<uint8_t> workIconBytes(const Bitmap& colorSource, const std::vector<bool>& transparent, int depth);

// Writes the icon as a single-image icon file at `depth`. The colour rows come from
// `colorPicture` when given, else from the icon's own colour image; the mask rows
// always from the icon's 1-bit mask. The file is replaced atomically. Fails, with
// nothing written, when the depth is not allowed (Fault::DepthOutOfRange), the icon or
// path is missing (Fault::NothingToWrite) or the file cannot be written.
Status WriteIconAtDepth(const IconHandle& icon, const std::filesystem::path& path, int depth,
                        const Bitmap* colorPicture = nullptr);

// The transparent pixels of a work icon, width x height of `color`, top row first:
// where the 8-bit `mask` is white (255); a pixel outside the mask counts as opaque.
std::vector<bool> workIconTransparency(const Bitmap& color, const Bitmap& mask);

// Writes `color` and its 8-bit `mask` (255 white = transparent) as the work icon
// file at `path`, at the depth of the colour picture's pixel format. A mask pixel
// outside the mask picture counts as opaque. On failure the old file is left whole:
// Fault::NothingToWrite without an icon, Fault::CannotEncode, or the writer's failure.
Status WriteWorkIcon(const Bitmap& color, const Bitmap& mask, const std::filesystem::path& path);

}  // namespace gs
