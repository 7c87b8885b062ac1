// Speed of the capture window's picture work: a 256 x 256 area taken from a screen's
// pixels (red where none lies) and the preview drawn from it.
#include <benchmark/benchmark.h>

#include "core/capture/capture_rules.h"

namespace {

namespace cap = gs::capture;

gs::Bitmap screenPixels(int w, int h) {
    gs::Bitmap b(w, h, gs::PixelFormat::pf32bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.setPixelQuad(x, y, {uint8_t(x), uint8_t(y), uint8_t(x ^ y), 0});
    return b;
}

// The grab gives the part of the area on the screen; half of this area lies off it.
void BM_ComposeCapture256(benchmark::State& state) {
    const cap::ScreenPiece piece{{0, 0, 128, 256}, screenPixels(128, 256)};
    for (auto _ : state) {
        gs::Bitmap pic = cap::composeCapture({-128, 0, 128, 256}, std::span(&piece, 1));
        benchmark::DoNotOptimize(pic);
    }
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_ComposeCapture256);

void BM_PreviewUpdate256(benchmark::State& state) {
    const gs::Bitmap picture = screenPixels(300, 300);
    for (auto _ : state) {
        gs::Bitmap preview = cap::previewPicture(picture, 256, 256, {-20, -20}, gs::clRed);
        benchmark::DoNotOptimize(preview);
    }
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_PreviewUpdate256);

}  // namespace
