#pragma once
// How the pixels of one axis map when a picture is stretched: the centre-pixel rule
// and the area-average plan, shared by Canvas stretching, icon drawing and the
// editor's resampling.
#include <cstdint>
#include <vector>

namespace gs {

// The source index under the centre of destination pixel d when srcLen pixels are
// stretched over dstLen: floor((d + 1/2) x srcLen / dstLen).
constexpr int nearestSourceIndex(int d, int srcLen, int dstLen) {
    return static_cast<int>(((2LL * d + 1) * srcLen) / (2LL * dstLen));
}

// Which source pixels make up each destination pixel along one axis, with integer
// weights that add up to `total` for every destination pixel.
struct AxisPlan {
    struct Tap {
        int src;
        uint32_t weight;
    };
    std::vector<uint32_t> first;  // taps of the i-th planned pixel: taps[first[i]] .. taps[first[i + 1] - 1]
    std::vector<Tap> taps;
    uint32_t total = 1;
};

// The plan for destination pixels [from, to) of dstLen pixels taken from srcLen source
// pixels; `flip` mirrors the axis. With `byArea` and a shrinking axis each destination
// pixel averages the source pixels it covers by area (source pixel s spans
// [s x dst, (s + 1) x dst), destination d spans [d x src, (d + 1) x src), so overlaps
// are whole numbers and `total` is srcLen); otherwise it takes the pixel under its
// centre. A negative `to` plans the whole axis.
AxisPlan planAxis(int srcLen, int dstLen, bool byArea, int from = 0, int to = -1, bool flip = false);

}  // namespace gs
