#include "core/gdi/canvas.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace gs {

namespace {

// The pixels a figure's pen touches, collected first and painted once, so that an
// inverting pen never inverts a pixel twice where strokes meet.
class Coverage {
public:
    Coverage(int left, int top, int right, int bottom)
        : left_(left), top_(top), width_(std::max(0, right - left)), height_(std::max(0, bottom - top)),
          cells_(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0) {}

    void mark(int x, int y) {
        if (x < left_ || y < top_ || x >= left_ + width_ || y >= top_ + height_) return;
        cells_[static_cast<size_t>(y - top_) * width_ + (x - left_)] = 1;
    }
    void markSquare(int cx, int cy, int size) {
        const int from = -(size - 1) / 2;
        for (int dy = 0; dy < size; ++dy)
            for (int dx = 0; dx < size; ++dx) mark(cx + from + dx, cy + from + dy);
    }
    template <class F>
    void forEach(F&& f) const {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (cells_[static_cast<size_t>(y) * width_ + x]) f(left_ + x, top_ + y);
    }

private:
    int left_, top_, width_, height_;
    std::vector<uint8_t> cells_;
};

void invertPixel(Bitmap& bmp, int x, int y) {
    RgbQuad q = bmp.pixelQuad(x, y);
    q.r = static_cast<uint8_t>(~q.r);
    q.g = static_cast<uint8_t>(~q.g);
    q.b = static_cast<uint8_t>(~q.b);
    bmp.setPixelQuad(x, y, q);
}

// How one axis of a stretch maps destination pixels to weighted source pixels.
// Weights are integers: a destination pixel's weights add up to `total`.
struct AxisMap {
    std::vector<int> first;    // first source index of each destination pixel
    std::vector<int> count;    // number of taps
    std::vector<int> weights;  // the taps of all destination pixels, back to back
    std::vector<int> offset;   // where each destination pixel's taps start
    int total = 1;
};

// Shrinking with averaging: destination pixel d covers [d*S, (d+1)*S) and source pixel
// s covers [s*D, (s+1)*D) in units of 1/(S*D) of the axis; the overlaps are the weights.
// Otherwise (enlarging, or nearest): the source pixel under the destination's centre.
AxisMap mapAxis(int src, int dst, bool average) {
    AxisMap m;
    m.first.resize(dst);
    m.count.resize(dst);
    m.offset.resize(dst);
    if (average && dst < src) {
        m.total = src;
        for (int d = 0; d < dst; ++d) {
            const int64_t lo = static_cast<int64_t>(d) * src, hi = lo + src;
            const int s0 = static_cast<int>(lo / dst);
            const int s1 = static_cast<int>((hi - 1) / dst);
            m.first[d] = s0;
            m.count[d] = s1 - s0 + 1;
            m.offset[d] = static_cast<int>(m.weights.size());
            for (int s = s0; s <= s1; ++s) {
                const int64_t a = std::max<int64_t>(lo, static_cast<int64_t>(s) * dst);
                const int64_t b = std::min<int64_t>(hi, static_cast<int64_t>(s + 1) * dst);
                m.weights.push_back(static_cast<int>(b - a));
            }
        }
    } else {
        for (int d = 0; d < dst; ++d) {
            const int s = static_cast<int>(((2 * static_cast<int64_t>(d) + 1) * src) / (2 * static_cast<int64_t>(dst)));
            m.first[d] = std::clamp(s, 0, src - 1);
            m.count[d] = 1;
            m.offset[d] = static_cast<int>(m.weights.size());
            m.weights.push_back(1);
        }
    }
    return m;
}

// The source as rows of B, G, R, A quads.
std::vector<RgbQuad> quadsOf(const Bitmap& src) {
    std::vector<RgbQuad> out(static_cast<size_t>(src.width()) * src.height());
    const bool has32 = storageBits(src.pixelFormat()) == 32;
    for (int y = 0; y < src.height(); ++y) {
        RgbQuad* row = out.data() + static_cast<size_t>(y) * src.width();
        if (has32) {
            std::copy_n(reinterpret_cast<const RgbQuad*>(src.scanLine(y)), src.width(), row);
        } else {
            for (int x = 0; x < src.width(); ++x) row[x] = src.pixelQuad(x, y);
        }
    }
    return out;
}

// Writes a quad to the destination; below 32 bits the alpha is dropped by setPixelQuad.
void putQuad(Bitmap& dst, int x, int y, RgbQuad q) {
    if (dst.pixelFormat() == PixelFormat::pf32bit || dst.pixelFormat() == PixelFormat::pf24bit) {
        uint8_t* p = dst.scanLine(y) + static_cast<size_t>(x) * (storageBits(dst.pixelFormat()) / 8);
        p[0] = q.b;
        p[1] = q.g;
        p[2] = q.r;
        if (dst.pixelFormat() == PixelFormat::pf32bit) p[3] = q.reserved;
    } else {
        dst.setPixelQuad(x, y, q);
    }
}

}  // namespace

