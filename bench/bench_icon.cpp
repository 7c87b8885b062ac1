// Speed of icon images: drawing a 256 x 256 icon the way the preview does (alpha
// blending and the AND/XOR mask path), and loading a multi-image icon file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/gdi/icon_image.h"
#include "core/iconfile/icon_decode.h"
#include "core/pictures/png_codec.h"

namespace {

// A 256 x 256 32-bit picture: colour gradients, alpha a soft disc (or all 0).
gs::Bitmap iconPicture(bool withAlpha) {
    gs::Bitmap bmp(256, 256, gs::PixelFormat::pf32bit);
    for (int y = 0; y < 256; ++y) {
        uint8_t* row = bmp.scanLine(y);
        for (int x = 0; x < 256; ++x) {
            const int dx = x - 128, dy = y - 128, d2 = dx * dx + dy * dy;
            // Bytes run blue, green, red, alpha in each pixel.
            row[4 * x] = static_cast<uint8_t>(x);
            row[4 * x + 1] = static_cast<uint8_t>(y);
            row[4 * x + 2] = static_cast<uint8_t>(x ^ y);
            // Alpha is 255 within radius 100, then falls with d2 to 0 at radius 128: at d2 = 10000
            // it gives (16384 - 10000) / 26 = 245, so it stays under 256.
            row[4 * x + 3] = withAlpha ? static_cast<uint8_t>(d2 < 100 * 100 ? 255 : d2 < 128 * 128 ? (128 * 128 - d2) / 26 : 0) : 0;
        }
    }
    return bmp;
}

gs::Bitmap ringMask() {
    gs::Bitmap mask(256, 256, gs::PixelFormat::pf8bit);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const int dx = x - 128, dy = y - 128;
            // Mask byte 0 inside radius 120 and 255 beyond, so the switch falls within the alpha
            // ramp of radius 100 to 128.
            mask.scanLine(y)[x] = dx * dx + dy * dy < 120 * 120 ? 0 : 255;
        }
    return mask;
}

void drawBench(benchmark::State& state, bool withAlpha) {
    // The icon is made once and only the draw is timed, at (41, 47), so the 256 square ends at 297
    // and 303, inside the 339 x 351 preview.
    auto icon = gs::createIconIndirect(iconPicture(withAlpha), ringMask());
    gs::Bitmap preview(339, 351, gs::PixelFormat::pf24bit);
    preview.fill(gs::RGB(90, 160, 200));
    for (auto _ : state) {
        // The preview is not refilled, so each draw lands on the previous result.
        gs::drawIconEx(preview, 41, 47, *icon);
        benchmark::DoNotOptimize(preview.bits().data());
    }
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}
// The two benchmarks differ only in the picture's alpha: the soft disc, or all zero.
void BM_DrawIcon256Alpha(benchmark::State& state) { drawBench(state, true); }
void BM_DrawIcon256Mask(benchmark::State& state) { drawBench(state, false); }
BENCHMARK(BM_DrawIcon256Alpha);
BENCHMARK(BM_DrawIcon256Mask);

void put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
void put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// A stored DIB image of w x w at 8 or 32 bits (grey ramp table at 8 bits), with its mask.
std::vector<uint8_t> dibImage(int w, int bits) {
    std::vector<uint8_t> v;
    put32(v, 40);
    put32(v, static_cast<uint32_t>(w));
    // Height doubled: the colour rows and the mask rows are counted together.
    put32(v, static_cast<uint32_t>(2 * w));
    put16(v, 1);
    put16(v, static_cast<uint32_t>(bits));
    for (int i = 0; i < 6; ++i) put32(v, 0);
    // At 8 bits a 256-entry table where i * 0x010101 sets blue, green and red to i.
    if (bits == 8)
        for (uint32_t i = 0; i < 256; ++i) put32(v, i * 0x010101);
    // Rows are padded to 4-byte multiples: w = 16 at 8 bits gives 16 bytes, and its 1-bit mask row
    // 4 bytes though 2 would hold it.
    const size_t colorRow = ((static_cast<size_t>(w) * bits + 31) / 32) * 4, maskRow = ((static_cast<size_t>(w) + 31) / 32) * 4;
    for (int y = 0; y < w; ++y)
        for (size_t i = 0; i < colorRow; ++i) v.push_back(static_cast<uint8_t>(i * 7 + y));
    v.resize(v.size() + maskRow * w, 0);
    return v;
}

std::vector<uint8_t> iconFile(const std::vector<std::vector<uint8_t>>& images) {
    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, 1);
    put16(out, static_cast<uint32_t>(images.size()));
    // Image data starts after the 6-byte header and a 16-byte entry per image: 118 for the seven
    // images loadBench gives.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (const auto& img : images) {
        put32(out, 0);
        put16(out, 1);
        put16(out, 32);
        put32(out, static_cast<uint32_t>(img.size()));
        put32(out, offset);
        offset += static_cast<uint32_t>(img.size());
    }
    for (const auto& img : images) out.insert(out.end(), img.begin(), img.end());
    return out;
}

void loadBench(benchmark::State& state, std::vector<uint8_t> first) {
    // The file is built once before the loop, so only loading is timed; bytes processed count the
    // whole file each iteration.
    const auto file = iconFile({std::move(first), dibImage(48, 32), dibImage(48, 8), dibImage(32, 32), dibImage(32, 8),
                                dibImage(16, 32), dibImage(16, 8)});
    for (auto _ : state) {
        auto icon = gs::loadIconFromBytes(file);
        benchmark::DoNotOptimize(icon);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
// Seven images; the first, chosen one, 256 x 256 at 32 bits as a DIB or as PNG data.
void BM_LoadIconFile256Dib(benchmark::State& state) { loadBench(state, dibImage(256, 32)); }
void BM_LoadIconFile256Png(benchmark::State& state) { loadBench(state, gs::encodePng(iconPicture(true))); }
BENCHMARK(BM_LoadIconFile256Dib)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadIconFile256Png)->Unit(benchmark::kMicrosecond);

}  // namespace
