#pragma once
// Pictures of the editor's views: the magnified edit view (only the part in sight),
// the magnifier of the transparency page and the brush colour swatch.
#include "core/gdi/canvas.h"

namespace gs {

// The part `visible` of an edit view of viewWidth x viewHeight pixels: `pattern`
// repeated from the view's (0,0), and the icon of `color` and `mask` stretched over the
// whole view, each icon pixel a block of whole pixels, alpha-blended at 32 bits with
// alpha, else through the mask. The result is 24-bit, of the size of `visible` clipped
// to the view (empty when nothing is left).
Bitmap renderEditView(const Bitmap& color, const Bitmap& mask, const Bitmap& pattern, int viewWidth,
                      int viewHeight, TRect visible);

// The magnifier's side and the picture area it shows around the pointer.
inline constexpr int kMagnifierSide = 128;
// The 14 x 14 area from (px - 7, py - 7) to (px + 7, py + 7) of the picture.
constexpr TRect magnifierSource(int px, int py) { return {px - 7, py - 7, px + 7, py + 7}; }
// The magnifier picture: black, the area `source` of `picture` stretched onto (0,0) to
// (127,127) by nearest pixel (what lies outside the picture stays black), then a
// horizontal and a vertical line through 67 inverted.
Bitmap drawMagnifier(const Bitmap& picture, TRect source);

// The 16 x 16 brush swatch. With a 32-bit icon and an opacity below 255 each pixel is
// the brush colour blended over `checker` (c x o + p x (255 - o)) div 255 per channel;
// otherwise the plain colour. "Only change opacity" adds a red cross, corner to
// corner, two pixels wide.
Bitmap brushSwatch(TColor color, int opacity, bool color32, bool onlyOpacity, const Bitmap& checker);

}  // namespace gs
