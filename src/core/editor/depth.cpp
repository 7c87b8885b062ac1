// The colour depth page's image work.
#include "core/editor/depth.h"

#include <algorithm>
#include <cstring>

#include "core/editor/mask.h"

namespace gs {
namespace {

bool is32(const Bitmap& b) { return b.pixelFormat() == PixelFormat::pf32bit; }

// `bmp` at 24 or 32 bits; new alpha bytes are 0.
void makeDirect(Bitmap& bmp, bool want32) {
    // Palette and 16-bit pictures are first expanded through toDirectColor, so the copy below only
    // meets 3- or 4-byte pixels.
    if (bmp.pixelFormat() != PixelFormat::pf24bit && !is32(bmp)) bmp = toDirectColor(bmp);
    // A picture already at the wanted depth is left untouched, so a 32-bit one keeps its alpha
    // bytes.
    if (is32(bmp) == want32) return;
    Bitmap out(bmp.width(), bmp.height(), want32 ? PixelFormat::pf32bit : PixelFormat::pf24bit);
    // Only the three colour bytes are copied, so going from 32 to 24 bits drops the alpha byte.
    const int si = is32(bmp) ? 4 : 3, di = want32 ? 4 : 3;
    for (int y = 0; y < bmp.height(); ++y) {
        const uint8_t* in = bmp.scanLine(y);
        uint8_t* o = out.scanLine(y);
        for (int x = 0; x < bmp.width(); ++x) {
            std::memcpy(o + di * x, in + si * x, 3);
            if (want32) o[di * x + 3] = 0;
        }
    }
    bmp = std::move(out);
}

// The conversion shared by the preview and "Finish", except the 32-bit case.
void convertBelow32(Bitmap& color, const Bitmap& source, Bitmap& mask, const DepthSettings& s, TColor CanvasColor,
                    Bitmap& paletteView) {
    // FlattenAlpha reads the alpha from `source`, because it turns `color` into 24 bits before
    // blending. The palette reduction or the 16-bit packing then works on the flattened colours.
    FlattenAlpha(color, source, s.opacity, mask, CanvasColor);
    if (adjustPaletteShown(s.bits)) {
        ReduceToPalette(color, s.bits, s.palette, paletteView);
    } else if (s.bits == 16) {
        // To16Bit reads from a separate copy of the flattened colours and replaces `color` with
        // its 16-bit result.
        const Bitmap copy = color;
        To16Bit(color, copy);
    }
}

}  // namespace

// Item indices follow kDepthItemBits: pf8bit gives item 2, which is 8 bits.
int depthItemOf(PixelFormat IconPixelFormat) {
    switch (IconPixelFormat) {
        case PixelFormat::pf1bit: return 0;
        case PixelFormat::pf4bit: return 1;
        case PixelFormat::pf8bit: return 2;
        case PixelFormat::pf16bit: return 3;
        case PixelFormat::pf24bit: return 4;
        default: return 5;
    }
}

// A work image without alpha has nothing to remove, and at 32 bits the alpha is kept, so both
// cases hide the controls.
bool removeAlphaShown(const Bitmap& WorkColor, int bits) { return is32(WorkColor) && bits != 32; }

void FlattenAlpha(Bitmap& D, const Bitmap& S, int T, Bitmap& K, TColor CanvasColor) {
    makeDirect(D, false);
    makeMask8(K);
    // With T == -1, or when every alpha byte of S is 0, D is only made 24-bit and its colours stay
    // unblended.
    if (!is32(S) || T == -1 || !hasAnyAlpha(S)) return;
    const unsigned back[3] = {GetBValue(CanvasColor), GetGValue(CanvasColor), GetRValue(CanvasColor)};
    // Only the area common to S, D and K is visited, so pictures of different sizes are never read
    // past a row.
    const int w = std::min({S.width(), D.width(), K.width()});
    const int h = std::min({S.height(), D.height(), K.height()});
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = S.scanLine(y);
        uint8_t* out = D.scanLine(y);
        uint8_t* m = K.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = in + 4 * x;
            uint8_t* q = out + 3 * x;
            const unsigned a = p[3];
            // With T = 255 (box checked), alpha 254 already gives transparent black. For a = 128,
            // c = 200 and b = 255: 200 x 128 / 255 = 100 and 255 x 127 / 255 = 127, so the result
            // is 227. Both divisions round down, so the sum never exceeds 255.
            if (static_cast<int>(a) < T) {
                q[0] = q[1] = q[2] = 0;
                m[x] = kMaskTransparent;
            } else {
                for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>(p[c] * a / 255 + back[c] * (255 - a) / 255);
                m[x] = kMaskOpaque;
            }
        }
    }
}

