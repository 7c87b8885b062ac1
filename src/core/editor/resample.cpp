// Resampling of pictures and masks: separable passes over rows, then columns.
#include "core/editor/resample.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/editor/mask.h"
#include "core/gdi/axis_plan.h"

namespace gs {
namespace {

// Formats resampled byte by byte as they are; the others go to 24 bits first.
bool resampledAsItIs(PixelFormat pf) {
    // These are the formats whose channels are whole bytes, so the passes below can treat each
    // pixel as ch consecutive bytes.
    return pf == PixelFormat::pf8bit || pf == PixelFormat::pf24bit || pf == PixelFormat::pf32bit;
}

// Weighted average, one destination row at a time: each source row it covers is
// averaged across first, then the rows are summed with their own weights.
void averagePass(const Bitmap& src, Bitmap& dst, int ch, const AxisPlan& px, const AxisPlan& py) {
    const int dw = dst.width(), dh = dst.height();
    const size_t rowLen = static_cast<size_t>(dw) * ch;
    // across holds one source row's horizontally weighted sums. acc adds those rows, each times
    // its vertical weight, for the current destination row.
    std::vector<uint32_t> across(rowLen);
    std::vector<uint64_t> acc(rowLen);
    // Each output is divided by the product of both axes' totals, with half of it added first to
    // round to nearest: acc 10 with total 4 gives (10 + 2) / 4 = 3.
    const uint64_t total = static_cast<uint64_t>(px.total) * py.total;
    for (int d = 0; d < dh; ++d) {
        // The passes only ever add, so both buffers are cleared for each destination row and for
        // each source row.
        std::fill(acc.begin(), acc.end(), 0);
        for (uint32_t ty = py.first[d]; ty < py.first[d + 1]; ++ty) {
            const uint8_t* in = src.scanLine(py.taps[ty].src);
            std::fill(across.begin(), across.end(), 0);
            for (int x = 0; x < dw; ++x)
                for (uint32_t t = px.first[x]; t < px.first[x + 1]; ++t) {
                    const uint8_t* p = in + static_cast<size_t>(px.taps[t].src) * ch;
                    for (int c = 0; c < ch; ++c) across[x * ch + c] += px.taps[t].weight * p[c];
                }
            const uint64_t w = py.taps[ty].weight;
            for (size_t i = 0; i < rowLen; ++i) acc[i] += w * across[i];
        }
        uint8_t* out = dst.scanLine(d);
        for (size_t i = 0; i < rowLen; ++i) out[i] = static_cast<uint8_t>((acc[i] + total / 2) / total);
    }
}

// The weighted average of a 32-bit picture with its colour weighted by alpha as well.
// Sums per destination pixel: alpha x colour (three), alpha, plain colour (three).
void averageByAlphaPass(const Bitmap& src, Bitmap& dst, const AxisPlan& px, const AxisPlan& py) {
    constexpr int kSums = 7;
    const int dw = dst.width(), dh = dst.height();
    const size_t rowLen = static_cast<size_t>(dw) * kSums;
    std::vector<uint64_t> across(rowLen), acc(rowLen);
    const uint64_t total = static_cast<uint64_t>(px.total) * py.total;
    for (int d = 0; d < dh; ++d) {
        std::fill(acc.begin(), acc.end(), 0);
        for (uint32_t ty = py.first[d]; ty < py.first[d + 1]; ++ty) {
            const uint8_t* in = src.scanLine(py.taps[ty].src);
            std::fill(across.begin(), across.end(), 0);
            for (int x = 0; x < dw; ++x) {
                uint64_t* s = across.data() + static_cast<size_t>(x) * kSums;
                for (uint32_t t = px.first[x]; t < px.first[x + 1]; ++t) {
                    const uint8_t* p = in + static_cast<size_t>(px.taps[t].src) * 4;
                    // wa is the tap weight times the pixel's alpha. A clear pixel (alpha 0)
                    // therefore adds nothing to sums 0 to 3 but still adds its plain colour to
                    // sums 4 to 6.
                    const uint64_t w = px.taps[t].weight, wa = w * p[3];
                    for (int c = 0; c < 3; ++c) {
                        s[c] += wa * p[c];
                        s[4 + c] += w * p[c];
                    }
                    s[3] += wa;
                }
            }
            const uint64_t w = py.taps[ty].weight;
            for (size_t i = 0; i < rowLen; ++i) acc[i] += w * across[i];
        }
        uint8_t* out = dst.scanLine(d);
        for (int x = 0; x < dw; ++x) {
            const uint64_t* s = acc.data() + static_cast<size_t>(x) * kSums;
            uint8_t* q = out + static_cast<size_t>(x) * 4;
            // Colour is divided by the summed alpha weight, which already carries both axes'
            // weights. When that is 0, no tap lent alpha and the plain average is used, so two
            // clear red pixels still give red.
            for (int c = 0; c < 3; ++c)
                q[c] = static_cast<uint8_t>(s[3] ? (s[c] + s[3] / 2) / s[3] : (s[4 + c] + total / 2) / total);
            q[3] = static_cast<uint8_t>((s[3] + total / 2) / total);
        }
    }
}

// Bitwise AND of the taps (one tap per axis gives the plain nearest pixel).
void andPass(const Bitmap& src, Bitmap& dst, int ch, const AxisPlan& px, const AxisPlan& py) {
    const int dw = dst.width(), dh = dst.height();
    const size_t rowLen = static_cast<size_t>(dw) * ch;
    std::vector<uint8_t> row(rowLen);
    for (int d = 0; d < dh; ++d) {
        // 0xFF is the identity for AND, so the first tap sets each byte.
        std::fill(row.begin(), row.end(), 0xFF);
        for (uint32_t ty = py.first[d]; ty < py.first[d + 1]; ++ty) {
            const uint8_t* in = src.scanLine(py.taps[ty].src);
            for (int x = 0; x < dw; ++x)
                for (uint32_t t = px.first[x]; t < px.first[x + 1]; ++t) {
                    const uint8_t* p = in + static_cast<size_t>(px.taps[t].src) * ch;
                    for (int c = 0; c < ch; ++c) row[x * ch + c] &= p[c];
                }
        }
        // The row is copied out only after every source row of this destination row has been ANDed
        // in.
        std::copy(row.begin(), row.end(), dst.scanLine(d));
    }
}

}  // namespace

Bitmap resample(Bitmap&& src, int width, int height, ResampleMode mode) {
    // Only a same-size picture in a format taken as it is goes back untouched; everything else,
    // including a size below 1, goes through the copying overload.
    if (width >= 1 && height >= 1 && src.width() == width && src.height() == height &&
        resampledAsItIs(src.pixelFormat()))
        return std::move(src);
    // The cast selects the const overload; without it the call would resolve to this function
    // again.
    return resample(static_cast<const Bitmap&>(src), width, height, mode);
}

Bitmap resample(const Bitmap& srcIn, int width, int height, ResampleMode mode) {
    if (width < 1 || height < 1) return Bitmap();
    // converted is built only for the other formats, and src then refers to it.
    const bool raw = resampledAsItIs(srcIn.pixelFormat());
    const Bitmap converted = raw ? Bitmap() : toDirectColor(srcIn);
    const Bitmap& src = raw ? srcIn : converted;
    if (src.width() == width && src.height() == height) return src;  // every pixel is its own

    Bitmap dst(width, height, src.pixelFormat());
    dst.palette() = src.palette();
    if (src.empty()) return dst;
    // ch is bytes per pixel, which the passes use as the channel count.
    const int ch = src.bitsPerPixel() / 8;

    // NearestAnd plans by area as well, so it ANDs every covered pixel; only Nearest plans without
    // area.
    const bool byArea = mode != ResampleMode::Nearest;
    const AxisPlan px = planAxis(src.width(), width, byArea);
    const AxisPlan py = planAxis(src.height(), height, byArea);
    // AverageByAlpha on a picture without 4 channels falls back to the plain average, and both
    // Nearest modes take the AND pass.
    if (mode == ResampleMode::AverageByAlpha && ch == 4)
        averageByAlphaPass(src, dst, px, py);
    else if (mode == ResampleMode::Average || mode == ResampleMode::AverageByAlpha)
        averagePass(src, dst, ch, px, py);
    else
        andPass(src, dst, ch, px, py);
    return dst;
}

}  // namespace gs
