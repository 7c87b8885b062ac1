#pragma once
// The pixel editing page's rules: the pen stamp and the flood fill on the work images
// (a 24- or 32-bit colour image and its 8-bit mask of the same size).
#include <cstdint>
#include <vector>

#include "core/gdi/bitmap.h"

namespace gs {

// The images the tools change. Both must be of one size; the colour image 24 or 32
// bits, the mask 8 bits (0 opaque, 255 transparent). Anything else is left alone.
struct EditImages {
    Bitmap& color;
    Bitmap& mask;
    bool usable() const;
};

// Stamps the pen at pixel (x, y): the 2N x 2N square whose top-left is (x - N, y - N),
// or the single pixel (x, y) when N is 0; positions outside the icon are skipped. A
// transparent stamp makes the pixels transparent (mask 255, black, alpha 0). Otherwise
// the mask becomes 0, the colour `color` unless it is kNoColor (only the opacity
// changes), and at 32 bits the alpha `alpha`. A negative N stamps nothing.
void StampPen(EditImages img, int x, int y, int alpha, bool transparent, TColor color, int N);

// A pixel position; it may lie outside the icon.
struct PixelPoint {
    int x = 0, y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// The pixels of the line from `from` to `to`, both ends included, in order (Bresenham):
// one pixel per step along the longer axis, each touching the one before at a side or
// a corner.
std::vector<PixelPoint> LinePixels(PixelPoint from, PixelPoint to);

// The pen dragged from `from` to `to` between two pointer positions: StampPen at every
// pixel of the line after `from`, so a stroke has no gaps however fast the pointer
// moves and whatever the zoom.
void StrokePen(EditImages img, PixelPoint from, PixelPoint to, int alpha, bool transparent, TColor color, int N);

// What one fill puts down and which pixels it takes.
struct FillRule {
    TColor color = clWhite;    // kNoColor: pixels keep their colour
    int similarity = 1;        // 1 to 255: every channel must differ by less
    bool exact = false;        // take only the seed's exact colour and alpha
    bool transparent = false;  // make the pixels transparent
    int alpha = 255;           // alpha written at 32 bits
};

// The scratch memory of fills: one mark per pixel and the stack of positions still to
// visit. Sized by the icon at each fill (the stack never holds more than 2 x W x H + 1
// positions); a window keeps one so repeated fills reuse the memory.
struct FillScratch {
    std::vector<uint8_t> marks;
    std::vector<uint32_t> stack;
};

// Whether a pixel holds what the fill puts down already. A pixel's alpha is its fourth
// byte at 32 bits and 0 at 24 bits. An opaque fill has put down its colour (white when
// the colour is kept: "Only change opacity") and its alpha, whatever the mask; so a
// 24-bit pixel is never filled already for an alpha above 0, and with the colour kept
// only a white pixel can be. A transparent fill has made the pixel transparent.
bool FillDone(const FillRule& rule, RgbQuad pixel, uint8_t maskByte);

// The pixel test of a fill from the seed `seed` (its colour, alpha and mask byte): a
// transparent pixel matches a transparent seed whatever its colour; opaque and
// transparent never mix; a pixel filled already (FillDone) does not match; then the
// colour must equal the seed's (exact, alpha included) or be similar to it
// (similarColours: less than the similarity apart in each of blue, green and red).
struct FillSeed {
    RgbQuad colour;  // b, g, r and alpha (0 in a 24-bit image) of the seed
    uint8_t mask = 0;
};
bool FillMatch(const FillSeed& seed, const FillRule& rule, RgbQuad pixel, uint8_t maskByte);

// Fills the region connected to (x0, y0) through up, down, left and right neighbours,
// column by column. Nothing happens when the seed is filled already (FillDone). Every
// pixel of the region is written once, however large the region (a written pixel never
// matches again, also where it still would by colour), so the fill always completes.
// Returns the number of pixels written (a 24-bit region may be written with the colour
// it has); 0 when the seed lies outside, the images are unusable, or the seed is filled
// already.
int ScanlineFill(EditImages img, int x0, int y0, const FillRule& rule, FillScratch& scratch);

// What the Fill tool does with a click at (x, y).
struct FillTool {
    bool transparentColor = false;  // "Transparent Color" chosen
    TColor brushColor = clWhite;    // BrushColor: kNoColor with "Only change opacity"
    int similarity = 1;             // "Similarity"
    int opacity = 255;              // "Opacity"
};
// "Transparent Color": an opaque seed makes exactly the similar connected region
// transparent, in one pass; a transparent seed changes nothing. Otherwise one fill with
// the brush colour, the similarity and the opacity. Returns the pixels written.
int FloodFillAt(EditImages img, int x, int y, const FillTool& tool, FillScratch& scratch);

}  // namespace gs
