// The transparency page's image work.
#include "core/editor/transparency.h"

#include "core/editor/mask.h"
#include "core/editor/similarity.h"

namespace gs {

// The colour is turned into an RgbQuad and tested with similarColours, so alpha plays no part.
bool matchesTransColor(RgbQuad p, TColor t, int s) {
    return similarColours(p, toQuad(t), s);
}

void buildTransparencyImages(const Bitmap& picture, const Bitmap& TransRegion, const TransparencySettings& s,
                       Bitmap& WorkColor, Bitmap& WorkMask) {
    const Bitmap source = toDirectColor(picture);
    const bool color32 = source.pixelFormat() == PixelFormat::pf32bit;
    const int W = source.width(), H = source.height();
    // The loop reads 3 or 4 bytes per pixel, so it relies on the converted source being 24 or 32
    // bits.
    const int step = color32 ? 4 : 3;
    Bitmap color(W, H, color32 ? PixelFormat::pf32bit : PixelFormat::pf24bit);
    // Every mask pixel starts opaque; only matching pixels are made transparent below.
    Bitmap mask = newMask(W, H, kMaskOpaque);
    const bool region8 = TransRegion.pixelFormat() == PixelFormat::pf8bit;
    for (int y = 0; y < H; ++y) {
        const uint8_t* in = source.scanLine(y);
        uint8_t* out = color.scanLine(y);
        uint8_t* m = mask.scanLine(y);
        for (int x = 0; x < W; ++x) {
            const uint8_t* p = in + step * x;
            uint8_t* q = out + step * x;
            bool tested = s.transparent;
            // Outside TransRegion, tested stays as s.transparent. An 8-bit region is read as raw
            // bytes, and any other is compared with clBlack.
            if (tested && x < TransRegion.width() && y < TransRegion.height())
                tested = region8 ? TransRegion.scanLine(y)[x] == 0 : TransRegion.pixel(x, y) == clBlack;
            if (tested && matchesTransColor({p[0], p[1], p[2], 0}, s.color, s.similarity)) {
                m[x] = kMaskTransparent;
                q[0] = q[1] = q[2] = 0;
                if (color32) q[3] = 0;
            } else {
                q[0] = p[0];
                q[1] = p[1];
                q[2] = p[2];
                if (color32) q[3] = 255;
            }
        }
    }
    // The outputs are assigned only once the whole picture is processed, by moving the finished
    // images in.
    WorkColor = std::move(color);
    WorkMask = std::move(mask);
}

}  // namespace gs
