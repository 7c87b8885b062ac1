// The pen stamp and the flood fill of the pixel editing page.
#include "core/editor/pixel_edit.h"

#include <algorithm>
#include <cstdlib>

#include "core/editor/mask.h"
#include "core/editor/similarity.h"

namespace gs {

namespace {

int stepOf(const Bitmap& color) { return color.pixelFormat() == PixelFormat::pf32bit ? 4 : 3; }

// At 24 bits the alpha is 0, the value FillDone and FillSeed compare against.
RgbQuad readPixel(const uint8_t* p, int step) { return {p[0], p[1], p[2], step == 4 ? p[3] : uint8_t(0)}; }

// Writes one pixel as a tool puts it down.
void writePixel(uint8_t* p, uint8_t& m, int step, bool transparent, TColor color, int alpha) {
    // A transparent write also blackens the colour bytes, so the pixel is black under its
    // transparent mask.
    if (transparent) {
        m = kMaskTransparent;
        p[0] = p[1] = p[2] = 0;
    } else {
        m = kMaskOpaque;
        if (color != kNoColor) {
            p[0] = GetBValue(color);
            p[1] = GetGValue(color);
            p[2] = GetRValue(color);
        }
    }
    // Written in both branches at 32 bits; StampPen and FloodFillAt pass 0 for transparent writes.
    if (step == 4) p[3] = static_cast<uint8_t>(alpha);
}

int clampAlpha(int a) { return a < 0 ? 0 : a > 255 ? 255 : a; }

// x goes in the high 16 bits and y in the low 16. ScanlineFill refuses icons wider or taller than
// 65535, so neither overflows.
constexpr uint32_t pack(int x, int y) { return static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y); }

}  // namespace

bool EditImages::usable() const {
    const PixelFormat f = color.pixelFormat();
    return !color.empty() && (f == PixelFormat::pf24bit || f == PixelFormat::pf32bit) &&
           mask.pixelFormat() == PixelFormat::pf8bit && mask.width() == color.width() &&
           mask.height() == color.height();
}

void StampPen(EditImages img, int x, int y, int alpha, bool transparent, TColor color, int N) {
    if (!img.usable() || N < 0) return;
    const int step = stepOf(img.color);
    const int W = img.color.width(), H = img.color.height();
    const int a = transparent ? 0 : clampAlpha(alpha);
    // N = 0 stamps the pixel itself; otherwise the 2N x 2N square left of and above it.
    const int x1 = N == 0 ? x : x - N, x2 = N == 0 ? x + 1 : x + N;
    const int y1 = N == 0 ? y : y - N, y2 = N == 0 ? y + 1 : y + N;
    // Example: N = 2 at (10, 10) covers x and y from 8 to 11, a 4 x 4 square. The max and min clip
    // it to the icon.
    for (int row = std::max(0, y1); row < std::min(H, y2); ++row) {
        uint8_t* c = img.color.scanLine(row);
        uint8_t* m = img.mask.scanLine(row);
        for (int col = std::max(0, x1); col < std::min(W, x2); ++col)
            writePixel(c + step * col, m[col], step, transparent, color, a);
    }
}

std::vector<PixelPoint> LinePixels(PixelPoint from, PixelPoint to) {
    // Differences are taken in long long so ints far apart cannot overflow. dy is kept negative,
    // as the error update expects.
    const long long dx = std::llabs(static_cast<long long>(to.x) - from.x);
    const long long dy = -std::llabs(static_cast<long long>(to.y) - from.y);
    const int sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
    std::vector<PixelPoint> line;
    line.reserve(static_cast<size_t>(std::max(dx, -dy)) + 1);
    // Example: (0, 0) to (3, 1) gives dx 3, dy -1 and err 2, then the points (0, 0), (1, 0), (2,
    // 1), (3, 1). That is exactly max(3, 1) + 1, the size reserved.
    long long err = dx + dy;
    PixelPoint p = from;
    for (;;) {
        line.push_back(p);
        if (p == to) break;
        const long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            p.x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            p.y += sy;
        }
    }
    return line;
}

void StrokePen(EditImages img, PixelPoint from, PixelPoint to, int alpha, bool transparent, TColor color, int N) {
    if (!img.usable() || N < 0) return;
    const std::vector<PixelPoint> line = LinePixels(from, to);
    // Starts at index 1, so `from` itself is not stamped here; from == to stamps nothing.
    for (size_t i = 1; i < line.size(); ++i) StampPen(img, line[i].x, line[i].y, alpha, transparent, color, N);
}

bool FillDone(const FillRule& rule, RgbQuad p, uint8_t m) {
    if (rule.transparent) return m == kMaskTransparent;
    const TColor c = rule.color == kNoColor ? clWhite : rule.color;
    // The alpha byte takes part in the comparison, so a 24-bit pixel (alpha 0) is done only when
    // the fill's alpha clamps to 0.
    return p == RgbQuad{GetBValue(c), GetGValue(c), GetRValue(c), static_cast<uint8_t>(clampAlpha(rule.alpha))};
}

