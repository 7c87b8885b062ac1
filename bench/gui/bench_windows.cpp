// Speed of the windows' own work, offscreen (or on the display the program is given):
// the GIF frame picker opening on a 100-frame GIF, Load Image on a GIF of 1000 large
// frames that all lie outside its 1 x 1 screen, the picker on a 50-frame full-HD screen
// recording with its peak memory, and the capture of a 256 x 256 area.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/gif_writer.h"
#include "gui/app/main_window.h"
#include "gui/capture/select_area.h"
#include "gui/gifpicker/gif_loader.h"
#include "gui/vcl/answers.h"
#include "gui/vcl/screen.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder for one benchmark, removed afterwards.
struct Scratch {
    fs::path path = fs::temp_directory_path() / ("gs_bench_" + std::to_string(::getpid()));
    Scratch() { fs::create_directories(path); }
    ~Scratch() { fs::remove_all(path); }
    fs::path write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream(path / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path / name;
    }
};

// `frames` frames of w x h, each in its own colour.
std::vector<uint8_t> animation(int w, int h, int frames) {
    giffix::Gif g;
    g.width = w;
    g.height = h;
    for (int i = 0; i < frames; ++i) {
        g.palette.push_back(0x203040u + 0x010203u * static_cast<uint32_t>(i));
        g.frames.push_back(giffix::solidFrame(w, h, static_cast<uint8_t>(i)));
    }
    return giffix::encode(g);
}

// A GIF of a 1 x 1 screen whose `frames` frames of side x side all lie right of it.
// The frame is encoded once and its blocks repeated.
std::vector<uint8_t> framesOutside(int side, int frames) {
    giffix::Gif g;
    g.width = g.height = 1;
    g.palette = {0x000000, 0xFF0000};
    giffix::Frame f = giffix::solidFrame(side, side, 1);
    f.left = 10;
    g.frames.push_back(f);
    const std::vector<uint8_t> one = giffix::encode(g);
    // Header, screen descriptor and the global palette its packed byte announces.
    const size_t head = 6 + 7 + ((one[10] & 0x80) ? 3u << ((one[10] & 7) + 1) : 0u);
    std::vector<uint8_t> out(one.begin(), one.begin() + static_cast<long>(head));
    const std::vector<uint8_t> frame(one.begin() + static_cast<long>(head), one.end() - 1);
    for (int i = 0; i < frames; ++i) out.insert(out.end(), frame.begin(), frame.end());
    out.push_back(0x3B);
    return out;
}

