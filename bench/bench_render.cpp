// Frame time, heap allocations and draw calls per frame of the gallery with 500
// instanced bricks in a 720x1280 window. Run under Xvfb for Mesa's software renderer:
//   SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 720x1280x24' ./bench_render
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "content/gallery/GalleryScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/render/Batches.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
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

// The renderer's gathering of one camera's batches, no GL: `renderers` renderers of 8
// meshes and 6 materials, a third of them see-through, a tenth moving every frame;
// kept across frames (1) or rebuilt every frame as before (0). Headless.
void BM_GatherBatches(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    render::CameraBatches::keepAcrossFrames = state.range(1) != 0;
    Engine engine(std::make_unique<ManualClock>(1.0 / 120.0));
    Display::Install(engine, true);
    Screen::SetSize(720, 1280);
    auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    cam->transform().SetPosition({0, 12, -20});
    cam->transform().SetEulerAngles({30, 0, 0});
    std::vector<std::shared_ptr<Mesh>> meshes;
    for (int i = 0; i < 8; ++i) meshes.push_back(Mesh::Box({1, 0.5f + 0.1f * static_cast<float>(i), 1}));
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 6; ++i) {
        materials.push_back(std::make_shared<Material>("m" + std::to_string(i)));
        materials.back()->SetColor({0.1f * static_cast<float>(i), 0.5f, 0.5f, i < 4 ? 1.0f : 0.5f});
    }
    std::vector<Transform*> moving;
    for (int i = 0; i < count; ++i) {
        auto* g = GameObject::Create("R");
        g->transform().SetPosition({static_cast<float>(i % 40) - 20, 0, static_cast<float>(i / 40)});
        g->AddComponent<MeshRenderer>(meshes[static_cast<size_t>(i * 7 % 8)],
                                      materials[static_cast<size_t>(i * 5 % 6)]);
        if (i % 10 == 0) moving.push_back(&g->transform());
    }
    engine.Frame();
    std::vector<render::DrawInstance> instances;
    render::CameraBatches batches;
    const Matrix4 viewProj = cam->projectionMatrix() * cam->worldToCameraMatrix();
    const Vector3 camPos = cam->transform().position();
    float t = 0;
    for (auto _ : state) {
        t += 0.01f;
        for (Transform* m : moving) m->Translate({0, 0, std::sin(t) * 0.05f});
        instances.clear();
        batches.Gather(*cam, viewProj, camPos, instances);
        benchmark::DoNotOptimize(instances.data());
    }
    state.counters["instances"] = static_cast<double>(instances.size());
    state.counters["runs"] = static_cast<double>(batches.opaque().size() + batches.blended().size());
    render::CameraBatches::keepAcrossFrames = true;
    engine.Quit();
}

}  // namespace

BENCHMARK(BM_GatherBatches)->ArgNames({"renderers", "kept"})->ArgsProduct({{300, 2000}, {0, 1}});
BENCHMARK(BM_GalleryFrame)->Arg(24)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK_MAIN();
