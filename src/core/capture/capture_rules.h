#pragma once
// The rules of the screen capture window, free of any window: where the capture frame
// is drawn and which screen pixels it takes, how far the picture pans in the preview,
// what size a pasted picture gives, and the pictures the window shows and hands on.
#include <cstdint>
#include <span>
#include <string>

#include "core/gdi/bitmap.h"
#include "core/gdi/canvas.h"

namespace gs::capture {

inline constexpr int kPreviewSide = 256;     // the preview area, and the track bars' maximum
inline constexpr int kLargePasteSide = 128;  // the size shown of a pasted picture larger than the preview

// The frame drawn for the pointer at (x, y) and the size w x h: left x - w div 2 - 1,
// top y - h div 2 - 1, right x - w div 2 + w, bottom y - h div 2 + h (right and bottom
// excluded). For (100, 100) and 48 x 48 that is (75, 75) to (124, 124).
TRect captureFrame(int x, int y, int w, int h);
// The screen area copied for the same point: w x h pixels from (x - w div 2, y - h div 2);
// for the example above the pixels (76, 76) to (123, 123).
TRect captureArea(int x, int y, int w, int h);

struct Offset {
    int x = 0, y = 0;
    friend bool operator==(const Offset&, const Offset&) = default;
};

// The picture's offset in the preview after a pan drag by (dx, dy): x stays within
// [-pictureWidth, previewWidth] and y within [-pictureHeight, previewHeight], so the
// picture can leave the preview by its whole size and no further.
Offset panBy(Offset offset, int dx, int dy, int pictureWidth, int pictureHeight, int previewWidth,
             int previewHeight);

// The capture size a pasted picture of w x h gives. Larger than the preview on either
// side: 128 x 128, "Width=Height" left as it is. Otherwise the picture's own size, and
// "Width=Height" unchecked when its sides differ.
struct PastedSize {
    int width = 0, height = 0;
    bool uncheckSquare = false;
    friend bool operator==(const PastedSize&, const PastedSize&) = default;
};
PastedSize sizeForPastedPicture(int width, int height);

// One screen's pixels and where they lie on the desktop.
struct ScreenPiece {
    TRect bounds;   // desktop coordinates of pixels(0, 0) and its size
    Bitmap pixels;  // 24 or 32 bits
};
// The picture of `area` of the desktop: 32 bits, red (opaque) wherever no piece covers
// it, the pieces' pixels elsewhere. An area of no pixels gives an empty picture.
Bitmap composeCapture(const TRect& area, std::span<const ScreenPiece> pieces);

// The preview of w x h: cleared with `background`, then the picture drawn unscaled
// with its top-left corner at `offset`, cut at the preview's edges. 32 bits, so the
// picture's alpha stays where it covers the preview.
Bitmap previewPicture(const Bitmap& picture, int w, int h, Offset offset, TColor background);

// The name a captured picture is saved under: `name` with its extension replaced by
// (or, without one, extended by) ".bmp".
std::string bitmapFileName(const std::string& name);

}  // namespace gs::capture
