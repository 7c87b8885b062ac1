// Speed of bitmap files (encode and decode in memory) and of halftone stretching.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "core/gdi/bitmap_file.h"
#include "core/gdi/canvas.h"

namespace {

gs::Bitmap noisePicture(int side, gs::PixelFormat pf) {
    gs::Bitmap b(side, side, pf);
    std::mt19937 rng(7);
    for (auto& byte : b.bits()) byte = static_cast<uint8_t>(rng());
    return b;
}

gs::PixelFormat formatOf(int64_t bits) { return bits == 32 ? gs::PixelFormat::pf32bit : gs::PixelFormat::pf24bit; }

// Arguments: side, bits per pixel.
void BM_BitmapFileRead(benchmark::State& state) {
    const auto bytes = gs::encodeBitmapFile(noisePicture(static_cast<int>(state.range(0)), formatOf(state.range(1))));
    for (auto _ : state) benchmark::DoNotOptimize(gs::readBitmapFile(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_BitmapFileRead)->Args({256, 24})->Args({256, 32})->Args({1024, 24})->Args({1024, 32})
    ->Unit(benchmark::kMicrosecond);

void BM_BitmapFileWrite(benchmark::State& state) {
    const gs::Bitmap b = noisePicture(static_cast<int>(state.range(0)), formatOf(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(gs::encodeBitmapFile(b));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(b.bits().size()));
}
BENCHMARK(BM_BitmapFileWrite)->Args({256, 24})->Args({256, 32})->Args({1024, 24})->Args({1024, 32})
    ->Unit(benchmark::kMicrosecond);

// Argument: bits per pixel of the 1024 x 1024 source; the target is 256 x 256 at 32 bits.
void BM_StretchHalftone1024To256(benchmark::State& state) {
    const gs::Bitmap src = noisePicture(1024, formatOf(state.range(0)));
    gs::Bitmap dst(256, 256, gs::PixelFormat::pf32bit);
    gs::Canvas canvas(dst);
    for (auto _ : state) {
        canvas.StretchDraw({0, 0, 256, 256}, src, gs::StretchMode::Halftone);
        benchmark::DoNotOptimize(dst.bits().data());
    }
}
BENCHMARK(BM_StretchHalftone1024To256)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);

// A shrink by a factor that is not whole, so most source pixels are split.
void BM_StretchHalftone1000To384(benchmark::State& state) {
    const gs::Bitmap src = noisePicture(1000, gs::PixelFormat::pf32bit);
    gs::Bitmap dst(384, 384, gs::PixelFormat::pf32bit);
    gs::Canvas canvas(dst);
    for (auto _ : state) {
        canvas.StretchDraw({0, 0, 384, 384}, src, gs::StretchMode::Halftone);
        benchmark::DoNotOptimize(dst.bits().data());
    }
}
BENCHMARK(BM_StretchHalftone1000To384)->Unit(benchmark::kMillisecond);

}  // namespace
