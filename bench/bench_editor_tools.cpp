// Speed of the editor's tools at the largest icon, 256 x 256: each must stay well
// under a frame (16 ms) so the tools follow the pointer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/editor/alpha_adjust.h"
#include "core/editor/edit_view.h"
#include "core/editor/mask.h"
#include "core/editor/pixel_edit.h"
#include "core/editor/transparency.h"
#include "core/editor/undo_snapshots.h"

namespace {

constexpr int kSide = 256;

// A picture with a plain background and a disc in the middle.
gs::Bitmap discPicture(bool with32) {
    gs::Bitmap b(kSide, kSide, with32 ? gs::PixelFormat::pf32bit : gs::PixelFormat::pf24bit);
    b.fill(gs::clWhite);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int dx = x - 128, dy = y - 128;
            if (dx * dx + dy * dy < 90 * 90) b.setPixel(x, y, gs::RGB(x, y, 90));
        }
    return b;
}

gs::Bitmap checkerPattern() {
    gs::Bitmap p(16, 16, gs::PixelFormat::pf24bit);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) p.setPixel(x, y, ((x / 4 + y / 4) % 2) ? gs::RGB(204, 204, 204) : gs::clWhite);
    return p;
}

void BM_ApplyTransparency256(benchmark::State& state) {
    const gs::Bitmap picture = discPicture(true);
    const gs::Bitmap region = gs::newMask(kSide, kSide);
    gs::TransparencySettings s{true, gs::clWhite, 10};
    gs::Bitmap color, mask;
    for (auto _ : state) gs::buildTransparencyImages(picture, region, s, color, mask);
}
BENCHMARK(BM_ApplyTransparency256)->Unit(benchmark::kMillisecond);

// A fill of the whole icon (one colour, alternating so every round changes it all).
void BM_FillWholeIcon256(benchmark::State& state) {
    const bool with32 = state.range(0) == 32;
    gs::Bitmap color(kSide, kSide, with32 ? gs::PixelFormat::pf32bit : gs::PixelFormat::pf24bit);
    color.fill(gs::clWhite);
    gs::Bitmap mask = gs::newMask(kSide, kSide);
    gs::FillScratch scratch;
    gs::FillTool tool;
    bool flip = false;
    for (auto _ : state) {
        tool.brushColor = flip ? gs::clWhite : gs::RGB(1, 2, 3);
        flip = !flip;
        benchmark::DoNotOptimize(gs::FloodFillAt({color, mask}, 5, 5, tool, scratch));
    }
}
BENCHMARK(BM_FillWholeIcon256)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);

// A pen stroke: one press at "Pen Size" 20 and a drag of 256 positions at 19.
void BM_PenStroke256(benchmark::State& state) {
    gs::Bitmap color = discPicture(true);
    gs::Bitmap mask = gs::newMask(kSide, kSide);
    for (auto _ : state) {
        gs::StampPen({color, mask}, 10, 10, 200, false, gs::RGB(9, 9, 9), 20);
        for (int i = 0; i < kSide; ++i) gs::StampPen({color, mask}, i, i, 200, false, gs::RGB(9, 9, 9), 19);
    }
}
BENCHMARK(BM_PenStroke256)->Unit(benchmark::kMillisecond);

// The fastest drag: one move from corner to corner, its line stamped at "Pen Size" 20
// (19 for moves) in one event.
void BM_PenLineAcross256(benchmark::State& state) {
    gs::Bitmap color = discPicture(true);
    gs::Bitmap mask = gs::newMask(kSide, kSide);
    for (auto _ : state) gs::StrokePen({color, mask}, {0, 0}, {kSide - 1, kSide - 1}, 200, false, gs::RGB(9, 9, 9), 19);
}
BENCHMARK(BM_PenLineAcross256)->Unit(benchmark::kMillisecond);

void BM_AdjustAlpha256(benchmark::State& state) {
    const gs::Bitmap saved = discPicture(true);
    const gs::Bitmap mask = gs::newMask(kSide, kSide), region = gs::newMask(kSide, kSide);
    gs::Bitmap color;
    for (auto _ : state) {
        color = saved;  // Apply restores from the saved copy each time
        gs::AdjustAlpha(color, mask, region, gs::clWhite, gs::RGB(127, 127, 127), 5);
    }
}
BENCHMARK(BM_AdjustAlpha256)->Unit(benchmark::kMillisecond);

// One snapshot written (before an edit), and one undo and one redo read back.
class SnapshotFolder {
public:
    SnapshotFolder() {
        path_ = std::filesystem::temp_directory_path() / ("gs_bench_undo_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_);
    }
    ~SnapshotFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string prefix() const { return (path_ / "eitemp.bmp").string(); }

private:
    std::filesystem::path path_;
};

void BM_PushUndo256(benchmark::State& state) {
    SnapshotFolder folder;
    gs::Bitmap color = discPicture(true), mask = gs::newMask(kSide, kSide);
    gs::SnapshotStack s;
    s.prefix = folder.prefix();
    for (auto _ : state) {
        s.UndoPos = s.UndoTop = 0;
        if (!gs::PushUndo(s, color, mask)) {
            state.SkipWithError("the snapshot was not written");
            break;
        }
    }
}
BENCHMARK(BM_PushUndo256)->Unit(benchmark::kMillisecond);

void BM_UndoAndRedo256(benchmark::State& state) {
    SnapshotFolder folder;
    gs::Bitmap color = discPicture(true), mask = gs::newMask(kSide, kSide);
    gs::SnapshotStack s;
    s.prefix = folder.prefix();
    // At snapshot 1: one undo and one redo keep it there.
    if (!gs::PushUndo(s, color, mask) || !gs::PushUndo(s, color, mask) || !gs::UndoStep(s, color, mask)) {
        state.SkipWithError("the snapshots were not written");
        return;
    }
    for (auto _ : state) {
        if (!gs::UndoStep(s, color, mask) || !gs::RedoStep(s, color, mask)) {
            state.SkipWithError("a snapshot was not read");
            break;
        }
    }
}
BENCHMARK(BM_UndoAndRedo256)->Unit(benchmark::kMillisecond);

// A redraw of the edit view: at 1X the whole 256 x 256 view, at 15X (3840 x 3840) only
// what a scroll box of the window's start size shows.
void BM_RedrawEditView256(benchmark::State& state) {
    const int zoom = int(state.range(0));
    const gs::Bitmap color = discPicture(true), mask = gs::newMask(kSide, kSide), pattern = checkerPattern();
    const gs::TRect visible{1000, 1000, 1000 + 537, 1000 + 370};
    const gs::TRect r = zoom == 1 ? gs::TRect{0, 0, kSide, kSide} : visible;
    for (auto _ : state)
        benchmark::DoNotOptimize(gs::renderEditView(color, mask, pattern, kSide * zoom, kSide * zoom, r));
}
BENCHMARK(BM_RedrawEditView256)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond);

}  // namespace
