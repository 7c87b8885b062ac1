// Speed of the editor wizard's image work: resampling on the size page and the
// palette reductions of the colour depth page.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "core/editor/compose.h"
#include "core/editor/depth.h"
#include "core/editor/mask.h"
#include "core/editor/palette.h"
#include "core/editor/resample.h"

namespace {

// A picture with smooth gradients, texture and noise, the way photographs use colours.
gs::Bitmap photoLike(int w, int h, bool with32) {
    gs::Bitmap bmp(w, h, with32 ? gs::PixelFormat::pf32bit : gs::PixelFormat::pf24bit);
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> noise(-12, 12);
    const int step = with32 ? 4 : 3;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = bmp.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const double u = double(x) / w, v = double(y) / h;
            const double r = 128 + 100 * std::sin(6.0 * u + 2.0 * v), g = 128 + 90 * std::cos(5.0 * v - 3.0 * u),
                         b = 128 + 80 * std::sin(9.0 * u * v + 1.0);
            const auto clamp = [](double c) { return uint8_t(c < 0 ? 0 : c > 255 ? 255 : c); };
            uint8_t* p = row + step * x;
            p[0] = clamp(b + noise(rng));
            p[1] = clamp(g + noise(rng));
            p[2] = clamp(r + noise(rng));
            if (with32) p[3] = uint8_t(x < w / 8 ? 0 : 255);
        }
    }
    return bmp;
}

void BM_ResampleSmooth1024To256(benchmark::State& state) {
    const gs::Bitmap src = photoLike(1024, 1024, true);
    for (auto _ : state) benchmark::DoNotOptimize(gs::resample(src, 256, 256, gs::ResampleMode::Average));
}
BENCHMARK(BM_ResampleSmooth1024To256)->Unit(benchmark::kMillisecond);

// The same with the colour weighted by alpha, as a picture with alpha is shrunk.
void BM_ResampleSmoothByAlpha1024To256(benchmark::State& state) {
    const gs::Bitmap src = photoLike(1024, 1024, true);
    for (auto _ : state) benchmark::DoNotOptimize(gs::resample(src, 256, 256, gs::ResampleMode::AverageByAlpha));
}
BENCHMARK(BM_ResampleSmoothByAlpha1024To256)->Unit(benchmark::kMillisecond);

void BM_ResampleMaskAnd1024To256(benchmark::State& state) {
    gs::Bitmap mask = gs::newMask(1024, 1024);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x) mask.scanLine(y)[x] = (x ^ y) & 64 ? 255 : 0;
    for (auto _ : state) benchmark::DoNotOptimize(gs::resample(mask, 256, 256, gs::ResampleMode::NearestAnd));
}
BENCHMARK(BM_ResampleMaskAnd1024To256)->Unit(benchmark::kMillisecond);

// "Next >>" of the size page from a picture with alpha (the program's pictures are at
// most 256 x 256; 1024 shows the growth): composition, colour and mask resampling,
// alpha and rounding.
void BM_NextSizePage(benchmark::State& state) {
    const int side = int(state.range(0));
    gs::Bitmap color = photoLike(side, side, true), mask;
    gs::prepareNewSource(color, mask, true);
    for (auto _ : state) {
        gs::Bitmap composite, workColor(1, 1, gs::PixelFormat::pf32bit), workMask;
        gs::composeOverColor(color, mask, gs::clWhite, composite);
        gs::buildWorkImages(color, mask, composite, {int(state.range(1)), int(state.range(1)), true, true, 0, 0},
                            workColor, workMask);
        benchmark::DoNotOptimize(workColor);
    }
}
BENCHMARK(BM_NextSizePage)->Args({1024, 256})->Args({256, 48})->Unit(benchmark::kMillisecond);

void BM_ReduceToPalette(benchmark::State& state) {
    const auto kind = static_cast<gs::PaletteKind>(state.range(0));
    const int bits = int(state.range(1));
    const gs::Bitmap src = photoLike(256, 256, false);
    gs::Bitmap view;
    for (auto _ : state) {
        gs::Bitmap img = src;
        gs::ReduceToPalette(img, bits, kind, view);
        benchmark::DoNotOptimize(img);
    }
}
// Kinds 0 to 5: Optimized, Custome, Default, WebSafe216, Gray, Windows16.
BENCHMARK(BM_ReduceToPalette)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {8}})
    ->Args({0, 1})
    ->Args({0, 4})
    ->Unit(benchmark::kMillisecond);

// "Finish" at 8 bits with the optimized palette from a 256 x 256 picture with alpha.
void BM_FinishOptimized8(benchmark::State& state) {
    const gs::Bitmap src = photoLike(256, 256, true);
    gs::Bitmap view;
    for (auto _ : state) {
        gs::Bitmap color = src, mask = gs::newMask(256, 256);
        gs::finishDepth(color, mask, {8, 255, gs::PaletteKind::Optimized}, gs::clWhite, view);
        benchmark::DoNotOptimize(color);
    }
}
BENCHMARK(BM_FinishOptimized8)->Unit(benchmark::kMillisecond);

}  // namespace
