// Small files that claim much: an icon whose image declares 8192 x 8192 pixels (RLE8
// in 1 KB, or PNG data), and a 12 MB GIF whose 1000 images of 4096 x 4096 lie outside
// its 1 x 1 screen. Each should be refused or read in a few milliseconds, not seconds.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include <gif_lib.h>
#include <zlib.h>

#include "core/gdi/icon_image.h"
#include "core/iconfile/icon_decode.h"
#include "core/pictures/gif.h"
#include "support/pe_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds an icon whose one image header claims 8192 x 8192 at 8 bits with RLE8 compression, yet
// carries only a grey colour table and one end code, so the file stays near 1 KB.
Bytes rle8IconClaiming8192() {
    Bytes v(40, 0);
    pebuilder::poke32(v, 0, 40);
    pebuilder::poke32(v, 4, 8192);
    // Icon image headers count the colour rows and the mask rows together, hence twice the width.
    pebuilder::poke32(v, 8, 2 * 8192);
    pebuilder::poke16(v, 12, 1);
    pebuilder::poke16(v, 14, 8);
    pebuilder::poke32(v, 16, 1);  // RLE8
    for (int i = 0; i < 256; ++i) v.insert(v.end(), {uint8_t(i), uint8_t(i), uint8_t(i), 0});
    // The RLE8 escape 0 followed by 1 ends the bitmap, so none of the 67,108,864 claimed pixels is
    // given.
    v.insert(v.end(), {0, 1});
    return pebuilder::makeIconFile({v});
}

// Appends one PNG chunk: the data length big-endian, the four-letter type, the data, then the zlib
// CRC-32 taken over type and data but not over the length.
void putChunk(Bytes& out, const char* type, const Bytes& data) {
    auto be32 = [&](uint32_t x) {
        for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(x >> (8 * i)));
    };
    be32(static_cast<uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    be32(static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// An icon holding one 8192 x 8192 RGBA PNG image, all transparent black (about 260 KB).
Bytes pngIconOf8192() {
    constexpr uint32_t side = 8192;
    z_stream z{};
    deflateInit(&z, 9);
    const Bytes row(1 + 4 * side, 0);
    Bytes packed(1 << 20);
    size_t used = 0;
    // Each of the 8192 rows is a filter byte 0 and 32768 zero bytes; the extra pass at y == side
    // feeds no input and asks for Z_FINISH, so deflate writes the stream's end.
    for (uint32_t y = 0; y <= side; ++y) {
        z.next_in = const_cast<Bytef*>(row.data());
        z.avail_in = y < side ? static_cast<uInt>(row.size()) : 0;
        const int flush = y < side ? Z_NO_FLUSH : Z_FINISH;
        int rc = Z_OK;
        do {
            // Keeps at least 64 KB free before each deflate call by doubling the buffer; next_out
            // is set again after it, since a resize may move the data.
            if (packed.size() - used < 65536) packed.resize(packed.size() * 2);
            z.next_out = packed.data() + used;
            z.avail_out = static_cast<uInt>(packed.size() - used);
            rc = deflate(&z, flush);
            used = packed.size() - z.avail_out;
        } while (z.avail_in > 0 || (flush == Z_FINISH && rc == Z_OK));
    }
    deflateEnd(&z);
    packed.resize(used);
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Width and height 0x2000 (8192) big-endian, 8-bit depth, colour type 6 (RGBA), no interlace.
    Bytes ihdr = {0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x20, 0x00, 8, 6, 0, 0, 0};
    putChunk(png, "IHDR", ihdr);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", {});
    return pebuilder::makeIconFile({png});
}

// giflib's write callback: UserData is the byte vector handed to EGifOpen, and returning n reports
// every byte as written.
int appendBytes(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

// 1 x 1 screen, `images` images of `side` x `side` at (1, 1), just outside it.
Bytes offScreenGif(int side, int images) {
    Bytes one;
    int error = 0;
    GifFileType* gif = EGifOpen(&one, appendBytes, &error);
    GifColorType colors[2] = {{255, 255, 255}, {255, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(2, colors);
    EGifPutScreenDesc(gif, 1, 1, 1, 0, map);
    EGifPutImageDesc(gif, 1, 1, side, side, false, nullptr);
    std::vector<GifPixelType> row(static_cast<size_t>(side), 1);
    for (int y = 0; y < side; ++y) EGifPutLine(gif, row.data(), side);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    const size_t start = 13 + 3 * 2;  // header, screen, two-colour map
    Bytes out(one.begin(), one.begin() + start);
    // Copies the encoded image block (descriptor and LZW data) images times without the 0x3B
    // trailer that ends it, so one encoding serves all 1000 copies; a single trailer is put back
    // after.
    for (int i = 0; i < images; ++i) out.insert(out.end(), one.begin() + start, one.end() - 1);
    out.push_back(0x3B);
    return out;
}

void BM_IconClaiming8192Rle8(benchmark::State& state) {
    const Bytes file = rle8IconClaiming8192();
    for (auto _ : state) benchmark::DoNotOptimize(gs::loadIconFromBytes(file));
}
BENCHMARK(BM_IconClaiming8192Rle8)->Unit(benchmark::kMicrosecond);

void BM_IconClaiming8192Png(benchmark::State& state) {
    // Static so the deflate of about 268 MB of zero rows runs once per process, not on each call
    // the benchmark library makes.
    static const Bytes file = pngIconOf8192();
    for (auto _ : state) benchmark::DoNotOptimize(gs::loadIconFromBytes(file));
}
BENCHMARK(BM_IconClaiming8192Png)->Unit(benchmark::kMicrosecond);

void BM_GifImagesOutsideTheScreen(benchmark::State& state) {
    static const Bytes file = offScreenGif(4096, 1000);
    for (auto _ : state) benchmark::DoNotOptimize(gs::decodeGif(file));
    state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
}
BENCHMARK(BM_GifImagesOutsideTheScreen)->Unit(benchmark::kMillisecond);

}  // namespace