void Canvas::plotPen(int x, int y) {
    if (Pen.Mode == PenMode::pmNot) {
        invertPixel(bmp_, x, y);
    } else {
        bmp_.setPixel(x, y, Pen.Color);
    }
}

void Canvas::FillRect(const TRect& r) {
    if (Brush.Style == BrushStyle::bsClear) return;
    const int x0 = std::max(0, r.Left), x1 = std::min(bmp_.width(), r.Right);
    const int y0 = std::max(0, r.Top), y1 = std::min(bmp_.height(), r.Bottom);
    if (x0 >= x1 || y0 >= y1) return;
    // Set one pixel through the bitmap's own colour rule, then copy its bytes along
    // the row when the pixels are whole bytes.
    const int bits = bmp_.bitsPerPixel();
    for (int y = y0; y < y1; ++y) {
        bmp_.setPixel(x0, y, Brush.Color);
        if (bits >= 8) {
            const size_t bpp = static_cast<size_t>(bits) / 8;
            uint8_t* row = bmp_.scanLine(y);
            for (int x = x0 + 1; x < x1; ++x) std::copy_n(row + x0 * bpp, bpp, row + x * bpp);
        } else {
            for (int x = x0 + 1; x < x1; ++x) bmp_.setPixel(x, y, Brush.Color);
        }
    }
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const bool pen = Pen.Style != PenStyle::psClear && Pen.Width > 0;
    // Without a pen the filled area is one pixel smaller on the right and bottom.
    FillRect(pen ? TRect{x1, y1, x2, y2} : TRect{x1, y1, x2 - 1, y2 - 1});
    if (!pen || x2 - x1 <= 0 || y2 - y1 <= 0) return;
    const int w = Pen.Width;
    Coverage c(std::max(0, x1 - w), std::max(0, y1 - w), std::min(bmp_.width(), x2 + w),
               std::min(bmp_.height(), y2 + w));
    for (int x = x1; x < x2; ++x) {
        c.markSquare(x, y1, w);
        c.markSquare(x, y2 - 1, w);
    }
    for (int y = y1; y < y2; ++y) {
        c.markSquare(x1, y, w);
        c.markSquare(x2 - 1, y, w);
    }
    c.forEach([&](int x, int y) { plotPen(x, y); });
}

void Canvas::Ellipse(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x2 - x1 <= 0 || y2 - y1 <= 0) return;
    // A pixel belongs to the ellipse when its centre lies inside the ellipse
    // inscribed in [x1, x2) x [y1, y2).
    const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    const double rx = (x2 - x1) / 2.0, ry = (y2 - y1) / 2.0;
    auto inside = [&](int x, int y) {
        if (x < x1 || x >= x2 || y < y1 || y >= y2) return false;
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    };
    const bool pen = Pen.Style != PenStyle::psClear && Pen.Width > 0;
    const int w = pen ? Pen.Width : 0;
    Coverage outline(std::max(0, x1 - w), std::max(0, y1 - w), std::min(bmp_.width(), x2 + w),
                     std::min(bmp_.height(), y2 + w));
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) {
            if (!inside(x, y)) continue;
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            if (pen && edge) {
                outline.markSquare(x, y, w);
            } else if (Brush.Style == BrushStyle::bsSolid) {
                bmp_.setPixel(x, y, Brush.Color);
            }
        }
    }
    if (pen) outline.forEach([&](int x, int y) { plotPen(x, y); });
}

