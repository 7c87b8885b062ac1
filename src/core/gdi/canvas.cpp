// Canvas drawing. Figures are first marked in a coverage mask over the part of the
// bitmap they can touch (brush pixels, pen pixels), then painted in one pass, so that
// in the inverting pen mode every pixel is inverted exactly once and drawing the same
// figure twice restores the picture.
#include "core/gdi/canvas.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/gdi/axis_plan.h"

namespace gs {
namespace {

constexpr uint8_t kBrushMark = 1, kPenMark = 2;
static_assert(sizeof(RgbQuad) == 4, "quads are read as B, G, R, A bytes");

bool isPaletted(PixelFormat pf) {
    return pf == PixelFormat::pf1bit || pf == PixelFormat::pf4bit || pf == PixelFormat::pf8bit;
}

// Writes one colour many times: paletted formats look the nearest entry up once.
class ColorWriter {
public:
    ColorWriter(Bitmap& bmp, TColor c) : bmp_(bmp), quad_{GetBValue(c), GetGValue(c), GetRValue(c), 255} {
        if (isPaletted(bmp.pixelFormat()) && !bmp.palette().empty())
            index_ = static_cast<unsigned>(nearestPaletteIndex(bmp.palette(), quad_.r, quad_.g, quad_.b));
    }
    void put(int x, int y) {
        uint8_t* row = bmp_.scanLine(y);
        switch (bmp_.pixelFormat()) {
        case PixelFormat::pf1bit: {
            const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
            row[x >> 3] = (index_ & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
            break;
        }
        case PixelFormat::pf4bit:
            row[x >> 1] = (x & 1) ? static_cast<uint8_t>((row[x >> 1] & 0xF0) | (index_ & 0x0F))
                                  : static_cast<uint8_t>((row[x >> 1] & 0x0F) | ((index_ & 0x0F) << 4));
            break;
        case PixelFormat::pf8bit: row[x] = static_cast<uint8_t>(index_); break;
        default: bmp_.setPixelQuad(x, y, quad_);
        }
    }

private:
    Bitmap& bmp_;
    RgbQuad quad_;
    unsigned index_ = 0;
};

// Inverts the stored bits of a pixel: palette indexes at 1/4/8 bits, the colour bits
// at 15/16/24/32 bits (the alpha byte is kept).
void invertPixel(Bitmap& bmp, int x, int y) {
    uint8_t* row = bmp.scanLine(y);
    switch (bmp.pixelFormat()) {
    case PixelFormat::pf1bit: row[x >> 3] ^= static_cast<uint8_t>(0x80 >> (x & 7)); break;
    case PixelFormat::pf4bit: row[x >> 1] ^= (x & 1) ? 0x0F : 0xF0; break;
    case PixelFormat::pf8bit: row[x] ^= 0xFF; break;
    case PixelFormat::pf15bit:
        row[2 * x] ^= 0xFF;
        row[2 * x + 1] ^= 0x7F;
        break;
    case PixelFormat::pf16bit:
        row[2 * x] ^= 0xFF;
        row[2 * x + 1] ^= 0xFF;
        break;
    case PixelFormat::pf24bit:
        for (int i = 0; i < 3; ++i) row[3 * x + i] ^= 0xFF;
        break;
    default:
        for (int i = 0; i < 3; ++i) row[4 * x + i] ^= 0xFF;
    }
}

// Marks over [x0, x1) x [y0, y1), the part of the bitmap a figure may touch.
class Coverage {
public:
    Coverage(const Bitmap& bmp, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        x0_ = static_cast<int>(std::clamp<int64_t>(x0, 0, bmp.width()));
        y0_ = static_cast<int>(std::clamp<int64_t>(y0, 0, bmp.height()));
        x1_ = static_cast<int>(std::clamp<int64_t>(x1, x0_, bmp.width()));
        y1_ = static_cast<int>(std::clamp<int64_t>(y1, y0_, bmp.height()));
        marks_.assign(static_cast<size_t>(x1_ - x0_) * static_cast<size_t>(y1_ - y0_), 0);
    }
    int x0() const { return x0_; }
    int y0() const { return y0_; }
    int x1() const { return x1_; }
    int y1() const { return y1_; }
    bool empty() const { return marks_.empty(); }

