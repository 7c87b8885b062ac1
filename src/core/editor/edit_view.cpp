// Pictures of the editor's views.
#include "core/editor/edit_view.h"

#include <algorithm>
#include <vector>

#include "core/editor/mask.h"
#include "core/gdi/icon_image.h"

namespace gs {

Bitmap renderEditView(const Bitmap& color, const Bitmap& mask, const Bitmap& pattern, int viewWidth,
                      int viewHeight, TRect visible) {
    // The visible rectangle is clipped to the view. For example, visible (-10, 0, 50, 40) in a 32
    // x 32 view gives (0, 0, 32, 32).
    const int left = std::max(0, visible.Left), top = std::max(0, visible.Top);
    const int right = std::min(viewWidth, visible.Right), bottom = std::min(viewHeight, visible.Bottom);
    if (left >= right || top >= bottom) return {};
    Bitmap out(right - left, bottom - top, PixelFormat::pf24bit);

    // The pattern, repeated from the view's origin.
    if (!pattern.empty()) {
        const int pw = pattern.width(), ph = pattern.height();
        std::vector<RgbQuad> row(static_cast<size_t>(pw));
        for (int y = top; y < bottom; ++y) {
            // The pattern row is chosen by view y modulo its height, so the tiling lines up with
            // the view's origin rather than with `visible`. With ph = 8, view row 19 uses pattern
            // row 3.
            pattern.rowQuads(y % ph, row.data());
            uint8_t* d = out.scanLine(y - top);
            for (int x = left; x < right; ++x, d += 3) {
                const RgbQuad& q = row[static_cast<size_t>(x % pw)];
                d[0] = q.b;
                d[1] = q.g;
                d[2] = q.r;
            }
        }
    }
    // Without a picture, only the pattern is shown.
    if (color.empty() || mask.empty()) return out;
    Bitmap holder;
    // A mask of another size is replaced by an all-opaque mask of the colour's size.
    const Bitmap& mask8 = mask8Of(mask, color.width(), color.height(), holder);
    // The icon is drawn at (-left, -top) and stretched over the whole view, so exactly the visible
    // part lands in `out`.
    if (auto icon = createIconIndirect(color, mask8)) drawIconEx(out, -left, -top, *icon, viewWidth, viewHeight);
    return out;
}

Bitmap drawMagnifier(const Bitmap& picture, TRect source) {
    Bitmap out(kMagnifierSide, kMagnifierSide, PixelFormat::pf24bit);  // black
    // Each output row y samples source row Top + y x sh / 127. With sh = 14, output rows 0 to 9
    // all show row Top and row 10 shows Top + 1. Row and column 127 are never written.
    constexpr int kShown = kMagnifierSide - 1;                           // (0,0) to (127,127)
    const int sw = source.width(), sh = source.height();
    if (sw > 0 && sh > 0 && !picture.empty()) {
        // rowQuads fills one RgbQuad per picture column whatever the pixel format, so one buffer
        // serves every source row.
        std::vector<RgbQuad> row(static_cast<size_t>(picture.width()));
        for (int y = 0; y < kShown; ++y) {
            const int sy = source.Top + y * sh / kShown;
            if (sy < 0 || sy >= picture.height()) continue;
            picture.rowQuads(sy, row.data());
            uint8_t* d = out.scanLine(y);
            for (int x = 0; x < kShown; ++x) {
                const int sx = source.Left + x * sw / kShown;
                if (sx < 0 || sx >= picture.width()) continue;
                const RgbQuad& q = row[static_cast<size_t>(sx)];
                d[3 * x] = q.b;
                d[3 * x + 1] = q.g;
                d[3 * x + 2] = q.r;
            }
        }
    }
    // The cross through 67, inverted; its crossing pixel is inverted by both lines.
    constexpr int kCross = 67;
    // Each pass inverts pixel i of row 67 and pixel i of column 67. At i = 67 these are the same
    // pixel, so it ends with its own colour.
    for (int i = 0; i < kMagnifierSide; ++i) {
        for (uint8_t* p : {out.scanLine(kCross) + 3 * i, out.scanLine(i) + 3 * kCross})
            for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(~p[k]);
    }
    return out;
}

Bitmap brushSwatch(TColor color, int opacity, bool color32, bool onlyOpacity, const Bitmap& checker) {
    constexpr int kSide = 16;
    Bitmap out(kSide, kSide, PixelFormat::pf24bit);
    // kNoColor is shown as white.
    const TColor c = color == kNoColor ? clWhite : color;
    const int o = std::clamp(opacity, 0, 255);
    if (color32 && o < 255) {
        const int cc[3] = {GetBValue(c), GetGValue(c), GetRValue(c)};
        for (int y = 0; y < kSide; ++y) {
            uint8_t* d = out.scanLine(y);
            for (int x = 0; x < kSide; ++x) {
                // The checker is tiled by modulo. std::max(1, …) keeps an empty checker from being
                // a division by zero.
                const TColor g = checker.pixel(x % std::max(1, checker.width()), y % std::max(1, checker.height()));
                // Only the red channel is read, as the grey level p. For c = 255, o = 128 and p =
                // 192: (32640 + 24384) / 255 = 223.
                const int p = g == kNoColor ? 255 : GetRValue(g);  // the checkerboard is grey
                for (int k = 0; k < 3; ++k) d[3 * x + k] = static_cast<uint8_t>((cc[k] * o + p * (255 - o)) / 255);
            }
        }
    } else {
        out.fill(c);
    }
    if (onlyOpacity) {
        Canvas canvas(out);
        canvas.Pen.Color = clRed;
        canvas.Pen.Width = 2;
        canvas.MoveTo(0, 0);
        canvas.LineTo(kSide, kSide);
        // Both diagonals run one pixel past the square, so their last drawn pixels reach the
        // opposite corners.
        canvas.MoveTo(kSide - 1, 0);
        canvas.LineTo(-1, kSide);
    }
    return out;
}

}  // namespace gs
