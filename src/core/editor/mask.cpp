// Masks and direct-colour pictures as the editor keeps them.
#include "core/editor/mask.h"

#include <cstring>

namespace gs {

// One 256-entry palette is built on the first call and shared. Index i shows as grey i, so a mask
// byte is seen as its own value.
const std::vector<RgbQuad>& greyRamp() {
    static const std::vector<RgbQuad> ramp = [] {
        std::vector<RgbQuad> r(256);
        for (int i = 0; i < 256; ++i) {
            const auto v = static_cast<uint8_t>(i);
            r[i] = {v, v, v, 0};
        }
        return r;
    }();
    return ramp;
}

Bitmap newMask(int width, int height, uint8_t value) {
    Bitmap m(width, height, PixelFormat::pf8bit);
    m.palette() = greyRamp();
    for (int y = 0; y < m.height(); ++y) std::memset(m.scanLine(y), value, static_cast<size_t>(m.width()));
    return m;
}

void makeMask8(Bitmap& mask) {
    // An 8-bit mask keeps its bytes and only has its palette replaced by the grey ramp.
    if (mask.pixelFormat() == PixelFormat::pf8bit) {
        mask.palette() = greyRamp();
        return;
    }
    Bitmap m = newMask(mask.width(), mask.height());
    for (int y = 0; y < m.height(); ++y) {
        uint8_t* row = m.scanLine(y);
        for (int x = 0; x < m.width(); ++x) {
            const RgbQuad q = mask.pixelQuad(x, y);
            // Other formats take each pixel's mean of red, green and blue. White gives 255 and
            // black gives 0.
            row[x] = static_cast<uint8_t>((q.r + q.g + q.b) / 3);
        }
    }
    mask = std::move(m);
}

Bitmap toDirectColor(const Bitmap& src) {
    const PixelFormat pf = src.pixelFormat();
    // Direct-colour pictures are returned as they are, so a 32-bit one keeps its alpha. Anything
    // else is expanded to 24 bits.
    if (pf == PixelFormat::pf24bit || pf == PixelFormat::pf32bit) return src;
    Bitmap out(src.width(), src.height(), PixelFormat::pf24bit);
    for (int y = 0; y < out.height(); ++y) {
        uint8_t* row = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x) {
            const RgbQuad q = src.pixelQuad(x, y);
            row[3 * x] = q.b;
            row[3 * x + 1] = q.g;
            row[3 * x + 2] = q.r;
        }
    }
    return out;
}

// The result is `src` itself or `holder`. It stays valid only while both live and `holder` is not
// reassigned.
const Bitmap& directColorOf(const Bitmap& src, Bitmap& holder) {
    const PixelFormat pf = src.pixelFormat();
    if (pf == PixelFormat::pf24bit || pf == PixelFormat::pf32bit) return src;
    holder = toDirectColor(src);
    return holder;
}

const Bitmap& mask8Of(const Bitmap& mask, int width, int height, Bitmap& holder) {
    // A mask of a different size is not scaled. An all-opaque mask takes its place.
    if (mask.width() != width || mask.height() != height) {
        holder = newMask(width, height, kMaskOpaque);
        return holder;
    }
    if (mask.pixelFormat() == PixelFormat::pf8bit) return mask;
    holder = mask;
    makeMask8(holder);
    return holder;
}

void setAllAlpha(Bitmap& bmp, uint8_t alpha) {
    // Pictures that are not 32-bit have no alpha byte and are left unchanged.
    if (bmp.pixelFormat() != PixelFormat::pf32bit) return;
    for (int y = 0; y < bmp.height(); ++y) {
        uint8_t* row = bmp.scanLine(y);
        for (int x = 0; x < bmp.width(); ++x) row[4 * x + 3] = alpha;
    }
}

// The result is true at the first alpha strictly between 0 and 255, or once both 0 and 255 have
// been seen. That second case is checked at each row's end. All 0 or all 255 gives false.
bool hasRealAlpha(const Bitmap& bmp) {
    if (bmp.pixelFormat() != PixelFormat::pf32bit) return false;
    bool clear = false, opaque = false;
    for (int y = 0; y < bmp.height(); ++y) {
        const uint8_t* row = bmp.scanLine(y);
        for (int x = 0; x < bmp.width(); ++x) {
            const uint8_t a = row[4 * x + 3];
            if (a != 0 && a != 255) return true;
            (a == 0 ? clear : opaque) = true;
        }
        if (clear && opaque) return true;
    }
    return false;
}

}  // namespace gs
