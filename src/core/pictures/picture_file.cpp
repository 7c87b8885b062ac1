/*
 * Tells a picture's kind from its first bytes and turns those bytes into pixels through the
 * decoder for that kind. pictureKindOf is the single point of recognition: pictureKindOfFile feeds
 * it the start of a file, while decodePicture and readPicture feed it whole data and branch on its
 * answer. Decoder failures become Fault::NotAPicture in the format the bytes looked like. The
 * exceptions pass through unchanged: a missing library for JPEG and GIF, and any fault other than
 * NotValid for metafiles and SVGs. readPicture keeps SVG data undrawn and decodes every other
 * kind.
 */
#include "core/pictures/picture_file.h"

#include <algorithm>
#include <initializer_list>

#include "core/byte_source.h"
#include "core/file_io.h"
#include "core/gdi/bitmap_file.h"
#include "core/pictures/gif.h"
#include "core/pictures/jpeg.h"
#include "core/pictures/png_codec.h"
#include "core/pictures/png_picture.h"
#include "core/pictures/svg.h"
#include "core/pictures/wmf.h"

namespace gs {

namespace {

// The bytes read to tell a file's kind: enough for any signature and for the start
// of an SVG document.
constexpr size_t kKindBytes = 64 * 1024;

// False for data shorter than the prefix, so the comparison never reads past the end of `bytes`.
bool startsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// A Windows metafile's 18-byte header (after a placeable header, when one is there):
// type 1 or 2, nine words, version 1.0 or 3.0.
bool hasMetafileHeader(std::span<const uint8_t> bytes) {
    // A little-endian 16-bit word at `at`; the length is checked before any call.
    const auto u16 = [&](size_t at) { return static_cast<unsigned>(bytes[at] | bytes[at + 1] << 8); };
    size_t h = 0;
    // With the placeable signature the standard header starts 22 bytes in, so 40 bytes are needed
    // in all; without it, 18.
    if (startsWith(bytes, {0xD7, 0xCD, 0xC6, 0x9A})) h = 22;
    if (bytes.size() < h + 18) return false;
    const unsigned type = u16(h), words = u16(h + 2), version = u16(h + 4);
    return (type == 1 || type == 2) && words == 9 && (version == 0x0100 || version == 0x0300);
}

}  // namespace

// Fixed signatures are tried first and SVG last, since its test may inflate gzip data and scan
// text; the first match wins.
PictureKind pictureKindOf(std::span<const uint8_t> bytes) {
    if (hasPngSignature(bytes)) return PictureKind::Png;
    if (startsWith(bytes, {0xFF, 0xD8, 0xFF})) return PictureKind::Jpeg;
    if (startsWith(bytes, {'G', 'I', 'F', '8'})) return PictureKind::Gif;
    if (startsWith(bytes, {'B', 'M'})) return PictureKind::Bitmap;
    if (looksLikeEnhancedMetafile(bytes)) return PictureKind::EnhancedMetafile;
    if (hasMetafileHeader(bytes)) return PictureKind::Metafile;
    if (looksLikeSvg(bytes)) return PictureKind::Svg;
    return PictureKind::Unknown;
}

Result<PictureKind> pictureKindOfFile(const std::filesystem::path& path) {
    auto source = FileSource::open(path);
    if (!source) return source.failure();
    FileSource& file = **source;
    // At most kKindBytes are read; a smaller file is read whole.
    std::vector<uint8_t> head(static_cast<size_t>(std::min<uint64_t>(file.size(), kKindBytes)));
    if (!file.read(0, head))
        return Failure(Fault::CannotOpen, Format::Unknown, path).withCause(Cause::ShrankWhileRead, file.failure());
    return pictureKindOf(head);
}

const char* pictureKindExtension(PictureKind kind) {
    switch (kind) {
        case PictureKind::Bitmap: return ".bmp";
        case PictureKind::Png: return ".png";
        case PictureKind::Jpeg: return ".jpg";
        case PictureKind::Gif: return ".gif";
        case PictureKind::Metafile: return ".wmf";
        case PictureKind::EnhancedMetafile: return ".emf";
        case PictureKind::Svg: return ".svg";
        case PictureKind::Unknown: return "";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

Result<Bitmap> decodePicture(std::span<const uint8_t> bytes, const std::filesystem::path& file) {
    const auto damaged = [](Format format) { return Failure(Fault::NotAPicture, format); };
    switch (pictureKindOf(bytes)) {
        case PictureKind::Png:
            if (auto b = decodePngPicture(bytes)) return std::move(*b);
            return damaged(Format::Png);
        case PictureKind::Jpeg: {
            // A machine without libjpeg or giflib is told as such, not as a damaged file.
            auto b = decodeJpeg(bytes);
            if (b || b.failure().fault == Fault::MissingLibrary) return b;
            return damaged(Format::Jpeg);
        }
        case PictureKind::Gif: {
            auto gif = decodeGif(bytes);
            if (!gif && gif.failure().fault == Fault::MissingLibrary) return gif.failure();
            // A GIF that decodes to no frames is treated as damaged, like one that fails to
            // decode.
            if (gif && !gif->empty()) return gif->frame(0);
            return damaged(Format::Gif);
        }
        case PictureKind::Bitmap:
            if (auto b = readBitmapFile(bytes)) return b;
            return damaged(Format::Bitmap);
        // Enhanced metafiles are recognised but never decoded here; they always fail as damaged.
        case PictureKind::EnhancedMetafile: return damaged(Format::EnhancedMetafile);
        case PictureKind::Metafile: {
            // The header is checked first, so data that only looks like a metafile is refused
            // before renderMetafile is called.
            if (!inspectMetafile(bytes)) return damaged(Format::Metafile);
            auto b = renderMetafile(bytes);
            // A machine without libwmf or its fonts is told as such, not as a damaged file.
            if (b || b.failure().fault != Fault::NotValid) return b;
            return damaged(Format::Metafile);
        }
        case PictureKind::Svg: {
            auto b = renderSvg(bytes, file);
            // As for metafiles, NotValid becomes NotAPicture and any other fault passes through
            // unchanged.
            if (b || b.failure().fault != Fault::NotValid) return b;
            return damaged(Format::Svg);
        }
        case PictureKind::Unknown: break;
    }
    return damaged(Format::Unknown);
}

Result<Picture> readPicture(const std::filesystem::path& path) {
    auto bytes = readFileBytes(path);
    if (!bytes) return bytes.failure();
    Picture p;
    p.kind = pictureKindOf(*bytes);
    p.file = path;
    // An SVG keeps its bytes, possibly still gzip-compressed, and no raster.
    if (p.isVector()) {
        p.vector = std::move(*bytes);
        return p;
    }
    auto raster = decodePicture(*bytes, path);
    if (!raster) return raster.failure();
    // A decoder that succeeds with no pixels still fails here, so a raster Picture that is
    // returned always has pixels.
    if (raster->empty()) return Failure(Fault::EmptyPicture, Format::Unknown, path);
    p.raster = std::move(*raster);
    return p;
}

}  // namespace gs
