// Nearest-colour matching through lists of candidate entries per colour cell.
#include "core/editor/nearest_color.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace gs {
namespace {

constexpr uint32_t kUnlisted = std::numeric_limits<uint32_t>::max();
constexpr int kCells = 32 * 32 * 32;

int cellOf(uint8_t r, uint8_t g, uint8_t b) { return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3); }

// Least and greatest squared distance from v to the values lo .. lo + 7.
int nearSq(int v, int lo) {
    const int d = v < lo ? lo - v : (v > lo + 7 ? v - lo - 7 : 0);
    return d * d;
}
int farSq(int v, int lo) {
    const int d = std::max(std::abs(v - lo), std::abs(v - lo - 7));
    return d * d;
}

}  // namespace

NearestColorMap::NearestColorMap(std::span<const RgbQuad> palette)
    : palette_(palette.begin(), palette.end()), cellFirst_(kCells, kUnlisted), cellCount_(kCells, 0) {}

void NearestColorMap::listCell(int cell) {
    const int r0 = (cell >> 10) << 3, g0 = ((cell >> 5) & 31) << 3, b0 = (cell & 31) << 3;
    int bound = std::numeric_limits<int>::max();
    for (const RgbQuad& e : palette_) bound = std::min(bound, farSq(e.r, r0) + farSq(e.g, g0) + farSq(e.b, b0));
    cellFirst_[cell] = static_cast<uint32_t>(candidates_.size());
    for (size_t i = 0; i < palette_.size(); ++i) {
        const RgbQuad& e = palette_[i];
        if (nearSq(e.r, r0) + nearSq(e.g, g0) + nearSq(e.b, b0) <= bound)
            candidates_.push_back(static_cast<uint16_t>(i));
    }
    cellCount_[cell] = static_cast<uint32_t>(candidates_.size() - cellFirst_[cell]);
}

int NearestColorMap::index(uint8_t r, uint8_t g, uint8_t b) {
    if (palette_.empty()) return 0;
    const int cell = cellOf(r, g, b);
    if (cellFirst_[cell] == kUnlisted) listCell(cell);
    const uint16_t* c = candidates_.data() + cellFirst_[cell];
    int best = c[0], bestDist = std::numeric_limits<int>::max();
    for (uint32_t k = 0; k < cellCount_[cell]; ++k) {
        const RgbQuad& e = palette_[c[k]];
        const int dr = e.r - r, dg = e.g - g, db = e.b - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDist) {
            bestDist = d;
            best = c[k];
            if (d == 0) break;
        }
    }
    return best;
}

}  // namespace gs
