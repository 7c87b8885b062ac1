// Speed of the icon list window on a large library (wine's shell32.dll when installed,
// else a built icon file of 1000 images): from the file chosen to the first screen of
// thumbnails on display (the splitting, then the window shown), the relayout with the
// first screen painted, one wheel step of scrolling as the scroll box paints it, a
// whole screen painted again, and the thumbnails all made while idle.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <unistd.h>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gui/iconlist/list_icons.h"

namespace {

namespace fs = std::filesystem;

const char* const kShell32[] = {"/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/shell32.dll",
                                 "/usr/lib/i386-linux-gnu/wine/i386-windows/shell32.dll"};

void put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// An icon file of `count` opaque 32-bit images of 16, 32, 64 and 128 pixels in turn.
std::vector<uint8_t> thousandImages(int count) {
    std::vector<std::vector<uint8_t>> images;
    for (int i = 0; i < count; ++i) {
        const int side = 16 << (i % 4);
        std::vector<uint8_t> dib;
        for (uint32_t v : {40u, uint32_t(side), uint32_t(2 * side)}) put(dib, v, 4);
        put(dib, 1, 2);
        put(dib, 32, 2);
        for (int k = 0; k < 6; ++k) put(dib, 0, 4);
        for (int p = 0; p < side * side; ++p) put(dib, 0xFF000000u + 0x10203u * static_cast<uint32_t>(i), 4);
        dib.resize(dib.size() + static_cast<size_t>(side) * ((side + 31) / 32) * 4, 0);  // the mask: opaque
        images.push_back(std::move(dib));
    }
    std::vector<uint8_t> out;
    put(out, 0, 2);
    put(out, 1, 2);
    put(out, static_cast<uint32_t>(images.size()), 2);
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (const auto& img : images) {
        put(out, 0, 4);
        put(out, 1, 2);
        put(out, 32, 2);
        put(out, static_cast<uint32_t>(img.size()), 4);
        put(out, offset, 4);
        offset += static_cast<uint32_t>(img.size());
    }
    for (const auto& img : images) out.insert(out.end(), img.begin(), img.end());
    return out;
}

// A list window filled from the library as Load Image fills it, shown at its own size.
struct ShownList {
    fs::path dir = fs::temp_directory_path() / ("gs_bench_iconlist_" + std::to_string(::getpid()));
    std::unique_ptr<iconlist::TListIcons> list;
    std::string label;
    fs::path source;

