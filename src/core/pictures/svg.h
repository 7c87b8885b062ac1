#pragma once
// SVG and SVGZ pictures, drawn through librsvg by a program of its own
// (glyphsmith-svg-draw), started for each picture with a time and memory limit: a
// picture that makes librsvg panic, loop or ask for too much memory is refused like
// a damaged one and never ends the program. A picture reads nothing but itself and
// the files in its own folder (and below): no other path and nothing from the
// network.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "core/gdi/bitmap.h"
#include "core/limits.h"
#include "core/result.h"

namespace gs {

// True for bytes that begin like an SVG document (after a byte-order mark, the XML
// declaration, comments and a document type, the <svg> element), or like gzip data
// that inflates to one (SVGZ).
bool looksLikeSvg(std::span<const uint8_t> bytes);

// The SVG document itself: `bytes` as they are, or inflated when they are SVGZ (at
// most limits::kMaxSvgTextBytes). std::nullopt when gzip data does not inflate whole
// within that.
std::optional<std::vector<uint8_t>> svgDocument(std::span<const uint8_t> bytes);

struct SvgSize {
    int width = 0;
    int height = 0;
};

// The picture's own size and the images drawn.
struct SvgDrawing {
    SvgSize size;               // in pixels, rounded up; may be very large
    std::vector<Bitmap> images; // pf32bit with straight alpha, one for each size asked for
};

// Draws `bytes` once at each of `sizes`, each stretched over the whole of its size
// (the aspect ratio is the size's). References resolve against `file` (none are
// followed when it is empty). Fails as Fault::NotValid (Format::Svg, `file`) when
// the data is no SVG librsvg draws, or the drawing crashes, takes more than
// `seconds` of processor time (0: limits::kMaxSvgDrawSeconds for each megapixel
// drawn, at least that) or four times that on the clock, or asks for more memory
// than limits::kMaxSvgDrawBytes; as
// Fault::SizeOutOfRange for a side outside 1 to limits::kMaxSvgSide; as
// Fault::MissingLibrary (the program's path and the system's reason) when the
// drawing program cannot be started.
Result<SvgDrawing> drawSvg(std::span<const uint8_t> bytes, const std::filesystem::path& file,
                           const std::vector<SvgSize>& sizes, int seconds = 0);

// The picture at its own size, or scaled down (its aspect ratio kept) to fit within
// limits::kMaxSvgPictureSide; fails as drawSvg.
Result<Bitmap> renderSvg(std::span<const uint8_t> bytes, const std::filesystem::path& file);

// Reads the SVG at `svgPath` and writes its picture as a 32-bit bitmap file with
// alpha at `bitmapPath` (replaced atomically). Fails when the file cannot be read
// (Fault::CannotOpen) or drawn (as drawSvg), or the bitmap cannot be written.
Status SvgToBitmap(const std::filesystem::path& svgPath, const std::filesystem::path& bitmapPath);

// The drawing program's path: beside the running program, else in the build folder.
std::filesystem::path svgDrawProgram();

}  // namespace gs