    void mark(int64_t x, int64_t y, uint8_t what) {
        if (x < x0_ || x >= x1_ || y < y0_ || y >= y1_) return;
        uint8_t& m = marks_[static_cast<size_t>(y - y0_) * static_cast<size_t>(x1_ - x0_) + static_cast<size_t>(x - x0_)];
        m = std::max(m, what);
    }
    // The pen's footprint: a width x width square over the 1-pixel path point (x, y).
    void markPen(int64_t x, int64_t y, int width) {
        const int64_t lo = (width - 1) / 2, hi = width / 2;
        for (int64_t py = std::max<int64_t>(y - lo, y0_); py <= std::min<int64_t>(y + hi, y1_ - 1); ++py)
            for (int64_t px = std::max<int64_t>(x - lo, x0_); px <= std::min<int64_t>(x + hi, x1_ - 1); ++px)
                mark(px, py, kPenMark);
    }

    void paint(Bitmap& bmp, const Brush& brush, const Pen& pen) const {
        ColorWriter penWriter(bmp, pen.Color), brushWriter(bmp, brush.Color);
        const bool invert = pen.Mode == PenMode::pmNot;
        size_t i = 0;
        for (int y = y0_; y < y1_; ++y)
            for (int x = x0_; x < x1_; ++x, ++i) {
                const uint8_t m = marks_[i];
                if (m == 0) continue;
                if (invert)
                    invertPixel(bmp, x, y);
                else if (m == kPenMark)
                    penWriter.put(x, y);
                else
                    brushWriter.put(x, y);
            }
    }

private:
    int x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
    std::vector<uint8_t> marks_;
};

int penWidth(const Pen& pen) { return std::max(pen.Width, 1); }

void normalize(int& a, int& b) {
    if (b < a) std::swap(a, b);
}

}  // namespace

void Canvas::plotPen(int x, int y) {
    if (Pen.Style == PenStyle::psClear) return;
    const int w = penWidth(Pen);
    Coverage c(bmp_, int64_t{x} - w, int64_t{y} - w, int64_t{x} + w + 1, int64_t{y} + w + 1);
    c.markPen(x, y, w);
    c.paint(bmp_, Brush, Pen);
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
    normalize(x1, x2);
    normalize(y1, y2);
    if (x1 == x2 || y1 == y2 || bmp_.empty()) return;
    const int w = penWidth(Pen);
    const bool pen = Pen.Style != PenStyle::psClear;
    Coverage c(bmp_, int64_t{x1} - w, int64_t{y1} - w, int64_t{x2} + w, int64_t{y2} + w);
    if (c.empty()) return;
    const int64_t right = int64_t{x2} - 1, bottom = int64_t{y2} - 1;  // the outline's last column and row
    if (Brush.Style != BrushStyle::bsClear) {
        // The brush covers [x1, x2 - 1) x [y1, y2 - 1); the pen, when there is one, the
        // outline around it, so together they span [x1, x2) x [y1, y2).
        for (int64_t y = std::max<int64_t>(y1, c.y0()); y < std::min<int64_t>(bottom, c.y1()); ++y)
            for (int64_t x = std::max<int64_t>(x1, c.x0()); x < std::min<int64_t>(right, c.x1()); ++x)
                c.mark(x, y, kBrushMark);
    }
    if (pen) {
        const int64_t lo = (w - 1) / 2, hi = w / 2;
        // Horizontal edges: rows y1 and bottom, widened; vertical edges likewise.
        for (int64_t edge : {int64_t{y1}, bottom})
            for (int64_t y = edge - lo; y <= edge + hi; ++y)
                for (int64_t x = std::max<int64_t>(x1 - lo, c.x0()); x <= std::min<int64_t>(right + hi, c.x1() - 1); ++x)
                    c.mark(x, y, kPenMark);
        for (int64_t edge : {int64_t{x1}, right})
            for (int64_t x = edge - lo; x <= edge + hi; ++x)
                for (int64_t y = std::max<int64_t>(y1 - lo, c.y0()); y <= std::min<int64_t>(bottom + hi, c.y1() - 1); ++y)
                    c.mark(x, y, kPenMark);
    }
    c.paint(bmp_, Brush, Pen);
}

void Canvas::Ellipse(int x1, int y1, int x2, int y2) {
    normalize(x1, x2);
    normalize(y1, y2);
    if (x1 == x2 || y1 == y2 || bmp_.empty()) return;
    const int w = penWidth(Pen);
    const bool pen = Pen.Style != PenStyle::psClear;
    Coverage c(bmp_, int64_t{x1} - w, int64_t{y1} - w, int64_t{x2} + w, int64_t{y2} + w);
    if (c.empty()) return;
    // A pixel is inside when its centre lies in the ellipse inscribed in [x1, x2) x [y1, y2).
    const double cx = (double(x1) + double(x2)) / 2, cy = (double(y1) + double(y2)) / 2;
    const double rx = (double(x2) - double(x1)) / 2, ry = (double(y2) - double(y1)) / 2;
    auto inside = [&](int64_t x, int64_t y) {
        if (x < x1 || x >= x2 || y < y1 || y >= y2) return false;
        const double dx = (double(x) + 0.5 - cx) / rx, dy = (double(y) + 0.5 - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    };
    // Only rows and columns that can reach the visible part are examined; the pen's
    // footprint reaches w pixels.
    const int64_t ex0 = std::max<int64_t>(x1, int64_t{c.x0()} - w), ex1 = std::min<int64_t>(x2, int64_t{c.x1()} + w);
    const int64_t ey0 = std::max<int64_t>(y1, int64_t{c.y0()} - w), ey1 = std::min<int64_t>(y2, int64_t{c.y1()} + w);
    for (int64_t y = ey0; y < ey1; ++y)
        for (int64_t x = ex0; x < ex1; ++x) {
            if (!inside(x, y)) continue;
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            if (edge && pen)
                c.markPen(x, y, w);
            else if (Brush.Style != BrushStyle::bsClear)
                c.mark(x, y, kBrushMark);
        }
    c.paint(bmp_, Brush, Pen);
}

void Canvas::FillRect(const TRect& r) {
    if (Brush.Style == BrushStyle::bsClear || bmp_.empty()) return;
    const int x0 = std::clamp(r.Left, 0, bmp_.width()), x1 = std::clamp(r.Right, 0, bmp_.width());
    const int y0 = std::clamp(r.Top, 0, bmp_.height()), y1 = std::clamp(r.Bottom, 0, bmp_.height());
    if (x0 >= x1 || y0 >= y1) return;
    ColorWriter brush(bmp_, Brush.Color);
    for (int x = x0; x < x1; ++x) brush.put(x, y0);
    // The first row is done pixel by pixel; for byte-aligned formats the rest copies it.
    const int bits = bmp_.bitsPerPixel();
    for (int y = y0 + 1; y < y1; ++y) {
        if (bits >= 8) {
            const size_t bytes = static_cast<size_t>(bits / 8);
            std::memcpy(bmp_.scanLine(y) + x0 * bytes, bmp_.scanLine(y0) + x0 * bytes, (x1 - x0) * bytes);
        } else {
            for (int x = x0; x < x1; ++x) brush.put(x, y);
        }
    }
}

void Canvas::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void Canvas::LineTo(int x, int y) {
    const int64_t x0 = penX_, y0 = penY_, x1 = x, y1 = y;
    penX_ = x;
    penY_ = y;
    if (Pen.Style == PenStyle::psClear || bmp_.empty() || (x0 == x1 && y0 == y1)) return;
    const int w = penWidth(Pen);
    Coverage c(bmp_, std::min(x0, x1) - w, std::min(y0, y1) - w, std::max(x0, x1) + w + 1, std::max(y0, y1) + w + 1);
    if (c.empty()) return;
    // Steps along the longer axis; the other coordinate is the rounded point of the
    // exact line. Only the steps whose major coordinate can reach the visible part run.
    const bool xMajor = std::abs(x1 - x0) >= std::abs(y1 - y0);
    const int64_t m0 = xMajor ? x0 : y0, m1 = xMajor ? x1 : y1;
    const int64_t n0 = xMajor ? y0 : x0, n1 = xMajor ? y1 : x1;
    const int64_t len = std::abs(m1 - m0), step = m1 > m0 ? 1 : -1, dn = n1 - n0;
    const int64_t lo = xMajor ? c.x0() - w : c.y0() - w, hi = xMajor ? c.x1() + w : c.y1() + w;
    int64_t iFrom = 0, iTo = len;  // [iFrom, iTo): the end point is not drawn
    if (step > 0) {
        iFrom = std::max<int64_t>(0, lo - m0);
        iTo = std::min<int64_t>(len, hi - m0 + 1);
    } else {
        iFrom = std::max<int64_t>(0, m0 - hi);
        iTo = std::min<int64_t>(len, m0 - lo + 1);
    }
    for (int64_t i = iFrom; i < iTo; ++i) {
        const int64_t m = m0 + step * i;
        // Rounds n0 + i * dn / len to the nearest integer, halves away from zero; the
        // product needs more than 64 bits for lines across the whole coordinate range.
        const __int128 num = __int128{2} * i * dn + (dn >= 0 ? len : -len);
        const int64_t n = n0 + static_cast<int64_t>(num / (__int128{2} * len));
        if (xMajor)
            c.markPen(m, n, w);
        else
            c.markPen(n, m, w);
    }
    c.paint(bmp_, Brush, Pen);
}

void Canvas::Draw(int x, int y, const Bitmap& src) {
    if (src.empty() || bmp_.empty()) return;
    const int sx0 = std::max(0, -x), sy0 = std::max(0, -y);
    const int64_t sx1 = std::min<int64_t>(src.width(), int64_t{bmp_.width()} - x);
    const int64_t sy1 = std::min<int64_t>(src.height(), int64_t{bmp_.height()} - y);
    if (sx0 >= sx1 || sy0 >= sy1) return;
    const int bits = src.bitsPerPixel();
    const bool sameLayout = src.pixelFormat() == bmp_.pixelFormat() && src.palette() == bmp_.palette() && bits >= 8;
    const bool to32 = bmp_.bitsPerPixel() == 32, from32 = bits == 32;
    for (int sy = sy0; sy < sy1; ++sy) {
        const int dy = y + sy;
        if (sameLayout || (to32 && from32)) {
            const size_t bpp = static_cast<size_t>(bits / 8);
            std::memcpy(bmp_.scanLine(dy) + static_cast<size_t>(x + sx0) * bpp, src.scanLine(sy) + sx0 * bpp,
                        static_cast<size_t>(sx1 - sx0) * bpp);
            continue;
        }
        for (int sx = sx0; sx < sx1; ++sx) {
            RgbQuad q = src.pixelQuad(sx, sy);
            if (!from32) q.reserved = 0;  // as a 24-bit picture put on 32 bits: no alpha
            bmp_.setPixelQuad(x + sx, dy, q);
        }
    }
}

namespace {

// One row of pixels of `Step` bytes (blue, green, red and, with 4, alpha) filtered
// along the axis plan into four sums a pixel; alpha sums 0 for 3-byte pixels.
template <int Step>
void filterPixels(const uint8_t* line, const AxisPlan& ax, int outW, uint32_t* h) {
    for (int d = 0; d < outW; ++d, h += 4) {
        uint32_t c0 = 0, c1 = 0, c2 = 0, c3 = 0;
        for (uint32_t i = ax.first[d]; i < ax.first[d + 1]; ++i) {
            const uint8_t* p = line + Step * static_cast<size_t>(ax.taps[i].src);
            const uint32_t wgt = ax.taps[i].weight;
            c0 += p[0] * wgt;
            c1 += p[1] * wgt;
            c2 += p[2] * wgt;
            if constexpr (Step == 4) c3 += p[3] * wgt;
        }
        h[0] = c0;
        h[1] = c1;
        h[2] = c2;
        h[3] = c3;
    }
}

}  // namespace

void Canvas::StretchDraw(const TRect& dest, const Bitmap& src, StretchMode mode) {
    if (src.empty() || bmp_.empty() || dest.Right == dest.Left || dest.Bottom == dest.Top) return;
    const bool flipX = dest.Right < dest.Left, flipY = dest.Bottom < dest.Top;
    const int64_t left = std::min(dest.Left, dest.Right), top = std::min(dest.Top, dest.Bottom);
    const int64_t dw = std::abs(int64_t{dest.Right} - dest.Left), dh = std::abs(int64_t{dest.Bottom} - dest.Top);
    // The visible part of the destination, in destination-rectangle coordinates.
    const int64_t vx0 = std::max<int64_t>(0, -left), vx1 = std::min<int64_t>(dw, bmp_.width() - left);
    const int64_t vy0 = std::max<int64_t>(0, -top), vy1 = std::min<int64_t>(dh, bmp_.height() - top);
    if (vx0 >= vx1 || vy0 >= vy1 || dw > INT32_MAX || dh > INT32_MAX) return;

    // At the source's own size, unflipped, onto 32 bits: every pixel as it is.
    const int srcBits = src.bitsPerPixel();
    if (dw == src.width() && dh == src.height() && !flipX && !flipY && bmp_.bitsPerPixel() == 32 &&
        (srcBits == 32 || srcBits == 24)) {
        for (int64_t vy = vy0; vy < vy1; ++vy) {
            const uint8_t* in = src.scanLine(static_cast<int>(vy)) + (srcBits / 8) * vx0;
            uint8_t* out = bmp_.scanLine(static_cast<int>(top + vy)) + 4 * (left + vx0);
            if (srcBits == 32) {
                std::memcpy(out, in, static_cast<size_t>(4 * (vx1 - vx0)));
                continue;
            }
            for (int64_t x = vx0; x < vx1; ++x, in += 3, out += 4) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out[3] = 0;  // sources without alpha are read with alpha 0
            }
        }
        return;
    }

    const Bitmap* s = &src;
    const bool average = mode == StretchMode::Halftone;
    const AxisPlan ax = planAxis(s->width(), static_cast<int>(dw), average, static_cast<int>(vx0), static_cast<int>(vx1), flipX);
    const AxisPlan ay = planAxis(s->height(), static_cast<int>(dh), average, static_cast<int>(vy0), static_cast<int>(vy1), flipY);
    const int outW = static_cast<int>(vx1 - vx0);

    // Row by row of the destination: each source row it takes is filtered horizontally
    // (the last one is kept, as the next destination row often starts with it), then
    // weighted into the row's sums.
    // 32- and 24-bit rows are read in place; other sources are widened to quads first.
    // Sources without alpha are read with alpha 0.
    const int step = srcBits == 24 ? 3 : 4;
    std::vector<RgbQuad> quads(srcBits == 32 || srcBits == 24 ? 0 : static_cast<size_t>(s->width()));
    std::vector<uint32_t> hrow(static_cast<size_t>(outW) * 4);
    std::vector<uint64_t> acc(static_cast<size_t>(outW) * 4);
    int cachedRow = -1;
    auto filterRow = [&](int t) {
        if (t == cachedRow) return;
        cachedRow = t;
        const uint8_t* line = s->scanLine(t);
        if (!quads.empty()) {
            s->rowQuads(t, quads.data());
            for (RgbQuad& q : quads) q.reserved = 0;
            line = reinterpret_cast<const uint8_t*>(quads.data());
        }
        if (step == 3)
            filterPixels<3>(line, ax, outW, hrow.data());
        else
            filterPixels<4>(line, ax, outW, hrow.data());
    };
    const uint64_t total = uint64_t{ax.total} * ay.total;
    const bool to32 = bmp_.bitsPerPixel() == 32;
    for (int64_t vy = vy0; vy < vy1; ++vy) {
        const int di = static_cast<int>(vy - vy0);
        std::fill(acc.begin(), acc.end(), 0);
        for (uint32_t i = ay.first[di]; i < ay.first[di + 1]; ++i) {
            filterRow(ay.taps[i].src);
            const uint64_t wgt = ay.taps[i].weight;
            for (size_t k = 0; k < acc.size(); ++k) acc[k] += hrow[k] * wgt;
        }
        const int y = static_cast<int>(top + vy);
        uint8_t* out = bmp_.scanLine(y);
        for (int d = 0; d < outW; ++d) {
            uint8_t q[4];
            for (int ch = 0; ch < 4; ++ch) q[ch] = static_cast<uint8_t>((acc[4 * d + ch] + total / 2) / total);
            const int x = static_cast<int>(left + vx0 + d);
            if (to32)
                std::memcpy(out + 4 * static_cast<size_t>(x), q, 4);
            else
                bmp_.setPixelQuad(x, y, RgbQuad{q[0], q[1], q[2], q[3]});
        }
    }
}

}  // namespace gs
