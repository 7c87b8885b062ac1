#pragma once
// The main window's pictures, drawn by code at start: the 48 x 48 button glyphs
// (32 bits with alpha) and the 400 x 400 backdrop of the preview (24 bits).
#include <QImage>

#include "core/gdi/bitmap.h"

namespace app {

enum class Glyph { OpenPicture, Capture, Modify, Save, Help, About, Home };

QImage buttonGlyph(Glyph which);
gs::Bitmap makeBackdrop();

// Start-up draws the pictures ahead on threads of their own, beside its own work;
// buttonGlyph and makeBackdrop then take them up (waiting for them if need be), each
// once. The backdrop may be started at any time, the glyphs once the application
// object exists.
void drawBackdropAhead();
void drawGlyphsAhead();

}  // namespace app
