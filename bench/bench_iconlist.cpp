// Speed of the icon list's picture for a large library: making every thumbnail from
// the icon image files' bytes (with its image's findings, and those alone), the first screen after a relayout (its thumbnails made
// and drawn), and drawing one screen from thumbnails already made (what a repaint or a
// scroll step costs at most). The images are those of wine's shell32.dll when it is
// installed, else those of a built library of 1000 images.
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/file_io.h"
#include "core/iconfile/list_thumbnails.h"
#include "core/iconfile/split.h"
#include "support/pe_builder.h"

namespace {

const char* const kShell32 = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/shell32.dll";

// The bytes of the icon image files the splitting writes, one per image.
struct ListSource {
    std::string name;
    std::vector<std::vector<uint8_t>> files;
    gs::StringList paths, lines;
};

const ListSource& source() {
    static const ListSource s = [] {
        ListSource out;
        std::vector<uint8_t> exe;
        if (auto bytes = gs::readFileBytes(kShell32)) {
            exe = std::move(*bytes);
            out.name = "shell32.dll";
        } else {
            exe = pebuilder::buildPe(pebuilder::iconRichLibrary(250)).bytes;
            out.name = "built library";
        }
        for (const gs::SplitImage& image : gs::exeImages(exe)) {
            gs::WrittenIconImage facts;
            auto file = gs::singleImageIconFile(image.data, &facts);
            if (file.empty()) continue;
            out.paths.push_back("ic" + std::to_string(out.files.size()) + "_0.ico");
            out.lines.push_back(gs::infoLine(out.files.size(), facts));
            out.files.push_back(std::move(file));
        }
        return out;
    }();
    return s;
}

void offerAll(gs::ListThumbnails& thumbs) {
    const ListSource& s = source();
    for (size_t i = 0; i < s.files.size(); ++i) thumbs.offer(s.paths[i], s.files[i]);
}

// A caption box as the window makes it (black stands in for the text).
const gs::Bitmap& caption() {
    static const gs::Bitmap c = [] {
        gs::Bitmap b(96, 13, gs::PixelFormat::pf24bit);
        b.fill(gs::clBlack);
        return b;
    }();
    return c;
}

// The window's first view: a scroll box of 597 x 338 less its vertical bar.
constexpr int kViewW = 597 - 16, kViewH = 338;

void drawScreen(gs::ListThumbnails& thumbs, int top, gs::Bitmap& out) {
    const ListSource& s = source();
    const int count = static_cast<int>(s.files.size());
    const gs::ListLayout l = gs::listLayout(kViewW + 16, kViewH, 16, count);
    gs::drawListArea(
        out, {0, top, l.clientWidth, top + l.clientHeight}, l.colCount, count,
        [&](int i) {
            const auto k = static_cast<size_t>(i);
            return gs::ListCellPicture{gs::listFrameColor(s.lines[k]), &thumbs.get(s.paths[k]), &caption(),
                                       gs::listFindingMark(thumbs.findings(s.paths[k]))};
        },
        gs::listSelectionFrame(0, top));
}

void BM_ListThumbnailsAll(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        gs::ListThumbnails thumbs;
        offerAll(thumbs);
        state.ResumeTiming();
        for (const std::string& p : source().paths) benchmark::DoNotOptimize(&thumbs.get(p));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * source().files.size()));
    state.SetLabel(source().name + ", " + std::to_string(source().files.size()) + " images");
}
BENCHMARK(BM_ListThumbnailsAll)->Unit(benchmark::kMillisecond);

// What the checks of the images' findings (made with each thumbnail) cost of that.
void BM_ListImageFindingsAll(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& file : source().files) benchmark::DoNotOptimize(gs::listImageFindings(file).size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * source().files.size()));
    state.SetLabel(source().name + ", " + std::to_string(source().files.size()) + " images");
}
BENCHMARK(BM_ListImageFindingsAll)->Unit(benchmark::kMillisecond);

void BM_ListFirstScreen(benchmark::State& state) {
    gs::Bitmap out;
    for (auto _ : state) {
        state.PauseTiming();
        gs::ListThumbnails thumbs;
        offerAll(thumbs);
        state.ResumeTiming();
        drawScreen(thumbs, 0, out);
        benchmark::DoNotOptimize(out.bits().data());
    }
    state.SetLabel(source().name);
}
BENCHMARK(BM_ListFirstScreen)->Unit(benchmark::kMillisecond);

void BM_ListDrawScreen(benchmark::State& state) {
    gs::ListThumbnails thumbs;
    offerAll(thumbs);
    for (const std::string& p : source().paths) thumbs.get(p);
    gs::Bitmap out;
    int top = 0;
    for (auto _ : state) {
        // One wheel step further each time, wrapping at the end of the list.
        top = (top + 60) % 30000;
        drawScreen(thumbs, top, out);
        benchmark::DoNotOptimize(out.bits().data());
    }
    state.SetLabel(source().name);
}
BENCHMARK(BM_ListDrawScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
