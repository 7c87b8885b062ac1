#pragma once
// Thumbnails for file managers: the largest icon image of an icon file, cursor file
// or executable, scaled to the size asked for and written as a PNG picture with alpha.
#include <filesystem>
#include <optional>
#include <span>

#include "core/result.h"
#include "core/gdi/bitmap.h"

namespace gs {

// The largest side a thumbnail is made at.
inline constexpr int kMaxThumbnailSide = 4096;

// The largest image of the file at `path` (most pixels, then the greater depth, then
// the first) as a 32-bit picture with straight alpha: transparent where its mask is
// set, its own alpha where it has some, opaque elsewhere. An image that does not
// decode gives way to the next. std::nullopt when the file holds no usable image; a
// file whose first bytes name no kind of source (headerKind) is not read beyond them.
// Only the directories, the first bytes of each image and the chosen image are read;
// fails as SplitFile does when the file cannot be read or shrinks meanwhile.
Result<std::optional<Bitmap>> largestIconPicture(const std::filesystem::path& path);

// `picture` (32-bit, straight alpha) scaled so that its larger side is `side`, the
// other kept in proportion (at least 1): area-averaged with the colours weighted by
// their alpha when shrinking, pixels repeated when enlarging.
Bitmap scaleToSide(const Bitmap& picture, int side);

// Writes the thumbnail of `path` at `side` as the PNG file `target` (atomically).
// Fails, with nothing written, when the file holds no usable image (Fault::NoIcon) or
// cannot be read, `side` is not from 1 to kMaxThumbnailSide (Fault::SizeOutOfRange,
// Format::Thumbnail) or the target cannot be written.
Status writeIconThumbnail(const std::filesystem::path& path, const std::filesystem::path& target, int side);

}  // namespace gs
