#pragma once
// Canvas: drawing on a Bitmap with the form library's rules. Figures exclude their
// right and bottom edges: Rectangle(0, 0, 4, 4) covers columns and rows 0 to 3.
#include "core/gdi/bitmap.h"

namespace gs {

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int width() const { return Right - Left; }
    int height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

enum class BrushStyle { bsSolid, bsClear };
enum class PenMode { pmCopy, pmNot };  // pmNot inverts what the pen touches
enum class PenStyle { psSolid, psClear };
enum class StretchMode { Halftone, Nearest };  // area averaging, or nearest pixel

struct Brush {
    TColor Color = clWhite;
    BrushStyle Style = BrushStyle::bsSolid;
};
struct Pen {
    TColor Color = clBlack;
    int Width = 1;
    PenMode Mode = PenMode::pmCopy;
    PenStyle Style = PenStyle::psSolid;
};

class Canvas {
public:
    explicit Canvas(Bitmap& target) : bmp_(target) {}

    gs::Brush Brush;
    gs::Pen Pen;

    Bitmap& bitmap() { return bmp_; }

    // Outline with the pen, inside filled with the brush.
    void Rectangle(int x1, int y1, int x2, int y2);
    void Ellipse(int x1, int y1, int x2, int y2);
    // The brush over exactly [Left, Right) x [Top, Bottom); no pen.
    void FillRect(const TRect& r);
    // A line from the pen position to (x, y), the end point excluded.
    void MoveTo(int x, int y);
    void LineTo(int x, int y);

    TColor pixel(int x, int y) const { return bmp_.pixel(x, y); }
    void setPixel(int x, int y, TColor c) { bmp_.setPixel(x, y, c); }

    // Copies `src` at its own size with its top-left at (x, y), clipped.
    void Draw(int x, int y, const Bitmap& src);
    // Scales `src` into `dest`. Halftone averages the source area behind each
    // destination pixel when shrinking and repeats pixels when enlarging; Nearest
    // takes the source pixel under each destination pixel's centre.
    void StretchDraw(const TRect& dest, const Bitmap& src, StretchMode mode = StretchMode::Halftone);

private:
    void plotPen(int x, int y);
    Bitmap& bmp_;
    int penX_ = 0, penY_ = 0;
};

}  // namespace gs
