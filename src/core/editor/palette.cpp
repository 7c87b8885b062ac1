// Palettes of the colour depth page.
#include "core/editor/palette.h"

#include <cstring>

#include "core/editor/mask.h"
#include "core/editor/nearest_color.h"
#include "core/editor/optimized_palette.h"

namespace gs {
namespace {

// Takes red, green and blue in that order but stores them as b, g, r with the fourth byte 0, the
// layout RgbQuad uses.
constexpr RgbQuad rgb(int r, int g, int b) {
    return {static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r), 0};
}

PixelFormat formatOfBits(int bits) {
    return bits == 1 ? PixelFormat::pf1bit : bits == 4 ? PixelFormat::pf4bit : PixelFormat::pf8bit;
}

// A view already 128 x 256 is left untouched, so cells drawn earlier survive for "Custome" to
// read.
void ensureView(Bitmap& view) {
    if (view.width() != kPaletteViewWidth || view.height() != kPaletteViewHeight) {
        view = Bitmap(kPaletteViewWidth, kPaletteViewHeight, PixelFormat::pf24bit);
        view.fill(clWhite);
    }
}

}  // namespace

PaletteKind paletteKindOfItem(int itemIndex) {
    // Items map to the enum values in order; -1 or any index past the last falls back to
    // Optimized.
    return itemIndex >= 0 && itemIndex <= 5 ? static_cast<PaletteKind>(itemIndex) : PaletteKind::Optimized;
}

int paletteSize(int bits) { return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0; }

const std::array<RgbQuad, 256>& webSafe216Palette() {
    static const std::array<RgbQuad, 256> table = [] {
        std::array<RgbQuad, 256> t{};
        // Red varies fastest, then green, then blue, in steps of 51 from 0 to 255. Entry 43, for
        // example, is 51, 51, 51, since 43 mod 6 = 1, 7 mod 6 = 1 and 43 div 36 = 1.
        for (int i = 0; i < 216; ++i) t[i] = rgb(51 * (i % 6), 51 * ((i / 6) % 6), 51 * (i / 36));
        return t;
    }();
    return table;
}

const std::array<RgbQuad, 256>& grayPalette() {
    // Black, white and the multiples of 16 first, so the small depths get even steps;
    // then the remaining levels ascending, and 240 last.
    static const std::array<RgbQuad, 256> table = [] {
        std::array<RgbQuad, 256> t{};
        int n = 0;
        const auto put = [&](int v) { t[n++] = rgb(v, v, v); };
        // Black, white, then 16 to 224 fill the first 16 entries, so 1 bit gets black and white
        // and 4 bits get even steps. The 239 levels not divisible by 16, plus 240, make 256 in
        // all.
        put(0);
        put(255);
        for (int v = 16; v <= 224; v += 16) put(v);
        for (int v = 1; v <= 254; ++v)
            if (v % 16 != 0) put(v);
        put(240);
        return t;
    }();
    return table;
}

const std::array<RgbQuad, 256>& windows16Palette() {
    static const std::array<RgbQuad, 256> table = [] {
        static constexpr int c[16][3] = {{0, 0, 0},     {128, 128, 128}, {255, 255, 0}, {0, 255, 255},
                                         {0, 255, 0},   {192, 192, 192}, {128, 128, 0}, {0, 128, 128},
                                         {0, 128, 0},   {255, 0, 255},   {255, 0, 0},   {0, 0, 255},
                                         {128, 0, 128}, {128, 0, 0},     {0, 0, 128},   {255, 255, 255}};
        std::array<RgbQuad, 256> t{};
        for (int i = 0; i < 16; ++i) t[i] = rgb(c[i][0], c[i][1], c[i][2]);
        return t;
    }();
    return table;
}

std::array<RgbQuad, 256> defaultPaletteFor(int bits) {
    std::array<RgbQuad, 256> t{};
    if (bits == 1) {
        t[1] = rgb(255, 255, 255);
    } else if (bits == 4) {
        const auto& s = standardPalette16();
        std::copy(s.begin(), s.end(), t.begin());
    } else {
        t = halftonePalette256();
    }
    return t;
}

