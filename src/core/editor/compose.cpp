// The size page's image work.
#include "core/editor/compose.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/editor/mask.h"
#include "core/editor/resample.h"
#include "core/gdi/axis_plan.h"
#include "core/gdi/icon_image.h"
#include "core/limits.h"

namespace gs {
namespace {

bool is32(const Bitmap& b) { return b.pixelFormat() == PixelFormat::pf32bit; }

// A direct-colour copy of `src` at 24 or 32 bits; alpha is 255 where 24 becomes 32.
Bitmap withDepth(const Bitmap& src, bool want32) {
    if (is32(src) == want32) return src;
    Bitmap out(src.width(), src.height(), want32 ? PixelFormat::pf32bit : PixelFormat::pf24bit);
    const int si = is32(src) ? 4 : 3, di = want32 ? 4 : 3;
    for (int y = 0; y < src.height(); ++y) {
        const uint8_t* in = src.scanLine(y);
        uint8_t* o = out.scanLine(y);
        for (int x = 0; x < src.width(); ++x) {
            std::memcpy(o + di * x, in + si * x, 3);
            if (want32) o[di * x + 3] = 255;
        }
    }
    return out;
}

// Copies `src` (24 or 32 bits) onto `dst` (24 or 32 bits) with its top-left at (px, py),
// clipped; alpha goes along when both are 32-bit, else becomes 255 in a 32-bit `dst`.
void placeUnscaled(const Bitmap& src, Bitmap& dst, int px, int py) {
    const int si = src.bitsPerPixel() / 8, di = dst.bitsPerPixel() / 8;
    const int x0 = std::max(0, px), x1 = std::min(dst.width(), px + src.width());
    const int y0 = std::max(0, py), y1 = std::min(dst.height(), py + src.height());
    for (int y = y0; y < y1; ++y) {
        const uint8_t* in = src.scanLine(y - py);
        uint8_t* out = dst.scanLine(y);
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = in + static_cast<size_t>(x - px) * si;
            uint8_t* q = out + static_cast<size_t>(x) * di;
            std::memcpy(q, p, 3);
            if (di == 4) q[3] = si == 4 ? p[3] : 255;
        }
    }
}

void fillDirect(Bitmap& bmp, TColor color, uint8_t alpha) {
    const int step = bmp.bitsPerPixel() / 8;
    for (int y = 0; y < bmp.height(); ++y) {
        uint8_t* row = bmp.scanLine(y);
        for (int x = 0; x < bmp.width(); ++x) {
            uint8_t* p = row + static_cast<size_t>(x) * step;
            p[0] = GetBValue(color);
            p[1] = GetGValue(color);
            p[2] = GetRValue(color);
            if (step == 4) p[3] = alpha;
        }
    }
}

// A pan offset held to [-picture, view]: further out nothing shows either, and the
// sums of offsets and sizes stay far from overflowing.
int panWithin(int pan, int picture, int view) { return std::clamp(pan, -picture, std::max(view, -picture)); }

void setBlack(uint8_t* p) { p[0] = p[1] = p[2] = 0; }

// A copy of the 32-bit `color` with alpha 0 wherever the mask (of the same size) is
// transparent.
Bitmap maskedAlpha(const Bitmap& color, const Bitmap& mask) {
    Bitmap out = color;
    for (int y = 0; y < out.height(); ++y) {
        const uint8_t* m = mask.scanLine(y);
        uint8_t* c = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x)
            if (m[x] == kMaskTransparent) c[4 * x + 3] = 0;
    }
    return out;
}

}  // namespace

bool prepareNewSource(Bitmap& SourceColor, Bitmap& SourceMask, bool autoIdentify) {
    SourceMask = newMask(SourceColor.width(), SourceColor.height(), kMaskOpaque);
    if (!is32(SourceColor)) return false;
    if (!autoIdentify || !hasRealAlpha(SourceColor)) {
        setAllAlpha(SourceColor, 255);
        return false;
    }
    for (int y = 0; y < SourceColor.height(); ++y) {
        const uint8_t* c = SourceColor.scanLine(y);
        uint8_t* m = SourceMask.scanLine(y);
        for (int x = 0; x < SourceColor.width(); ++x)
            if (c[4 * x + 3] == 0) m[x] = kMaskTransparent;
    }
    return true;
}

void composeOverColor(const Bitmap& SourceColor, const Bitmap& SourceMask, TColor color, Bitmap& SourceComposite) {
    const bool color32 = is32(SourceColor);
    Bitmap out(SourceColor.width(), SourceColor.height(), color32 ? PixelFormat::pf32bit : PixelFormat::pf24bit);
    fillDirect(out, color, 255);
    Bitmap holder;
    const Bitmap& mask = mask8Of(SourceMask, SourceColor.width(), SourceColor.height(), holder);
    if (auto icon = createIconIndirect(SourceColor, mask)) drawIconEx(out, 0, 0, *icon);
    if (color32)
        for (int y = 0; y < out.height(); ++y) {
            const uint8_t* in = SourceColor.scanLine(y);
            uint8_t* o = out.scanLine(y);
            for (int x = 0; x < out.width(); ++x) o[4 * x + 3] = in[4 * x + 3];
        }
    SourceComposite = std::move(out);
}

