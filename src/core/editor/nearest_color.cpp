// Nearest-colour matching through lists of candidate entries per colour cell.
#include "core/editor/nearest_color.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <unordered_set>

namespace gs {
namespace {

// Cells of 32 x 32 x 32 colours: few enough that an icon meets each one many times, so
// listing them costs little; the ordered lists keep the search inside a cell short.
constexpr int kShift = 5;
constexpr int kSide = 1 << kShift;
constexpr int kPerAxis = 256 >> kShift;
constexpr int kCells = kPerAxis * kPerAxis * kPerAxis;
constexpr uint32_t kUnlisted = std::numeric_limits<uint32_t>::max();

int cellOf(uint8_t r, uint8_t g, uint8_t b) {
    return ((r >> kShift) * kPerAxis + (g >> kShift)) * kPerAxis + (b >> kShift);
}

}  // namespace

NearestColorMap::NearestColorMap(std::span<const RgbQuad> palette) : cellFirst_(kCells, kUnlisted), cellCount_(kCells, 0) {
    // A repeated colour can never win over its first occurrence.
    std::unordered_set<uint32_t> seen;
    for (size_t i = 0; i < palette.size() && i < 256; ++i) {
        const RgbQuad& e = palette[i];
        if (!seen.insert(uint32_t(e.r) << 16 | uint32_t(e.g) << 8 | e.b).second) continue;
        colors_.push_back(e);
        index_.push_back(static_cast<uint8_t>(i));
    }
    distinct_ = static_cast<int>(colors_.size());
    for (int axis = 0; axis < 3; ++axis) {
        near_[axis].resize(static_cast<size_t>(kPerAxis) * distinct_);
        far_[axis].resize(static_cast<size_t>(kPerAxis) * distinct_);
        for (int c = 0; c < kPerAxis; ++c)
            for (int i = 0; i < distinct_; ++i) {
                const int v = axis == 0 ? colors_[i].r : axis == 1 ? colors_[i].g : colors_[i].b;
                const int lo = c * kSide, hi = lo + kSide - 1;
                const int dn = v < lo ? lo - v : (v > hi ? v - hi : 0);
                const int df = std::max(std::abs(v - lo), std::abs(v - hi));
                near_[axis][c * distinct_ + i] = dn * dn;
                far_[axis][c * distinct_ + i] = df * df;
            }
    }
}

void NearestColorMap::listCell(int cell) {
    const size_t n = static_cast<size_t>(distinct_);
    const size_t cr = (cell / (kPerAxis * kPerAxis)) * n, cg = ((cell / kPerAxis) % kPerAxis) * n,
                 cb = (cell % kPerAxis) * n;
    const int *fr = far_[0].data() + cr, *fg = far_[1].data() + cg, *fb = far_[2].data() + cb;
    int bound = std::numeric_limits<int>::max();
    for (size_t i = 0; i < n; ++i) bound = std::min(bound, fr[i] + fg[i] + fb[i]);
    const int *nr = near_[0].data() + cr, *ng = near_[1].data() + cg, *nb = near_[2].data() + cb;
    scratch_.clear();
    for (size_t i = 0; i < n; ++i) {
        const int d = nr[i] + ng[i] + nb[i];
        if (d <= bound) scratch_.emplace_back(d, static_cast<int>(i));
    }
    std::sort(scratch_.begin(), scratch_.end());
    cellFirst_[cell] = static_cast<uint32_t>(candidates_.size());
    cellCount_[cell] = static_cast<uint16_t>(scratch_.size());
    for (const auto& [d, i] : scratch_)
        candidates_.push_back({d, colors_[i].r, colors_[i].g, colors_[i].b, static_cast<uint8_t>(i)});
}

int NearestColorMap::index(uint8_t r, uint8_t g, uint8_t b) {
    if (distinct_ == 0) return 0;
    const uint32_t key = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    if (key == lastKey_) return lastIndex_;  // runs of one colour are common in icons
    const int cell = cellOf(r, g, b);
    if (cellFirst_[cell] == kUnlisted) listCell(cell);
    const Candidate* c = candidates_.data() + cellFirst_[cell];
    const int n = cellCount_[cell];
    int best = c[0].entry, bestDist = std::numeric_limits<int>::max();
    for (int k = 0; k < n && c[k].nearest <= bestDist; ++k) {
        const int dr = c[k].r - r, dg = c[k].g - g, db = c[k].b - b;
        const int d = dr * dr + dg * dg + db * db;
        // Distinct entries keep palette order, so the lower entry is the lower index.
        if (d < bestDist || (d == bestDist && c[k].entry < best)) {
            bestDist = d;
            best = c[k].entry;
        }
    }
    lastKey_ = key;
    lastIndex_ = index_[best];
    return lastIndex_;
}

}  // namespace gs