void drawPaletteView(Bitmap& view, std::span<const RgbQuad> entries, int n) {
    ensureView(view);
    // Filled white even when just made, so cells past n are cleared. The loop also stops at the
    // span's length and at 256.
    view.fill(clWhite);
    for (int i = 0; i < n && i < static_cast<int>(entries.size()) && i < 256; ++i) paintPaletteCell(view, i, fromQuad(entries[i]));
}

void paintPaletteCell(Bitmap& view, int cell, TColor color) {
    if (cell < 0 || cell > 255) return;
    // Cell 17, for example, covers x 8 to 15 and y 16 to 31. Its frame is the outer ring of
    // pixels, leaving a 6 x 14 inside.
    const int left = 8 * (cell % 16), top = 16 * (cell / 16);
    for (int y = top; y < top + 16; ++y)
        for (int x = left; x < left + 8; ++x) {
            const bool frame = x == left || x == left + 7 || y == top || y == top + 15;
            view.setPixel(x, y, frame ? clBlack : color);
        }
}

TColor paletteCellColor(const Bitmap& view, int cell) {
    if (cell < 0 || cell > 255) return kNoColor;
    // Offset 3 lands inside the frame, which sits at offsets 0 and 7 across and 0 and 15 down.
    return view.pixel(8 * (cell % 16) + 3, 16 * (cell / 16) + 3);
}

std::array<RgbQuad, 256> paletteEntries(PaletteKind kind, const Bitmap& image, int bits, const Bitmap& view) {
    switch (kind) {
        case PaletteKind::Optimized:
            if (auto p = optimizedPalette(image)) return *p;
            return defaultPaletteFor(bits);
        case PaletteKind::Custome: {
            std::array<RgbQuad, 256> t{};
            for (int i = 0; i < 256; ++i) {
                const TColor c = paletteCellColor(view, i);
                t[i] = c == kNoColor ? RgbQuad{255, 255, 255, 0} : toQuad(c);
            }
            return t;
        }
        case PaletteKind::Default: return defaultPaletteFor(bits);
        case PaletteKind::WebSafe216: return webSafe216Palette();
        case PaletteKind::Gray: return grayPalette();
        case PaletteKind::Windows16: return windows16Palette();
    }
    return defaultPaletteFor(bits);
}

Bitmap mapToPalette(const Bitmap& image, int bits, std::span<const RgbQuad> palette) {
    const int n = paletteSize(bits);
    Bitmap out(image.width(), image.height(), formatOfBits(bits));
    // The table is cut to the depth's n entries, then resized to n, so a shorter palette is padded
    // out.
    out.palette().assign(palette.begin(), palette.begin() + std::min<size_t>(palette.size(), n));
    out.palette().resize(n);
    if (image.empty() || n == 0) return out;
    // Source pixels are B, G, R (plus alpha at 32 bits), hence p[2], p[1], p[0] passed as red,
    // green, blue.
    const Bitmap src = toDirectColor(image);
    const int step = src.bitsPerPixel() / 8;
    NearestColorMap nearest(out.palette());
    for (int y = 0; y < src.height(); ++y) {
        const uint8_t* in = src.scanLine(y);
        uint8_t* row = out.scanLine(y);
        // The 4- and 1-bit packing ORs indices into bytes, so every byte, padding included, must
        // start at zero.
        std::memset(row, 0, out.rowBytes());
        for (int x = 0; x < src.width(); ++x) {
            const uint8_t* p = in + static_cast<size_t>(x) * step;
            const int i = nearest.index(p[2], p[1], p[0]);
            // At 4 bits an even x takes the high nibble. At 1 bit, x = 5 lands in byte 0 at shift
            // 2.
            if (bits == 8)
                row[x] = static_cast<uint8_t>(i);
            else if (bits == 4)
                row[x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? i << 4 : i);
            else
                row[x / 8] |= static_cast<uint8_t>(i << (7 - x % 8));
        }
    }
    return out;
}

void ReduceToPalette(Bitmap& I, int bits, PaletteKind kind, Bitmap& V) {
    const int n = paletteSize(bits);
    if (n == 0) return;
    ensureView(V);
    const std::array<RgbQuad, 256> entries = paletteEntries(kind, I, bits, V);
    drawPaletteView(V, entries, n);
    I = mapToPalette(I, bits, std::span<const RgbQuad>(entries.data(), n));
}

}  // namespace gs
