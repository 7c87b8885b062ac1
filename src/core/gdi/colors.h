#pragma once
// Colour numbers and the standard palettes.
//
// A colour held as one number is 0x00BBGGRR: red in the low byte, as Windows and the
// form library keep it. -1 (kNoColor) stands for "no colour" where that is needed.
#include <array>
#include <cstdint>
#include <span>

namespace gs {

using TColor = int32_t;
inline constexpr TColor kNoColor = -1;

// One palette or colour-table entry, stored blue, green, red, reserved as in a DIB.
struct RgbQuad {
    uint8_t b = 0, g = 0, r = 0, reserved = 0;
    friend bool operator==(const RgbQuad&, const RgbQuad&) = default;
};

constexpr TColor RGB(int r, int g, int b) {
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr uint8_t GetRValue(TColor c) { return static_cast<uint8_t>(c & 0xFF); }
constexpr uint8_t GetGValue(TColor c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
constexpr uint8_t GetBValue(TColor c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }
constexpr RgbQuad toQuad(TColor c) { return {GetBValue(c), GetGValue(c), GetRValue(c), 0}; }
constexpr TColor fromQuad(RgbQuad q) { return RGB(q.r, q.g, q.b); }

// The named colours of the form library.
inline constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                        clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                        clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                        clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                        clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF, clMedGray = 0xA4A0A0;

// The 20 colours of the system's default palette (static colours), in palette order.
const std::array<RgbQuad, 20>& defaultPalette20();
// The 16-entry colour table given to 4-bit images made from colour pictures.
const std::array<RgbQuad, 16>& standardPalette16();
// The 256-entry colour table given to 8-bit images made from colour pictures
// (the 20 static colours at 0-9 and 246-255, a 3-3-2 grid between).
const std::array<RgbQuad, 256>& defaultColorTable256();
// The system's 256-colour halftone palette.
const std::array<RgbQuad, 256>& halftonePalette256();

// The index of the entry nearest to (r, g, b): smallest sum of squared differences,
// the lowest index on a tie. `palette` must not be empty.
int nearestPaletteIndex(std::span<const RgbQuad> palette, uint8_t r, uint8_t g, uint8_t b);

}  // namespace gs
