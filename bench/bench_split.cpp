// Speed of icon extraction from a large icon-rich library: the resource walk alone,
// and the whole split into icon image files.
#include <filesystem>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "core/file_io.h"
#include "core/iconfile/exe_icons.h"
#include "core/iconfile/split.h"
#include "support/pe_builder.h"

namespace {

namespace fs = std::filesystem;

// 250 icons of four images: 1000 images, about 20 MB.
const pebuilder::PeFile& library() {
    // Built once, on the first call, and shared by both benchmarks, so building the library never
    // falls inside a timed loop.
    static const pebuilder::PeFile file = pebuilder::buildPe(pebuilder::iconRichLibrary(250));
    return file;
}

fs::path scratch(const std::string& name) {
    // The process id keeps runs of different processes apart; the name keeps the library file and
    // the work folder apart.
    return fs::temp_directory_path() / ("gs_bench_split_" + std::to_string(::getpid()) + "_" + name);
}

void BM_BuildExeIconTable(benchmark::State& state) {
    const auto& bytes = library().bytes;
    for (auto _ : state) {
        // Only the resource walk over bytes already in memory is timed; no file is read.
        const gs::ExeIconTable table = gs::buildExeIconTable(bytes);
        benchmark::DoNotOptimize(table.rows.data());
    }
    // Throughput counts the whole library each iteration: at about 20 MB, 50 iterations count
    // about 1000 MB.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_BuildExeIconTable)->Unit(benchmark::kMillisecond);

void BM_SplitIconFileExecutable(benchmark::State& state) {
    const fs::path exe = scratch("library.dll");
    const fs::path folder = scratch("work");
    if (!gs::writeFileAtomic(exe, library().bytes)) {
        state.SkipWithError("the library was not written");
        return;
    }
    for (auto _ : state) {
        // Emptying and recreating the folder happens untimed, so every split starts from an empty
        // folder and only the split is measured.
        state.PauseTiming();
        fs::remove_all(folder);
        fs::create_directory(folder);
        gs::StringList names, lines;
        state.ResumeTiming();
        if (!gs::SplitIconFile(exe, folder, names, lines)) {
            state.SkipWithError("the library did not split");
            // The first failed split ends the loop.
            break;
        }
        benchmark::DoNotOptimize(names.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * library().bytes.size()));
    fs::remove_all(folder);
    fs::remove(exe);
}
BENCHMARK(BM_SplitIconFileExecutable)->Unit(benchmark::kMillisecond);

}  // namespace
