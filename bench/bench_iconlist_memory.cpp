// Memory of the icon list while a large library is split into it, as Load Image fills
// the window: 1000 uncompressed 256 x 256 images at 32 bits (about 270 KB each, 270 MB
// in all) split into icon image files whose bytes are handed to the list's thumbnails,
// then the thumbnails of the window's first screen made. Counters: the most heap in
// use above what was in use before (sampled as each file is handed over and after
// the first screen), and the offered bytes the list still holds after the first screen.
// The time is that of the split and the first screen together.
#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/iconfile/list_thumbnails.h"
#include "core/iconfile/split.h"
#include "support/pe_builder.h"

namespace {

namespace fs = std::filesystem;

size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;  // small blocks and mapped blocks alike
}

// Writes an icon file of 1000 uncompressed 256-pixel images, each a little different, to `path`.
void writeThousand256(const fs::path& path) {
    std::vector<std::vector<uint8_t>> images;
    for (int i = 0; i < 1000; ++i) images.push_back(pebuilder::makeDibImage(256, 256, 32, static_cast<uint8_t>(i)));
    const auto file = pebuilder::makeIconFile(images);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

// The window's first view: a scroll box of 597 x 338 less its vertical bar.
constexpr int kViewW = 597 - 16, kViewH = 338;

void BM_ListThousand256SplitAndFirstScreen(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("gs_bench_list_memory_" + std::to_string(::getpid()));
    const fs::path source = dir / "thousand256.ico", work = dir / "work";
    fs::create_directories(dir);
    writeThousand256(source);
    double peakMB = 0, heldMB = 0;
    size_t count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(work);
        fs::create_directories(work);
        gs::StringList names, lines;
        const size_t before = heapInUse();
        size_t peak = before;
        state.ResumeTiming();
        {
            gs::ListThumbnails thumbs;
            // As the window's sink hands the bytes over.
            const auto split =
                gs::SplitIconFile(source, work, names, lines, [&](const std::string& path, std::span<const uint8_t> bytes) {
                    thumbs.offer(path, {bytes.begin(), bytes.end()});
                    peak = std::max(peak, heapInUse());
                });
            if (!split) state.SkipWithError("the icon file did not split");
            const gs::ListLayout l = gs::listLayout(kViewW + 16, kViewH, 16, static_cast<int>(names.size()));
            for (const int p : gs::listPositionsIn({0, 0, l.clientWidth, l.clientHeight}, l.colCount,
                                                   static_cast<int>(names.size())))
                benchmark::DoNotOptimize(&thumbs.get(names[static_cast<size_t>(p)]));
            peak = std::max(peak, heapInUse());
            state.PauseTiming();
            peakMB = static_cast<double>(peak - before) / 1e6;
            heldMB = static_cast<double>(heapInUse() - before) / 1e6;
            count = names.size();
        }
        state.ResumeTiming();
    }
    fs::remove_all(dir);
    state.counters["peak_heap_MB"] = peakMB;
    state.counters["held_after_MB"] = heldMB;
    state.SetLabel(std::to_string(count) + " images of 256 x 256 x 32 bits");
}
BENCHMARK(BM_ListThousand256SplitAndFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
