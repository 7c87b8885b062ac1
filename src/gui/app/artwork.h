#pragma once
// The main window's pictures, drawn by code at start: the 48 x 48 button glyphs
// (32 bits with alpha) and the 400 x 400 backdrop of the preview (24 bits).
#include <QImage>

#include "core/gdi/bitmap.h"

namespace app {

enum class Glyph { OpenPicture, Capture, Modify, Save, Help, About, Home };

QImage buttonGlyph(Glyph which);
gs::Bitmap makeBackdrop();

// Start-up may draw the pictures ahead on a thread of its own, beside its own work.
// It calls expectArtworkAhead first; that thread then calls drawBackdropAhead (at any
// time) and drawGlyphsAhead (once the application object exists), and buttonGlyph
// and makeBackdrop take their pictures up, waiting for them if need be, each once.
void expectArtworkAhead();
void drawBackdropAhead();
void drawGlyphsAhead();

}  // namespace app
