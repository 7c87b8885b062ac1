// The alpha adjustment tool's target list and per-pixel opacity.
#include "core/editor/alpha_adjust.h"

namespace gs {

// Greys 0 to 254 make 255 items, so white is not among them.
std::vector<TColor> greyTargets() {
    std::vector<TColor> items;
    items.reserve(255);
    for (int i = 0; i < 255; ++i) items.push_back(RGB(i, i, i));
    return items;
}

std::vector<TColor> alphaTargetList(TColor background, TColor shadow) {
    // Channels are kept in blue, green, red order.
    const int b[3] = {GetBValue(background), GetGValue(background), GetRValue(background)};
    const int s[3] = {GetBValue(shadow), GetGValue(shadow), GetRValue(shadow)};
    std::vector<TColor> items;
    for (int i = 1; i <= 249; ++i) {
        int t[3];
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
            // With background 255 and shadow 128, i = 127 gives -32385 / 127 = -255, plus 255,
            // which is 0 and is kept. i = 126 gives -257 + 255 = -2, which is dropped.
            t[k] = (s[k] - b[k]) * 255 / i + b[k];  // C++ division truncates toward zero
            inside = inside && t[k] >= 0 && t[k] <= 255;
        }
        // t[2] holds red and t[0] blue, so RGB gets them back in its own order.
        if (inside) items.push_back(RGB(t[2], t[1], t[0]));
    }
    return items;
}

void AdjustAlpha(Bitmap& color, const Bitmap& mask, const Bitmap& region, TColor background, TColor target,
                 int tolerance) {
    if (color.pixelFormat() != PixelFormat::pf32bit) return;
    const int W = color.width(), H = color.height();
    const auto fits = [&](const Bitmap& m) {
        return m.pixelFormat() == PixelFormat::pf8bit && m.width() == W && m.height() == H;
    };
    if (!fits(mask) || !fits(region)) return;
    const int b[3] = {GetBValue(background), GetGValue(background), GetRValue(background)};
    const int t[3] = {GetBValue(target), GetGValue(target), GetRValue(target)};
    // Returns before any pixel changes.
    for (int k = 0; k < 3; ++k)
        if (t[k] == b[k]) return;  // the ratio would divide by zero
    const int c = tolerance;
    for (int y = 0; y < H; ++y) {
        uint8_t* p = color.scanLine(y);
        const uint8_t* m = mask.scanLine(y);
        const uint8_t* r = region.scanLine(y);
        for (int x = 0; x < W; ++x, p += 4) {
            // Only pixels with a zero byte in both the mask and the region are adjusted.
            if (m[x] != 0 || r[x] != 0) continue;
            int e[3];
            // With background 255, target 0 and pixel 128: (128 - 255) x 255 / (0 - 255) = 127.
            for (int k = 0; k < 3; ++k) e[k] = (p[k] - b[k]) * 255 / (t[k] - b[k]);
            int a = (e[0] + e[1] + e[2]) / 3;
            a = a < 0 ? 0 : a > 255 ? 255 : a;
            bool agree = true;
            // The bounds are strict, so tolerance 0 never agrees and tolerance 1 requires every e
            // to equal a.
            for (int k = 0; k < 3; ++k) agree = agree && a - c < e[k] && e[k] < a + c;
            if (agree) p[3] = static_cast<uint8_t>(a);
        }
    }
}

}  // namespace gs
