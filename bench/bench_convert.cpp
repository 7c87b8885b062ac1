// Speed of the work icon writer at every depth, of a one-image icon made from a
// 256 x 256 RGBA PNG (the steps of make), and of JPEG decoding.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include "core/gdi/bitmap.h"
#include "core/gdi/dib_encode.h"
#include "core/iconfile/icon_set.h"
#include "core/iconfile/make_icon.h"
#include "core/iconfile/work_icon.h"
#include "core/pictures/jpeg.h"
#include "core/pictures/picture_file.h"
#include "core/pictures/png_codec.h"

namespace {

using gs::Bitmap;
using gs::PixelFormat;

// A 256 x 256 picture with smooth colour and detail, at the given format.
Bitmap picture(PixelFormat pf) {
    Bitmap b(256, 256, PixelFormat::pf32bit);
    uint32_t seed = 12345;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = static_cast<int>(seed >> 28);
            b.setPixelQuad(x, y, {uint8_t((x + noise) & 0xFF), uint8_t((y * 3 / 4 + noise) & 0xFF),
                                  uint8_t(((x ^ y) + noise) & 0xFF), uint8_t(x)});
        }
    if (pf != PixelFormat::pf32bit) b.setPixelFormat(pf);
    return b;
}

std::vector<bool> roundMask() {
    std::vector<bool> m(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) m[static_cast<size_t>(y) * 256 + x] = (x - 128) * (x - 128) + (y - 128) * (y - 128) > 120 * 120;
    return m;
}

void BM_WorkIconBytes(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    const Bitmap b = picture(gs::pixelFormatOfBitCount(depth));
    const auto mask = roundMask();
    for (auto _ : state) benchmark::DoNotOptimize(gs::workIconBytes(b, mask, depth));
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_WorkIconBytes)->Arg(1)->Arg(4)->Arg(8)->Arg(16)->Arg(24)->Arg(32);

// A 24-bit picture read at 8 bits: every pixel mapped to the standard table.
void BM_GetDibBits24To8(benchmark::State& state) {
    const Bitmap b = picture(PixelFormat::pf24bit);
    std::vector<uint8_t> head, px;
    for (auto _ : state) benchmark::DoNotOptimize(gs::GetDibBits(b, 8, head, px));
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_GetDibBits24To8);

// The whole writer, 8-bit mask and file included, at 32 bits.
void BM_WriteWorkIconFile(benchmark::State& state) {
    const Bitmap b = picture(PixelFormat::pf32bit);
    Bitmap mask(256, 256, PixelFormat::pf8bit);
    const auto path = std::filesystem::temp_directory_path() / "gs_bench_eitemp.ico";
    for (auto _ : state) benchmark::DoNotOptimize(gs::WriteWorkIcon(b, mask, path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteWorkIconFile);

// A 256 x 256 RGBA picture fading from opaque in the middle to clear at the corners,
// as a radial gradient: the picture bench/compare_svg.sh makes with ImageMagick.
Bitmap radialRgba() {
    Bitmap b(256, 256, PixelFormat::pf32bit);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const double d = std::min(1.0, std::hypot(x - 127.5, y - 127.5) / 181.0);
            const auto mix = [d](int a, int b) { return static_cast<uint8_t>(a + (b - a) * d + 0.5); };
            b.setPixelQuad(x, y, {mix(20, 230), mix(60, 60), mix(230, 20), mix(255, 0)});
        }
    return b;
}

// What make does for one 256 image from a 256 x 256 RGBA PNG, short of the file's
// read and write: the PNG decoded, the wizard's steps, the image stored as PNG data and
// the icon file's bytes.
void BM_MakeIcon256FromRgbaPng(benchmark::State& state) {
    const std::vector<uint8_t> png = gs::encodePng(radialRgba());
    gs::MakeIconOptions options;
    options.sizes = {256};
    for (auto _ : state) {
        auto decoded = gs::decodePicture(png);
        if (!decoded) {
            state.SkipWithError("the PNG cannot be decoded");
            break;
        }
        std::vector<gs::Picture> pictures(1);
        pictures[0].kind = gs::PictureKind::Png;
        pictures[0].raster = std::move(*decoded);
        const auto images = gs::makeIconSet(pictures, options);
        if (!images) {
            state.SkipWithError("no image");
            break;
        }
        benchmark::DoNotOptimize(gs::iconSetFileBytes(*images, options));
    }
}
BENCHMARK(BM_MakeIcon256FromRgbaPng)->Unit(benchmark::kMicrosecond);

// A 1024 x 1024 photograph-like JPEG (gradients, texture, noise) at quality 90.
std::vector<uint8_t> photoJpeg(bool progressive) {
    const int w = 1024, h = 1024;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    uint32_t seed = 99;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int n = static_cast<int>(seed >> 27) - 16;
            uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * w + x)];
            p[0] = static_cast<uint8_t>(std::clamp(x / 4 + ((x * y) >> 12 & 31) + n, 0, 255));
            p[1] = static_cast<uint8_t>(std::clamp(y / 4 + n, 0, 255));
            p[2] = static_cast<uint8_t>(std::clamp(128 + ((x - 512) * (y - 512) >> 12) + n, 0, 255));
        }
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = &rgb[static_cast<size_t>(c.next_scanline) * w * 3];
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

void BM_DecodeJpeg1024(benchmark::State& state) {
    const auto jpeg = photoJpeg(state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(gs::decodeJpeg(jpeg));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(jpeg.size()));
    state.SetLabel(state.range(0) ? "progressive" : "baseline");
}
BENCHMARK(BM_DecodeJpeg1024)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