    // Split only; show() shows it.
    explicit ShownList(bool shown = true) {
        fs::create_directories(dir / "work");
        source = dir / "thousand.ico";
        label = "built file";
        for (const char* library : kShell32)
            if (fs::exists(library)) {
                source = library;
                label = "shell32.dll";
                break;
            }
        if (label == "built file") {
            const auto bytes = thousandImages(1000);
            std::ofstream(source, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        list = std::make_unique<iconlist::TListIcons>();
        list->WorkFolder = (dir / "work" / "").string();
        if (!list->FillFrom(source.string())) label += " (the source could not be split)";
        label += ", " + std::to_string(list->IconFiles.size()) + " images";
        if (shown) show();
    }
    void show() {
        list->show();
        QApplication::processEvents();
        list->ResizeTimer->setEnabled(false);
    }
    ~ShownList() {
        list.reset();
        fs::remove_all(dir);
    }
    void finishThumbnails() {
        while (list->thumbnailsReady() < static_cast<int>(list->IconFiles.size())) QApplication::processEvents();
    }
};

// Every cell in view has its thumbnail.
bool firstScreenReady(iconlist::TListIcons& list) {
    const int count = static_cast<int>(list.IconFiles.size());
    if (list.Image1->height() == 0 || count == 0) return false;
    const QRect view(list.Image1->mapFrom(list.ScrollBox1->viewport(), QPoint(0, 0)), list.ScrollBox1->viewport()->size());
    const auto cells = gs::listPositionsIn({view.left(), view.top(), view.right() + 1, view.bottom() + 1},
                                           iconlist::ColCount, count);
    return !cells.empty() && list.thumbnailsReady() > cells.back();
}

// What a person waits for: the file chosen (the splitting as Load Image runs it), the
// window on display, its first screen of thumbnails painted. The counters split the
// wait into the time before the window appears and the time it stands without them.
void BM_IconListFileToFirstScreen(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    double toWindow = 0, windowToScreen = 0;
    std::string label;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto shown = std::make_unique<ShownList>(false);
        shown->list->show();
        const auto appeared = Clock::now();
        while (!firstScreenReady(*shown->list)) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        shown->list->ScrollBox1->viewport()->repaint();
        const auto painted = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(painted - start).count());
        toWindow += ms(appeared - start);
        windowToScreen += ms(painted - appeared);
        label = shown->label;
        state.PauseTiming();
        shown.reset();
        state.ResumeTiming();
    }
    state.counters["to_window_ms"] = benchmark::Counter(toWindow, benchmark::Counter::kAvgIterations);
    state.counters["window_to_screen_ms"] = benchmark::Counter(windowToScreen, benchmark::Counter::kAvgIterations);
    state.SetLabel(label);
}
BENCHMARK(BM_IconListFileToFirstScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Of the wait before the window appears: how many images the library holds, which the
// list learns after its split to say what it left out.
void BM_IconListSourceImageCount(benchmark::State& state) {
    ShownList shown(false);
    const std::string source = shown.source.string();
    size_t held = 0;
    for (auto _ : state) {
        const auto file = gs::SplitFile::open(source, gs::ImageLimit::All);
        held = file ? gs::imagesWithoutLimit(**file) : 0;
        benchmark::DoNotOptimize(held);
    }
    state.SetLabel(shown.label + ", " + std::to_string(held) + " held");
}
BENCHMARK(BM_IconListSourceImageCount)->Unit(benchmark::kMillisecond);

void BM_IconListRelayoutAndFirstScreen(benchmark::State& state) {
    std::unique_ptr<ShownList> shown;
    for (auto _ : state) {
        state.PauseTiming();
        shown.reset();
        shown = std::make_unique<ShownList>();
        state.ResumeTiming();
        shown->list->refresh();
        shown->list->ScrollBox1->viewport()->repaint();
    }
    state.SetLabel(shown->label);
}
BENCHMARK(BM_IconListRelayoutAndFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_IconListScrollStep(benchmark::State& state) {
    ShownList shown;
    shown.list->refresh();
    shown.finishThumbnails();
    QScrollBar* bar = shown.list->ScrollBox1->verticalScrollBar();
    const int step = bar->singleStep() * QApplication::wheelScrollLines();
    for (auto _ : state) {
        bar->setValue(bar->value() + step >= bar->maximum() ? 0 : bar->value() + step);
        QApplication::processEvents();  // the scroll box moves the picture and paints what came into view
    }
    state.SetLabel(shown.label + ", step " + std::to_string(step) + " px");
}
BENCHMARK(BM_IconListScrollStep)->Unit(benchmark::kMicrosecond);

void BM_IconListRepaintScreen(benchmark::State& state) {
    ShownList shown;
    shown.list->refresh();
    shown.finishThumbnails();
    QScrollBar* bar = shown.list->ScrollBox1->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    for (auto _ : state) {
        const QPixmap screen = shown.list->ScrollBox1->viewport()->grab();  // paints the view anew
        benchmark::DoNotOptimize(screen);
    }
    state.SetLabel(shown.label);
}
BENCHMARK(BM_IconListRepaintScreen)->Unit(benchmark::kMicrosecond);

void BM_IconListAllThumbnailsWhileIdle(benchmark::State& state) {
    std::unique_ptr<ShownList> shown;
    for (auto _ : state) {
        state.PauseTiming();
        shown.reset();
        shown = std::make_unique<ShownList>();
        shown->list->refresh();
        state.ResumeTiming();
        shown->finishThumbnails();
    }
    state.SetLabel(shown->label);
}
BENCHMARK(BM_IconListAllThumbnailsWhileIdle)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