void To16Bit(Bitmap& D, const Bitmap& S) {
    const Bitmap src = toDirectColor(S);
    const int step = src.bitsPerPixel() / 8;
    Bitmap out(src.width(), src.height(), PixelFormat::pf16bit);
    for (int y = 0; y < src.height(); ++y) {
        const uint8_t* in = src.scanLine(y);
        uint8_t* o = out.scanLine(y);
        for (int x = 0; x < src.width(); ++x) {
            const uint8_t* p = in + static_cast<size_t>(x) * step;
            // White (255, 255, 255) gives 31 | 63 << 5 | 31 << 11 = 0xFFFF. The low byte is stored
            // first.
            const unsigned v = (p[0] >> 3) | ((p[1] >> 2) << 5) | ((p[2] >> 3) << 11);
            o[2 * x] = static_cast<uint8_t>(v & 0xFF);
            o[2 * x + 1] = static_cast<uint8_t>(v >> 8);
        }
    }
    D = std::move(out);
}

void MaskToAlpha(Bitmap& D, const Bitmap& S, Bitmap& K, const Bitmap& K0) {
    // A 32-bit S already carries its alpha, so D and K are left as they are.
    if (is32(S)) return;
    makeDirect(D, true);
    makeMask8(K);
    Bitmap k0 = K0;
    makeMask8(k0);
    for (int y = 0; y < D.height(); ++y) {
        uint8_t* row = D.scanLine(y);
        // Rows and columns beyond K0 get alpha 255, which is opaque.
        const uint8_t* m = y < k0.height() ? k0.scanLine(y) : nullptr;
        for (int x = 0; x < D.width(); ++x)
            row[4 * x + 3] = m && x < k0.width() && m[x] == kMaskTransparent ? 0 : 255;
    }
}

void CopyBitmap(Bitmap& D, const Bitmap& S) { D = S; }

void depthPreview(const Bitmap& WorkColor, const Bitmap& WorkMask, const DepthSettings& s, TColor CanvasColor,
                  Bitmap& paletteView, Bitmap& C, Bitmap& M) {
    // The preview works on copies, so the work images stay as they are.
    CopyBitmap(C, WorkColor);
    CopyBitmap(M, WorkMask);
    // At 32 bits a 24-bit work colour gets alpha bytes of 0 from makeDirect, and M is left
    // unconverted.
    if (s.bits == 32)
        makeDirect(C, true);
    else
        convertBelow32(C, WorkColor, M, s, CanvasColor, paletteView);
}

void finishDepth(Bitmap& WorkColor, Bitmap& WorkMask, const DepthSettings& s, TColor CanvasColor,
                 Bitmap& paletteView) {
    // At 32 bits a 32-bit work colour keeps its pixels and its mask as they are.
    if (s.bits == 32 && is32(WorkColor)) return;
    // The copies act as sources while the work images are rewritten in place. MaskToAlpha reads
    // the mask from M while WorkMask becomes 8-bit, and convertBelow32 reads the alpha from C
    // after WorkColor has become 24-bit.
    Bitmap C, M;
    CopyBitmap(C, WorkColor);
    CopyBitmap(M, WorkMask);
    if (s.bits == 32)
        MaskToAlpha(WorkColor, C, WorkMask, M);
    else
        convertBelow32(WorkColor, C, WorkMask, s, CanvasColor, paletteView);
}

}  // namespace gs
