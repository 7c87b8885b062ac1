// The standard palettes and nearest-colour matching.
#include "core/gdi/colors.h"

#include <limits>

namespace gs {
namespace {

// The low byte of #RRGGBB is blue, and a quad's first field is blue, so the three bytes land in
// the reverse of their written order; alpha is always 0.
constexpr RgbQuad hex(uint32_t rrggbb) {
    return {static_cast<uint8_t>(rrggbb & 0xFF), static_cast<uint8_t>((rrggbb >> 8) & 0xFF),
            static_cast<uint8_t>((rrggbb >> 16) & 0xFF), 0};
}

// The 20 static colours, as #RRGGBB.
constexpr uint32_t kDefault20[20] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0,
    0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// The measured halftone palette, as #RRGGBB: the static colours at 0-9 and 246-255,
// the 6x6x6 cube and 28 further colours between.
constexpr uint32_t kHalftone[256] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0xC0DCC0, 0xA6CAF0, 0x000033, 0x330000, 0x330033, 0x003333, 0x161616, 0x1C1C1C,
    0x222222, 0x292929, 0x555555, 0x4D4D4D, 0x424242, 0x393939, 0xFF7C80, 0xFF5050,
    0xD60093, 0xCCECFF, 0xEFD6C6, 0xE7E7D6, 0xADA990, 0x33FF00, 0x660000, 0x990000,
    0xCC0000, 0x003300, 0x333300, 0x663300, 0x993300, 0xCC3300, 0xFF3300, 0x006600,
    0x336600, 0x666600, 0x996600, 0xCC6600, 0xFF6600, 0x009900, 0x339900, 0x669900,
    0x999900, 0xCC9900, 0xFF9900, 0x00CC00, 0x33CC00, 0x66CC00, 0x99CC00, 0xCCCC00,
    0xFFCC00, 0x66FF00, 0x99FF00, 0xCCFF00, 0x00FF33, 0x3300FF, 0x660033, 0x990033,
    0xCC0033, 0xFF0033, 0x0033FF, 0x333333, 0x663333, 0x993333, 0xCC3333, 0xFF3333,
    0x006633, 0x336633, 0x666633, 0x996633, 0xCC6633, 0xFF6633, 0x009933, 0x339933,
    0x669933, 0x999933, 0xCC9933, 0xFF9933, 0x00CC33, 0x33CC33, 0x66CC33, 0x99CC33,
    0xCCCC33, 0xFFCC33, 0x33FF33, 0x66FF33, 0x99FF33, 0xCCFF33, 0xFFFF33, 0x000066,
    0x330066, 0x660066, 0x990066, 0xCC0066, 0xFF0066, 0x003366, 0x333366, 0x663366,
    0x993366, 0xCC3366, 0xFF3366, 0x006666, 0x336666, 0x666666, 0x996666, 0xCC6666,
    0x009966, 0x339966, 0x669966, 0x999966, 0xCC9966, 0xFF9966, 0x00CC66, 0x33CC66,
    0x99CC66, 0xCCCC66, 0xFFCC66, 0x00FF66, 0x33FF66, 0x99FF66, 0xCCFF66, 0xFF00CC,
    0xCC00FF, 0x009999, 0x993399, 0x990099, 0xCC0099, 0x000099, 0x333399, 0x660099,
    0xCC3399, 0xFF0099, 0x006699, 0x336699, 0x663399, 0x996699, 0xCC6699, 0xFF3399,
    0x339999, 0x669999, 0x999999, 0xCC9999, 0xFF9999, 0x00CC99, 0x33CC99, 0x66CC66,
    0x99CC99, 0xCCCC99, 0xFFCC99, 0x00FF99, 0x33FF99, 0x66CC99, 0x99FF99, 0xCCFF99,
    0xFFFF99, 0x0000CC, 0x330099, 0x6600CC, 0x9900CC, 0xCC00CC, 0x003399, 0x3333CC,
    0x6633CC, 0x9933CC, 0xCC33CC, 0xFF33CC, 0x0066CC, 0x3366CC, 0x666699, 0x9966CC,
    0xCC66CC, 0xFF6699, 0x0099CC, 0x3399CC, 0x6699CC, 0x9999CC, 0xCC99CC, 0xFF99CC,
    0x00CCCC, 0x33CCCC, 0x66CCCC, 0x99CCCC, 0xCCCCCC, 0xFFCCCC, 0x00FFCC, 0x33FFCC,
    0x66FF99, 0x99FFCC, 0xCCFFCC, 0xFFFFCC, 0x3300CC, 0x6600FF, 0x9900FF, 0x0033CC,
    0x3333FF, 0x6633FF, 0x9933FF, 0xCC33FF, 0xFF33FF, 0x0066FF, 0x3366FF, 0x6666CC,
    0x9966FF, 0xCC66FF, 0xFF66CC, 0x0099FF, 0x3399FF, 0x6699FF, 0x9999FF, 0xCC99FF,
    0xFF99FF, 0x00CCFF, 0x33CCFF, 0x66CCFF, 0x99CCFF, 0xCCCCFF, 0xFFCCFF, 0x33FFFF,
    0x66FFCC, 0x99FFFF, 0xCCFFFF, 0xFF6666, 0x66FF66, 0xFFFF66, 0x6666FF, 0xFF66FF,
    0x66FFFF, 0xA50021, 0x5F5F5F, 0x777777, 0x868686, 0x969696, 0xCBCBCB, 0xB2B2B2,
    0xD7D7D7, 0xDDDDDD, 0xE3E3E3, 0xEAEAEA, 0xF1F1F1, 0xF8F8F8, 0xFFFBF0, 0xA0A0A4,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

}  // namespace

// Each table here is built once, on the first call, by a function-local static and its lambda;
// later calls return the same array.
const std::array<RgbQuad, 20>& defaultPalette20() {
    static const std::array<RgbQuad, 20> table = [] {
        std::array<RgbQuad, 20> t{};
        for (int i = 0; i < 20; ++i) t[i] = hex(kDefault20[i]);
        return t;
    }();
    return table;
}

const std::array<RgbQuad, 16>& standardPalette16() {
    // The first and last eight static colours, with dark grey before silver.
    static const std::array<RgbQuad, 16> table = [] {
        // Positions in the 20-colour table: entries 8 to 11 are skipped, and slots 7 and 8 take 12
        // (#808080) then 7 (#C0C0C0), so dark grey comes before silver.
        static constexpr int from[16] = {0, 1, 2, 3, 4, 5, 6, 12, 7, 13, 14, 15, 16, 17, 18, 19};
        std::array<RgbQuad, 16> t{};
        for (int i = 0; i < 16; ++i) t[i] = defaultPalette20()[from[i]];
        return t;
    }();
    return table;
}

// The first ten static colours fill 0-9, a computed 8x8x4 grid fills 10-245, and the last ten
// static colours fill 246-255.
const std::array<RgbQuad, 256>& defaultColorTable256() {
    static const std::array<RgbQuad, 256> table = [] {
        std::array<RgbQuad, 256> t{};
        const auto& d = defaultPalette20();
        for (int i = 0; i < 10; ++i) t[i] = d[i];
        for (int i = 10; i < 246; ++i) {
            // The index's bits give the levels: bits 0-2 red and 3-5 green in steps of 32 (0 to
            // 224), bits 6-7 blue in steps of 64 (0 to 192). For example, i = 77 (binary 01001101)
            // gives r = 5 * 32 = 160, g = 1 * 32 = 32, b = 1 * 64 = 64.
            t[i].r = static_cast<uint8_t>((i & 7) * 32);
            t[i].g = static_cast<uint8_t>(((i >> 3) & 7) * 32);
            t[i].b = static_cast<uint8_t>(((i >> 6) & 3) * 64);
        }
        // Here i runs from 10 to 19, so 236 + i writes slots 246 to 255 and overwrites the grid
        // entries computed there.
        for (int i = 10; i < 20; ++i) t[236 + i] = d[i];
        return t;
    }();
    return table;
}

const std::array<RgbQuad, 256>& halftonePalette256() {
    static const std::array<RgbQuad, 256> table = [] {
        std::array<RgbQuad, 256> t{};
        for (int i = 0; i < 256; ++i) t[i] = hex(kHalftone[i]);
        return t;
    }();
    return table;
}

// Squared RGB distance, with alpha ignored; the largest value, 3 * 255 * 255 = 195075, fits in an
// int. The strict < keeps the lowest index on ties, and an empty palette returns 0.
int nearestPaletteIndex(std::span<const RgbQuad> palette, uint8_t r, uint8_t g, uint8_t b) {
    int best = 0;
    int bestDist = std::numeric_limits<int>::max();
    for (size_t i = 0; i < palette.size(); ++i) {
        const int dr = palette[i].r - r, dg = palette[i].g - g, db = palette[i].b - b;
        const int dist = dr * dr + dg * dg + db * db;
        if (dist < bestDist) {
            bestDist = dist;
            best = static_cast<int>(i);
            // A distance of 0 cannot be beaten, so the search stops at the first exact match.
            if (dist == 0) break;
        }
    }
    return best;
}

}  // namespace gs
