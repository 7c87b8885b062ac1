#pragma once
// Pictures recognised by their content, in one place for the windows and the command
// line: a PNG named .jpg, or an SVG named anything, opens the same way everywhere.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "core/gdi/bitmap.h"
#include "core/result.h"

namespace gs {

enum class PictureKind { Unknown, Bitmap, Png, Jpeg, Gif, Metafile, EnhancedMetafile, Svg };

// What `bytes` hold, by what they begin with: the signatures of BMP, PNG, JPEG and GIF,
// the headers of a Windows metafile (placeable or not) and of an enhanced metafile,
// and an SVG document or gzip data inflating to one. Unknown for anything else (icon
// files and executables among them).
PictureKind pictureKindOf(std::span<const uint8_t> bytes);

// The kind of the picture in the file at `path`, from its first bytes. Fails as
// FileSource::open when the file cannot be read.
Result<PictureKind> pictureKindOfFile(const std::filesystem::path& path);

// The extension a picture of `kind` usually has (".png"); empty for Unknown.
const char* pictureKindExtension(PictureKind kind);

// A picture read from a file: pixels, or an SVG kept as its data to be drawn at
// whatever size is wanted.
struct Picture {
    PictureKind kind = PictureKind::Unknown;
    std::filesystem::path file;   // where it was read from; an SVG's references resolve against it
    Bitmap raster;                // the pixels of any picture but an SVG
    std::vector<uint8_t> vector;  // the data of an SVG

    bool isVector() const { return kind == PictureKind::Svg; }
};

// Decodes `bytes` as what they hold: BMP, JPEG, PNG, GIF (its first frame), WMF
// (drawn) or SVG (drawn at its own size, fitted into limits::kMaxSvgPictureSide). A
// PNG picture or GIF frame with transparency, and an SVG, come as 32 bits with alpha.
// `file` is where SVG references resolve. Fails as Fault::NotAPicture (in the format
// it looks like) when it is no such picture or a damaged one, as Fault::EmptyPicture
// when it has no pixels, and as renderMetafile or drawSvg when metafiles or SVGs
// cannot be drawn on this machine.
Result<Bitmap> decodePicture(std::span<const uint8_t> bytes, const std::filesystem::path& file = {});

// The picture in the file at `path`. An SVG is recognised and kept as its data (its
// drawing fails later, when it is drawn); every other kind is decoded as
// decodePicture does. Fails as readFileBytes when the file cannot be read, and as
// decodePicture.
Result<Picture> readPicture(const std::filesystem::path& path);

}  // namespace gs
