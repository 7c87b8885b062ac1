// Speed of the icon inspector over wine's shell32.dll (1840 images in its icon groups,
// about 14 MB): every check and the Windows table of every group, the file read
// through a file source as glyphsmith-cli check reads it.
#include <filesystem>
#include <glob.h>

#include <benchmark/benchmark.h>

#include "core/iconfile/icon_check.h"

namespace {

// The first shell32.dll of wine's libraries, when wine is installed.
std::filesystem::path wineShell32() {
    glob_t found{};
    std::filesystem::path path;
    if (glob("/usr/lib/*/wine/*-windows/shell32.dll", 0, nullptr, &found) == 0 && found.gl_pathc > 0)
        path = found.gl_pathv[0];
    globfree(&found);
    return path;
}

void BM_CheckWineShell32(benchmark::State& state) {
    const auto path = wineShell32();
    if (path.empty()) {
        state.SkipWithError("wine's shell32.dll is not installed");
        return;
    }
    size_t images = 0;
    for (auto _ : state) {
        const auto report = gs::checkIconSource(path);
        if (!report) {
            state.SkipWithError("shell32.dll cannot be checked");
            return;
        }
        images = 0;
        for (const auto& set : report->sets) images += set.images.size();
        benchmark::DoNotOptimize(report->sets.data());
    }
    state.counters["images"] = static_cast<double>(images);
}
BENCHMARK(BM_CheckWineShell32)->Unit(benchmark::kMillisecond);

}  // namespace
