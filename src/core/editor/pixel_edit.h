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

// The pixel test of a fill from the seed `seed` (its colour, alpha and mask byte):
// a pixel already filled (marked) never matches; a transparent pixel matches a
// transparent seed whatever its colour; opaque and transparent never mix; then the
// colour must equal the seed's (exact, alpha included) or differ by less than the
// similarity in each of blue, green and red (alpha not compared).
struct FillSeed {
    RgbQuad colour;  // b, g, r and alpha (0 in a 24-bit image) of the seed
    uint8_t mask = 0;
};
bool FillMatch(const FillSeed& seed, const FillRule& rule, RgbQuad pixel, uint8_t maskByte);

// Fills the region connected to (x0, y0) through up, down, left and right neighbours,
// column by column. Every pixel of the region is written once, however large the
// region; the fill always completes. Returns the number of pixels written; 0 when the
// seed lies outside, the images are unusable, or writing the seed would change nothing.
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
