// Drawing SVG pictures through the drawing program: the app icon of bench/fixtures at
// the eight Windows sizes and at the .icns sizes, and hostile pictures (entities
// that expand a billion times, a 100000 x 100000 canvas, groups nested 100000 deep,
// a blurred filter over a huge region, a filter that makes librsvg panic). The
// hostile ones should be refused or drawn in 2 s at most and 300 MB. Times are wall
// times; peak_MB is the largest resident size of the drawing program.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>


#include <benchmark/benchmark.h>

#include "core/pictures/svg.h"
#include "support/child_memory.h"

namespace {

using Bytes = std::vector<uint8_t>;

using testsupport::childPeakMegabytes;

std::string svg(const std::string& body, const std::string& size = "width=\"64\" height=\"64\"") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + size + ">" + body + "</svg>";
}

Bytes bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

Bytes laughs() {
    std::string doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY a \"" + std::string(64, 'a') + "\">\n";
    char prev = 'a';
    for (char e = 'b'; e <= 'j'; ++e, ++prev) {
        doc += "<!ENTITY " + std::string(1, e) + " \"";
        for (int i = 0; i < 20; ++i) doc += "&" + std::string(1, prev) + ";";
        doc += "\">\n";
    }
    return bytesOf(doc + "]>\n" + svg("<text y=\"20\">&j;</text>"));
}

Bytes deepNesting() {
    std::string body;
    for (int i = 0; i < 100000; ++i) body += "<g>";
    body += "<rect width=\"10\" height=\"10\"/>";
    for (int i = 0; i < 100000; ++i) body += "</g>";
    return bytesOf(svg(body));
}

Bytes hostile(int which) {
    switch (which) {
        case 0: return laughs();
        case 1: return bytesOf(svg("<rect width=\"100000\" height=\"100000\" fill=\"red\"/>", "width=\"100000\" height=\"100000\""));
        case 2: return deepNesting();
        case 3:
            return bytesOf(svg("<filter id=\"f\" filterUnits=\"userSpaceOnUse\" x=\"-50000\" y=\"-50000\" width=\"100000\" "
                               "height=\"100000\"><feGaussianBlur stdDeviation=\"5000\"/><feMorphology radius=\"3000\"/>"
                               "</filter><rect width=\"64\" height=\"64\" fill=\"red\" filter=\"url(#f)\"/>"));
        default:
            return bytesOf(svg("<filter id=\"f\" x=\"0\" y=\"0\" width=\"0\" height=\"0\" filterUnits=\"userSpaceOnUse\">"
                               "<feFlood x=\"0\" y=\"0\" width=\"0\" height=\"0\" result=\"a\"/><feTile in=\"a\"/></filter>"
                               "<rect width=\"8\" height=\"8\" filter=\"url(#f)\"/>"));
    }
}
const char* const kHostileNames[] = {"entities", "canvas 100000", "nesting 100000", "huge filter region", "panic"};

// Each hostile picture as Load Image draws it (at its own size, fitted into 1024)
// and as an icon's sizes are drawn (16 to 256).
void BM_SvgHostile(benchmark::State& state) {
    const Bytes data = hostile(static_cast<int>(state.range(0)));
    const bool asIcon = state.range(1) != 0;
    const auto draw = [&] {
        if (asIcon) return gs::drawSvg(data, {}, {{16, 16}, {32, 32}, {48, 48}, {256, 256}}).ok();
        return gs::renderSvg(data, {}).ok();
    };
    bool drawn = false;
    for (auto _ : state) drawn = draw();
    state.SetLabel(std::string(kHostileNames[state.range(0)]) + (asIcon ? ", icon sizes" : ", own size") +
                   (drawn ? ": drawn" : ": refused"));
    state.counters["peak_MB"] = childPeakMegabytes([&] { benchmark::DoNotOptimize(draw()); });
}
BENCHMARK(BM_SvgHostile)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

Bytes appIcon() {
    std::ifstream in(std::filesystem::path(GLYPHSMITH_BENCH_DIR) / "fixtures/app-icon.svg", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_SvgAppIconWindowsSizes(benchmark::State& state) {
    const Bytes data = appIcon();
    for (auto _ : state) {
        const auto d = gs::drawSvg(data, {}, {{16, 16}, {20, 20}, {24, 24}, {32, 32}, {40, 40}, {48, 48}, {64, 64}, {256, 256}});
        if (!d) state.SkipWithError("not drawn");
    }
    state.counters["peak_MB"] = childPeakMegabytes([&] { benchmark::DoNotOptimize(gs::drawSvg(data, {}, {{256, 256}})); });
}
BENCHMARK(BM_SvgAppIconWindowsSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SvgAppIconIcnsSizes(benchmark::State& state) {
    const Bytes data = appIcon();
    for (auto _ : state) {
        const auto d = gs::drawSvg(data, {}, {{16, 16}, {32, 32}, {64, 64}, {128, 128}, {256, 256}, {512, 512}, {1024, 1024}});
        if (!d) state.SkipWithError("not drawn");
    }
}
BENCHMARK(BM_SvgAppIconIcnsSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
