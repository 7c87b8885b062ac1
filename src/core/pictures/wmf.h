#pragma once
// Windows metafiles (.wmf) drawn into bitmaps through libwmf.
//
// A metafile is checked record by record before libwmf sees it: the headers must be
// sound, every record must lie inside the file and the record list must end with the
// end-of-file record. An enhanced metafile (EMF) is not a Windows metafile and is
// refused.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "core/gdi/bitmap.h"
#include "core/limits.h"
#include "core/result.h"

namespace gs {

// No metafile is drawn without libwmf, which is loaded when the first one is, nor
// without its fonts (Debian's fonts-urw-base35): not the metafile's fault but the
// machine's, so these fail as Fault::MissingLibrary (the loader's reason) and
// Fault::MissingFonts (the folders searched), told apart from a damaged file. The
// environment variable GLYPHSMITH_WMF_FONTDIR names a folder that replaces every place
// libwmf takes fonts from: its own font folder and ghostscript's font map give way to
// that folder and the font map named Fontmap in it, if any.

// What the headers of a sound metafile tell.
struct MetafileFacts {
    bool placeable = false;   // has the 22-byte placeable header
    int16_t left = 0, top = 0, right = 0, bottom = 0;  // placeable bounds, in metafile units
    uint16_t inch = 0;        // metafile units per inch
    uint32_t records = 0;     // records before the end-of-file record
    uint32_t maxRecordWords = 0;
};

// The facts of `bytes`, or std::nullopt when they are not a sound Windows metafile.
std::optional<MetafileFacts> inspectMetafile(std::span<const uint8_t> bytes);
// True for data that begins like an enhanced metafile (EMR_HEADER with " EMF").
bool looksLikeEnhancedMetafile(std::span<const uint8_t> bytes);

// The metafile's size in pixels: its placeable bounds at 96 pixels per inch; without
// them, the window it sets up, one pixel a unit, or else the area its drawing covers.
// The window the metafile sets up before it draws (else its placeable bounds) is the
// frame that fills the picture; drawing outside it is cut off. std::nullopt when
// the metafile is not sound, has no size, or is larger than a metafile is drawn at
// (limits::kMaxMetafilePixels); a size its headers give is checked before libwmf
// sees the data (all these fail as Fault::NotValid), or libwmf or its fonts are
// missing (see above).
struct PictureSize {
    int width = 0;
    int height = 0;
};
Result<PictureSize> metafileSize(std::span<const uint8_t> bytes);

// Draws the metafile at its own size onto white: a pf24bit Bitmap, or Fault::NotValid
// when the data is not a sound metafile or cannot be drawn. libwmf works in a child
// process, so a metafile that makes it crash, draw for longer than `seconds` or ask
// for more memory than limits::kMaxMetafileDrawBytes is refused like a damaged one.
// Fails as metafileSize does when libwmf or its fonts are missing.
Result<Bitmap> renderMetafile(std::span<const uint8_t> bytes,
                                     int seconds = limits::kMaxMetafileDrawSeconds);

// Reads the metafile at `metafilePath` and writes its picture as a bitmap file at
// `bitmapPath` (replaced atomically). Fails when the metafile cannot be read or drawn
// (as renderMetafile, with the metafile's path), or the bitmap cannot be written;
// nothing is written then.
Status MetafileToBitmap(const std::filesystem::path& metafilePath, const std::filesystem::path& bitmapPath);

}  // namespace gs