void BM_PickerOpens100Frames(benchmark::State& state) {
    Scratch dir;
    const fs::path gif = dir.write("hundred.gif", animation(64, 64, 100));
    for (auto _ : state) {
        gifpicker::TGifLoader picker;
        picker.GifFileName = gif.string();
        picker.LoadGifImageClick();
        picker.show();
        const QPixmap shown = picker.grab();  // paints the frames in view
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_PickerOpens100Frames)->Unit(benchmark::kMillisecond);

void BM_LoadImageGif1000FramesOffScreen(benchmark::State& state) {
    Scratch dir;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    ::setenv("TMPDIR", dir.path.c_str(), 1);  // the working folder goes there too
    const fs::path gif = dir.write("outside.gif", framesOutside(static_cast<int>(state.range(0)), 1000));
    app::TGlyphsmith window;
    int pickers = 0;
    vcl::ScopedModalDriver driver([&](vcl::TForm& f) {
        // The picker closes with OK; the wizard that follows is cancelled.
        const bool picker = dynamic_cast<gifpicker::TGifLoader*>(&f) != nullptr;
        pickers += picker;
        f.setModalResult(picker ? vcl::mrOk : vcl::mrCancel);
    });
    for (auto _ : state) {
        app::CurrentFile = gif.string();
        window.suiButton1->Tag = 1;
        window.suiButton1Click();
    }
    if (oldTmp.isEmpty()) ::unsetenv("TMPDIR");
    else ::setenv("TMPDIR", oldTmp.constData(), 1);
    state.counters["pickers"] = pickers;
    state.counters["file_MB"] = static_cast<double>(fs::file_size(gif)) / 1e6;
}
BENCHMARK(BM_LoadImageGif1000FramesOffScreen)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

// A screen recording's shape: `frames` full-HD frames, every one a whole screen of its
// own bands (so no image is small and none is left out), in a palette of 256 colours.
std::vector<uint8_t> screenRecording(int frames) {
    giffix::Gif g;
    g.width = 1920;
    g.height = 1080;
    for (uint32_t i = 0; i < 256; ++i) g.palette.push_back(0x010307u * i);
    for (int i = 0; i < frames; ++i) {
        giffix::Frame f = giffix::solidFrame(1920, 1080, 0);
        for (int y = 0; y < 1080; ++y)
            for (int x = 0; x < 1920; ++x)
                f.indices[static_cast<size_t>(y) * 1920 + x] = static_cast<uint8_t>((x / 16 + y / 9 + 3 * i) % 256);
        g.frames.push_back(std::move(f));
    }
    return giffix::encode(g);
}

// What the user does with the recording, in a process of its own: the picker opens and
// paints, the last frame is chosen and the view scrolled to it, and every frame is saved.
// Returns the frames written.
int recordingWorkload(const std::string& gif, const std::string& folder) {
    gifpicker::TGifLoader picker;
    picker.GifFileName = gif;
    picker.LoadGifImageClick();
    picker.show();
    benchmark::DoNotOptimize(picker.grab());
    const int last = picker.frameCount() - 1;
    picker.Image1MouseUp(vcl::TMouseButton::mbLeft, 0, 1, last * picker.GifPicture.height + 1);
    picker.ScrollBox1->verticalScrollBar()->setValue(picker.ScrollBox1->verticalScrollBar()->maximum());
    benchmark::DoNotOptimize(picker.grab());
    vcl::testing::answerFileDialog(folder + "/frame.bmp");
    picker.Saveallframesasbitmapfile1Click();
    int written = 0;
    while (fs::exists(folder + "/frame" + std::to_string(written) + ".bmp")) ++written;
    return written;
}

// The recording's workload run by this program in a child process (see main), timed,
// with the child's peak resident memory.
void BM_PickerFullHdRecording(benchmark::State& state) {
    Scratch dir;
    const int frames = static_cast<int>(state.range(0));
    const fs::path gif = dir.write("recording.gif", screenRecording(frames));
    double peakMb = 0;
    int written = 0;
    for (auto _ : state) {
        const fs::path out = dir.path / "out";
        fs::remove_all(out);
        fs::create_directories(out);
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execl("/proc/self/exe", "glyphsmith_gui_bench", "--recording-workload", gif.c_str(), out.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        struct rusage usage {};
        if (pid < 0 || ::wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) == 127) {
            state.SkipWithError("the workload did not run");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        peakMb = std::max(peakMb, static_cast<double>(usage.ru_maxrss) / 1024.0);
        written = WEXITSTATUS(status);
    }
    state.counters["peak_MB"] = peakMb;
    state.counters["frames_saved"] = written;
    state.counters["file_MB"] = static_cast<double>(fs::file_size(gif)) / 1e6;
}
BENCHMARK(BM_PickerFullHdRecording)->Arg(50)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// The release of the cross: the screen read (after the moment the frame needs to leave
// the screen) and the preview drawn.
void BM_Capture256(benchmark::State& state) {
    capture::TForm2 form;
    form.TrackBar1->setValue(256);
    vcl::testing::setScreenHooks({[] { return QPoint(400, 300); }, {}, {}});
    for (auto _ : state) {
        form.SpeedButton4MouseDown(vcl::TMouseButton::mbLeft, 0, 1, 1);
        form.Timer2Timer();
        form.SpeedButton4MouseUp(vcl::TMouseButton::mbLeft, 0, 1, 1);
    }
    vcl::testing::setScreenHooks({});
}
BENCHMARK(BM_Capture256)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vcl::testing::setHeadless(true);
    // The child of BM_PickerFullHdRecording: its exit status is the frames it saved.
    if (argc == 4 && std::strcmp(argv[1], "--recording-workload") == 0)
        return std::min(recordingWorkload(argv[2], argv[3]), 126);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