bool FillMatch(const FillSeed& seed, const FillRule& rule, RgbQuad p, uint8_t m) {
    // Tested before FillDone, so for an opaque fill from a transparent seed every transparent
    // pixel matches. The marks in ScanlineFill keep each one from being taken twice.
    if (m == kMaskTransparent && seed.mask == kMaskTransparent) return true;
    if (m != seed.mask) return false;
    if (FillDone(rule, p, m)) return false;
    const RgbQuad& s = seed.colour;
    if (rule.exact) return p == s;
    return similarColours(p, s, rule.similarity);
}

int ScanlineFill(EditImages img, int x0, int y0, const FillRule& rule, FillScratch& scratch) {
    if (!img.usable()) return 0;
    const int W = img.color.width(), H = img.color.height();
    if (x0 < 0 || y0 < 0 || x0 >= W || y0 >= H || W > 0xFFFF || H > 0xFFFF) return 0;
    const int step = stepOf(img.color);
    const int alpha = clampAlpha(rule.alpha);

    // Read before any write, so every later test compares against the seed's original colour and
    // mask.
    const FillSeed seed{readPixel(img.color.scanLine(y0) + step * x0, step), img.mask.scanLine(y0)[x0]};
    // A seed that holds what the fill puts down ends it at once. A seed that a write
    // would merely leave as it is does not: a 24-bit pixel in the brush colour, or one
    // with the fill's opacity where only the opacity changes, may have similar
    // neighbours that differ.
    if (FillDone(rule, seed.colour, seed.mask)) return 0;

    std::vector<uint8_t>& marks = scratch.marks;
    std::vector<uint32_t>& stack = scratch.stack;
    marks.assign(static_cast<size_t>(W) * H, 0);
    stack.clear();
    stack.push_back(pack(x0, y0));

    // A pixel already filled never matches again, so each pixel is written once.
    const auto match = [&](int x, int y) {
        if (marks[static_cast<size_t>(y) * W + x]) return false;
        return FillMatch(seed, rule, readPixel(img.color.scanLine(y) + step * x, step), img.mask.scanLine(y)[x]);
    };

    int written = 0;
    while (!stack.empty()) {
        const uint32_t top = stack.back();
        stack.pop_back();
        const int x = static_cast<int>(top >> 16), y = static_cast<int>(top & 0xFFFF);
        if (marks[static_cast<size_t>(y) * W + x]) continue;  // its run was filled from another side
        // Walks up column x past the top of the matching run, then steps back down one to its
        // first pixel.
        int y1 = y;
        while (y1 >= 0 && match(x, y1)) --y1;
        ++y1;
        bool spanLeft = false, spanRight = false;
        // Fills the run downwards. At each row, a left or right neighbour is pushed only where a
        // matching stretch begins (its flag was false), so one stack entry stands for a whole
        // neighbouring run.
        while (y1 < H && match(x, y1)) {
            writePixel(img.color.scanLine(y1) + step * x, img.mask.scanLine(y1)[x], step, rule.transparent, rule.color,
                       alpha);
            // Marked right after the write so match never takes the pixel again, even where its
            // colour still matches.
            marks[static_cast<size_t>(y1) * W + x] = 1;
            ++written;
            if (x > 0) {
                const bool left = match(x - 1, y1);
                if (!spanLeft && left) stack.push_back(pack(x - 1, y1));
                spanLeft = left;
            }
            if (x < W - 1) {
                const bool right = match(x + 1, y1);
                if (!spanRight && right) stack.push_back(pack(x + 1, y1));
                spanRight = right;
            }
            ++y1;
        }
    }
    return written;
}

int FloodFillAt(EditImages img, int x, int y, const FillTool& tool, FillScratch& scratch) {
    // Checked here because the mask is read at (x, y) before ScanlineFill's own bounds test.
    if (!img.usable() || x < 0 || y < 0 || x >= img.color.width() || y >= img.color.height()) return 0;
    FillRule rule;
    rule.similarity = tool.similarity;
    if (tool.transparentColor) {
        // Only an opaque seed: its similar connected region becomes transparent.
        if (img.mask.scanLine(y)[x] == kMaskTransparent) return 0;
        // A transparent write ignores the colour and blackens the pixel anyway. exact stays false,
        // so the similarity decides which pixels are taken.
        rule.color = clBlack;
        rule.transparent = true;
        rule.alpha = 0;
    } else {
        // kNoColor here keeps each pixel's colour and changes only the mask and the alpha;
        // FillDone then compares against white.
        rule.color = tool.brushColor;
        rule.alpha = tool.opacity;
    }
    return ScanlineFill(img, x, y, rule, scratch);
}

}  // namespace gs
