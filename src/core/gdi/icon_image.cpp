#include "core/gdi/icon_image.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/gdi/axis_plan.h"

namespace gs {

namespace {

// Blends one channel of a straight-alpha pixel over the destination: the pixel is
// premultiplied (rounded), then the destination is added at 255 - a (rounded).
inline uint8_t blend(uint8_t c, uint8_t a, uint8_t d) {
    const unsigned premultiplied = (c * a + 127u) / 255u;
    return static_cast<uint8_t>(premultiplied + (d * (255u - a) + 127u) / 255u);
}

// One destination pixel from one icon pixel.
inline RgbQuad combine(RgbQuad dst, const uint8_t* src, bool transparent, bool alphaPath) {
    if (alphaPath) {
        const uint8_t a = src[3];
        return {blend(src[0], a, dst.b), blend(src[1], a, dst.g), blend(src[2], a, dst.r),
                static_cast<uint8_t>(a + (dst.reserved * (255u - a) + 127u) / 255u)};
    }
    // (dst AND mask) XOR colour: a clear mask bit puts the colour down opaque; a set
    // bit keeps the destination, inverted wherever the colour is not black.
    if (transparent)
        return {static_cast<uint8_t>(dst.b ^ src[0]), static_cast<uint8_t>(dst.g ^ src[1]),
                static_cast<uint8_t>(dst.r ^ src[2]), dst.reserved};
    return {src[0], src[1], src[2], 255};
}

}  // namespace

std::optional<IconHandle> createIconIndirect(const Bitmap& color, const Bitmap& mask8) {
    if (color.empty() || mask8.empty()) return std::nullopt;
    IconHandle icon;
    icon.width = color.width();
    icon.height = color.height();
    icon.bitCount = bitCountOf(color.pixelFormat());
    icon.color = toColor32(color);
    icon.hasAlpha = color.pixelFormat() == PixelFormat::pf32bit && hasAnyAlpha(icon.color);
    // The mask goes to one bit per pixel: white is transparent, every other colour
    // opaque. A mask of another size is stretched to the icon's (nearest pixel).
    icon.mask.assign(static_cast<size_t>(icon.width) * icon.height, false);
    std::vector<RgbQuad> maskRow(static_cast<size_t>(mask8.width()));
    for (int y = 0; y < icon.height; ++y) {
        mask8.rowQuads(nearestSourceIndex(y, mask8.height(), icon.height), maskRow.data());
        for (int x = 0; x < icon.width; ++x) {
            const RgbQuad q = maskRow[static_cast<size_t>(nearestSourceIndex(x, mask8.width(), icon.width))];
            icon.mask[static_cast<size_t>(y) * icon.width + x] = q.r == 255 && q.g == 255 && q.b == 255;
        }
    }
    return icon;
}

void getIconInfo(const IconHandle& icon, Bitmap& color, Bitmap& mask8) {
    if (!icon.valid()) {
        color = Bitmap();
        mask8 = Bitmap();
        return;
    }
    color = icon.color;
    // 8 bits with the grey ramp: index 255 is white (transparent), 0 black (opaque).
    mask8 = Bitmap(icon.width, icon.height, PixelFormat::pf8bit);
    for (int y = 0; y < icon.height; ++y) {
        uint8_t* row = mask8.scanLine(y);
        for (int x = 0; x < icon.width; ++x) row[x] = icon.mask[static_cast<size_t>(y) * icon.width + x] ? 255 : 0;
    }
}

void drawIconEx(Bitmap& dst, int x, int y, const IconHandle& icon, int cx, int cy) {
    if (!icon.valid() || dst.empty() || icon.color.width() != icon.width || icon.color.height() != icon.height ||
        icon.mask.size() != static_cast<size_t>(icon.width) * icon.height)
        return;
    const int w = cx > 0 ? cx : icon.width;
    const int h = cy > 0 ? cy : icon.height;
    const int x0 = std::max(x, 0), x1 = static_cast<int>(std::min<int64_t>(int64_t{x} + w, dst.width()));
    const int y0 = std::max(y, 0), y1 = static_cast<int>(std::min<int64_t>(int64_t{y} + h, dst.height()));
    if (x0 >= x1 || y0 >= y1) return;

    std::vector<int> columns(static_cast<size_t>(x1 - x0));
    for (int dx = x0; dx < x1; ++dx) columns[dx - x0] = nearestSourceIndex(dx - x, icon.width, w);
    const PixelFormat pf = dst.pixelFormat();
    const int bytesPerPixel = pf == PixelFormat::pf24bit ? 3 : dst.bitsPerPixel() == 32 ? 4 : 0;
    const bool alphaPath = icon.hasAlpha;

    for (int dy = y0; dy < y1; ++dy) {
        const int sy = nearestSourceIndex(dy - y, icon.height, h);
        const uint8_t* srcRow = icon.color.scanLine(sy);
        const size_t maskRow = static_cast<size_t>(sy) * icon.width;
        uint8_t* dstRow = dst.scanLine(dy);
        for (int dx = x0; dx < x1; ++dx) {
            const int sx = columns[dx - x0];
            const uint8_t* s = srcRow + 4 * sx;
            const bool transparent = icon.mask[maskRow + sx];
            if (bytesPerPixel) {
                uint8_t* d = dstRow + static_cast<size_t>(dx) * bytesPerPixel;
                const RgbQuad before{d[0], d[1], d[2], bytesPerPixel == 4 ? d[3] : uint8_t{255}};
                const RgbQuad out = combine(before, s, transparent, alphaPath);
                d[0] = out.b;
                d[1] = out.g;
                d[2] = out.r;
                if (bytesPerPixel == 4) d[3] = out.reserved;
            } else {
                dst.setPixelQuad(dx, dy, combine(dst.pixelQuad(dx, dy), s, transparent, alphaPath));
            }
        }
    }
}

}  // namespace gs
