/*
 * Turns one stretched axis into a flat list of taps, with one `first` entry for each planned pixel
 * plus an end entry.
 */
#include "core/gdi/axis_plan.h"

#include <algorithm>

namespace gs {

AxisPlan planAxis(int srcLen, int dstLen, bool byArea, int from, int to, bool flip) {
    if (to < 0) to = dstLen;
    AxisPlan p;
    p.first.reserve(static_cast<size_t>(std::max(0, to - from)) + 1);
    const bool area = byArea && dstLen < srcLen;
    const int64_t src = srcLen, dst = dstLen;
    if (area) p.total = static_cast<uint32_t>(srcLen);
    for (int d = from; d < to; ++d) {
        const int64_t k = flip ? dst - 1 - d : d;
        p.first.push_back(static_cast<uint32_t>(p.taps.size()));
        if (!area) {
            p.taps.push_back({nearestSourceIndex(static_cast<int>(k), srcLen, dstLen), 1});
            continue;
        }
        const int64_t lo = k * src, hi = (k + 1) * src;
        // This walks the source pixels that overlap [lo, hi). With srcLen 3 and dstLen 2,
        // destination 0 gets taps (0, weight 2) and (1, weight 1), which add up to total 3.
        for (int64_t s = lo / dst; s * dst < hi; ++s) {
            const int64_t w = std::min(hi, (s + 1) * dst) - std::max(lo, s * dst);
            if (w > 0) p.taps.push_back({static_cast<int>(s), static_cast<uint32_t>(w)});
        }
    }
    // The end entry lets the last pixel's taps stop at first[i + 1].
    p.first.push_back(static_cast<uint32_t>(p.taps.size()));
    return p;
}

}  // namespace gs