Bitmap sizePreview(const Bitmap& SourceComposite, const SizeSettings& s, TColor CanvasColor) {
    if (s.width < 1 || s.height < 1) return Bitmap();
    Bitmap holder;
    const Bitmap& composite = directColorOf(SourceComposite, holder);
    if (s.stretch)
        return withDepth(
            resample(composite, s.width, s.height, s.smooth ? ResampleMode::Average : ResampleMode::Nearest), false);
    Bitmap out(s.width, s.height, PixelFormat::pf24bit);
    fillDirect(out, CanvasColor, 255);
    placeUnscaled(composite, out, panWithin(s.panX, composite.width(), s.width),
                  panWithin(s.panY, composite.height(), s.height));
    return out;
}

bool buildWorkImages(const Bitmap& SourceColor, const Bitmap& SourceMask, const Bitmap& SourceComposite,
                     const SizeSettings& s, Bitmap& WorkColor, Bitmap& WorkMask) {
    const int W = s.width, H = s.height;
    if (W < 1 || H < 1 || W > limits::kMaxIconSide || H > limits::kMaxIconSide) return false;
    const bool color32 = is32(WorkColor);
    Bitmap sourceHolder, maskHolder, compositeHolder;
    const Bitmap& source = directColorOf(SourceColor, sourceHolder);
    const Bitmap& sourceMask = mask8Of(SourceMask, source.width(), source.height(), maskHolder);

    if (!s.stretch) {
        const int px = panWithin(s.panX, source.width(), W), py = panWithin(s.panY, source.height(), H);
        Bitmap color(W, H, color32 ? PixelFormat::pf32bit : PixelFormat::pf24bit);
        fillDirect(color, clBlack, 0);
        placeUnscaled(source, color, px, py);
        Bitmap mask = newMask(W, H, kMaskTransparent);
        const int x0 = std::max(0, px), x1 = std::min(W, px + sourceMask.width());
        for (int y = std::max(0, py); y < std::min(H, py + sourceMask.height()); ++y)
            for (int x = x0; x < x1; ++x) mask.scanLine(y)[x] = sourceMask.scanLine(y - py)[x - px];
        WorkColor = std::move(color);
        WorkMask = std::move(mask);
        return true;
    }

    const int w = source.width(), h = source.height();
    const bool maskAveraged = !color32 && s.smooth && W < w && H < h;
    Bitmap mask = resample(sourceMask, W, H, maskAveraged ? ResampleMode::Average : ResampleMode::NearestAnd);
    // A 32-bit picture with alpha keeps its own colours beside its alpha: the canvas
    // colour is laid under it only where the alpha is removed (the depth page), else
    // the transparency would count twice. Its colours are averaged weighted by alpha,
    // and the pixels its mask makes transparent lend none.
    Bitmap color = color32 && hasAnyAlpha(source)
                       ? resample(maskedAlpha(source, sourceMask), W, H,
                                  s.smooth ? ResampleMode::AverageByAlpha : ResampleMode::Nearest)
                       : withDepth(resample(directColorOf(SourceComposite, compositeHolder), W, H,
                                            s.smooth ? ResampleMode::Average : ResampleMode::Nearest),
                                   color32);
    if (color.width() != W || color.height() != H) {  // no composite: start from black
        color = Bitmap(W, H, color32 ? PixelFormat::pf32bit : PixelFormat::pf24bit);
        fillDirect(color, clBlack, 255);
    }
    const int step = color32 ? 4 : 3;

    // Pixels the mask makes fully transparent become black.
    for (int y = 0; y < H; ++y) {
        const uint8_t* m = mask.scanLine(y);
        uint8_t* c = color.scanLine(y);
        for (int x = 0; x < W; ++x)
            if (m[x] == kMaskTransparent) setBlack(c + step * x);
    }

    if (color32) {
        // Alpha from the source by nearest pixel; full transparency and full opacity
        // of the alpha decide the mask, partial alpha leaves it as resampled.
        // Without an alpha channel in the source (not 32-bit, or every alpha byte 0 as
        // in an old 32-bit icon shown through its mask), alpha follows the source mask.
        const bool sourceAlpha = hasAnyAlpha(source);
        std::vector<int> columns(W);
        for (int x = 0; x < W; ++x) columns[x] = nearestSourceIndex(x, w, W);
        for (int y = 0; y < H; ++y) {
            const int sy = nearestSourceIndex(y, h, H);
            const uint8_t* sc = source.scanLine(sy);
            const uint8_t* sm = sourceMask.scanLine(sy);
            uint8_t* c = color.scanLine(y);
            uint8_t* m = mask.scanLine(y);
            for (int x = 0; x < W; ++x) {
                const int sx = columns[x];
                const uint8_t a = sourceAlpha ? sc[4 * sx + 3] : (sm[sx] == kMaskTransparent ? 0 : 255);
                c[4 * x + 3] = a;
                if (a == 0) {
                    m[x] = kMaskTransparent;
                    setBlack(c + 4 * x);
                } else if (a == 255) {
                    m[x] = kMaskOpaque;
                }
            }
        }
    }

    if (maskAveraged) {
        // Round the averaged edge: half covered or more is transparent, and so is a
        // partly covered pixel whose colour is pure black.
        for (int y = 0; y < H; ++y) {
            uint8_t* m = mask.scanLine(y);
            uint8_t* c = color.scanLine(y);
            for (int x = 0; x < W; ++x) {
                if (m[x] == kMaskOpaque || m[x] == kMaskTransparent) continue;
                uint8_t* p = c + step * x;
                if (m[x] >= 128) {
                    m[x] = kMaskTransparent;
                    setBlack(p);
                } else {
                    m[x] = (p[0] | p[1] | p[2]) == 0 ? kMaskTransparent : kMaskOpaque;
                }
            }
        }
    }
    WorkColor = std::move(color);
    WorkMask = std::move(mask);
    return true;
}

}  // namespace gs
