// Frame time, heap allocations and draw calls per frame of the gallery with 500
// instanced bricks in a 720x1280 window. Run under Xvfb for Mesa's software renderer:
//   SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 720x1280x24' ./bench_render
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "content/gallery/GalleryScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/render/Display.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WindowDisplay.h"

#include "CountingAllocator.h"

using namespace platform;

namespace {

void BM_GalleryFrame(benchmark::State& state) {
    const int bricks = static_cast<int>(state.range(0));
    Engine engine(std::make_unique<ManualClock>(1.0 / 120.0));
    auto& display = Display::Install(engine, false);
    if (display.isHeadless()) {
        state.SkipWithError("no window (run under xvfb-run)");
        return;
    }
    // The gallery has a wall of 24 bricks; the rest stand behind the island.
    engine.scenes().Register("bench", 0,
                             [bricks](SceneBuild& b) { b.Step([bricks] { BuildGallery(bricks - 24); }); });
    engine.scenes().LoadScene("bench");
    engine.Run(30);  // build, warm caches and GPU buffers
    long long allocsBefore = bench::allocations.load();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) engine.Frame();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] =
        frames > 0 ? double(bench::allocations.load() - allocsBefore) / frames : 0;
    if (auto* window = dynamic_cast<WindowDisplay*>(&display))
        state.counters["draw_calls"] = window->lastDrawCalls();
    // Share of the 120 frames/s budget one frame takes.
    state.counters["budget_share"] = ms / frames / (1000.0 / 120.0);
    state.counters["renderers"] = static_cast<double>(FindObjectsOfType<MeshRenderer>().size());
    state.counters["screen_w"] = Screen::width();
    state.counters["screen_h"] = Screen::height();
    engine.Quit();
}

}  // namespace

BENCHMARK(BM_GalleryFrame)->Arg(24)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK_MAIN();
