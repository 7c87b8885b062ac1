// Drawing Windows metafiles: the real ones of the shared corpus, and two small
// hostile ones, a huge picture in 80 bytes and 3.5 KB of slow drawing. The hostile
// ones should be refused in a second or two at most; the child that draws gets at
// most limits::kMaxMetafileDrawSeconds. Times are wall times: the drawing happens in
// a child process. peak_MB is the largest resident size of that child.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>


#include <benchmark/benchmark.h>

#include "core/pictures/wmf.h"
#include "support/child_memory.h"
#include "support/wmf_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;

using testsupport::childPeakMegabytes;

void drawEach(benchmark::State& state, const Bytes& wmf, bool drawn) {
    for (auto _ : state) {
        const auto picture = gs::renderMetafile(wmf);
        if (picture.ok() != drawn) state.SkipWithError(drawn ? "not drawn" : "drawn");
        benchmark::DoNotOptimize(picture);
    }
    state.counters["peak_MB"] = childPeakMegabytes([&] { benchmark::DoNotOptimize(gs::renderMetafile(wmf)); });
    state.counters["file_bytes"] = static_cast<double>(wmf.size());
}

// The real metafiles; the folder can be named by GLYPHSMITH_CORPUS_DIR.
const char* const kCorpusFiles[] = {
    "pillow/drawing.wmf",
    "dotnet-runtime-assets/System.Drawing.Common.TestData/bitmaps/telescope_01.wmf",
    "dotnet-runtime-assets/System.Drawing.Common.TestData/bitmaps/gdiwmfboundariesbug.wmf",
};

void BM_MetafileFromCorpus(benchmark::State& state) {
    const char* dir = std::getenv("GLYPHSMITH_CORPUS_DIR");
    const std::filesystem::path file =
        std::filesystem::path(dir && *dir ? dir : GLYPHSMITH_CORPUS_DIR) / kCorpusFiles[state.range(0)];
    std::ifstream in(file, std::ios::binary);
    const Bytes wmf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (wmf.empty()) {
        state.SkipWithError("corpus file not found");
        return;
    }
    state.SetLabel(file.filename().string());
    drawEach(state, wmf, true);
}
BENCHMARK(BM_MetafileFromCorpus)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The largest picture a metafile is drawn at (2048 x 2048 pixels), holding one
// rectangle: what drawing costs by the pixel alone.
void BM_MetafileAtTheSizeLimit(benchmark::State& state) {
    drawEach(state, wmfbuilder::makeMetafile({{0x041B, {200, 200, 100, 100}}}, true, 2048, 2048, 96), true);
}
BENCHMARK(BM_MetafileAtTheSizeLimit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MetafileHugeBounds(benchmark::State& state) { drawEach(state, wmfbuilder::hugeBoundsMetafile(), false); }
BENCHMARK(BM_MetafileHugeBounds)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_MetafileSlowDrawing(benchmark::State& state) { drawEach(state, wmfbuilder::slowMetafile(), false); }
BENCHMARK(BM_MetafileSlowDrawing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