void Canvas::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void Canvas::LineTo(int x, int y) {
    if (Pen.Style != PenStyle::psClear && Pen.Width > 0) {
        const int w = Pen.Width;
        Coverage c(std::max(0, std::min(penX_, x) - w), std::max(0, std::min(penY_, y) - w),
                   std::min(bmp_.width(), std::max(penX_, x) + w + 1),
                   std::min(bmp_.height(), std::max(penY_, y) + w + 1));
        // Bresenham from the pen position, the end point left out.
        int px = penX_, py = penY_;
        const int dx = std::abs(x - px), sx = px < x ? 1 : -1;
        const int dy = -std::abs(y - py), sy = py < y ? 1 : -1;
        int err = dx + dy;
        while (px != x || py != y) {
            c.markSquare(px, py, w);
            const int e2 = 2 * err;
            if (e2 >= dy) { err += dy; px += sx; }
            if (e2 <= dx) { err += dx; py += sy; }
        }
        c.forEach([&](int cx, int cy) { plotPen(cx, cy); });
    }
    penX_ = x;
    penY_ = y;
}

void Canvas::Draw(int x, int y, const Bitmap& src) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(bmp_.width(), x + src.width()), y1 = std::min(bmp_.height(), y + src.height());
    for (int dy = y0; dy < y1; ++dy)
        for (int dx = x0; dx < x1; ++dx) putQuad(bmp_, dx, dy, src.pixelQuad(dx - x, dy - y));
}

void Canvas::StretchDraw(const TRect& dest, const Bitmap& src, StretchMode mode) {
    const int dw = dest.width(), dh = dest.height();
    if (dw <= 0 || dh <= 0 || src.empty()) return;
    const bool average = mode == StretchMode::Halftone;
    const AxisMap mx = mapAxis(src.width(), dw, average);
    const AxisMap my = mapAxis(src.height(), dh, average);
    const std::vector<RgbQuad> pixels = quadsOf(src);
    const int sw = src.width();

    // Horizontal pass: each source row to dw pixels, kept as unnormalised sums.
    std::vector<uint32_t> rows(static_cast<size_t>(src.height()) * dw * 4);
    // Only the source rows the vertical pass reads are computed.
    std::vector<uint8_t> needed(src.height(), 0);
    for (int d = 0; d < dh; ++d)
        for (int k = 0; k < my.count[d]; ++k) needed[my.first[d] + k] = 1;
    for (int sy = 0; sy < src.height(); ++sy) {
        if (!needed[sy]) continue;
        const RgbQuad* in = pixels.data() + static_cast<size_t>(sy) * sw;
        uint32_t* out = rows.data() + static_cast<size_t>(sy) * dw * 4;
        for (int d = 0; d < dw; ++d) {
            uint32_t b = 0, g = 0, r = 0, a = 0;
            const int* w = mx.weights.data() + mx.offset[d];
            for (int k = 0; k < mx.count[d]; ++k) {
                const RgbQuad q = in[mx.first[d] + k];
                b += q.b * static_cast<uint32_t>(w[k]);
                g += q.g * static_cast<uint32_t>(w[k]);
                r += q.r * static_cast<uint32_t>(w[k]);
                a += q.reserved * static_cast<uint32_t>(w[k]);
            }
            out[4 * d] = b;
            out[4 * d + 1] = g;
            out[4 * d + 2] = r;
            out[4 * d + 3] = a;
        }
    }

    // Vertical pass, normalised with rounding, written into the clipped destination.
    const uint64_t total = static_cast<uint64_t>(mx.total) * static_cast<uint64_t>(my.total);
    const bool keepAlpha = storageBits(src.pixelFormat()) == 32;
    for (int d = 0; d < dh; ++d) {
        const int ty = dest.Top + d;
        if (ty < 0 || ty >= bmp_.height()) continue;
        const int* w = my.weights.data() + my.offset[d];
        for (int c = 0; c < dw; ++c) {
            const int tx = dest.Left + c;
            if (tx < 0 || tx >= bmp_.width()) continue;
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int k = 0; k < my.count[d]; ++k) {
                const uint32_t* v = rows.data() + (static_cast<size_t>(my.first[d] + k) * dw + c) * 4;
                for (int ch = 0; ch < 4; ++ch) sum[ch] += static_cast<uint64_t>(v[ch]) * static_cast<uint64_t>(w[k]);
            }
            RgbQuad q;
            q.b = static_cast<uint8_t>((sum[0] + total / 2) / total);
            q.g = static_cast<uint8_t>((sum[1] + total / 2) / total);
            q.r = static_cast<uint8_t>((sum[2] + total / 2) / total);
            q.reserved = keepAlpha ? static_cast<uint8_t>((sum[3] + total / 2) / total) : 255;
            putQuad(bmp_, tx, ty, q);
        }
    }
}

}  // namespace gs
