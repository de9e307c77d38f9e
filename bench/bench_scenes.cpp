// Whole scenes headless, as the game runs them: time per frame and heap
// allocations per steady-state frame (counted by a replaced operator new).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "app/flow/AnvilSceneManager.h"
#include "app/flow/ContainerManager.h"
#include "content/app/AppScenes.h"
#include "content/gallery/GalleryScene.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/render/Display.h"
#include "platform/sdk/LocalSdk.h"
#include "platform/sdk/Sdk.h"
#include "platform/storage/Assets.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Preferences.h"

#include "CountingAllocator.h"

using namespace platform;

namespace {

// Runs one named scene in a headless engine and reports what a settled frame costs; the two
// benchmarks below differ only in the scene name they pass. Systems and scenes are registered
// before LoadScene, then 600 frames run untimed before the measured loop. The global sdk and
// PlayerPrefs pointers refer to objects local to this call, so each is cleared before its object
// is destroyed.
void RunScene(benchmark::State& state, const char* scene) {
    auto dir = std::filesystem::temp_directory_path() / "bricksiege-bench-scenes";
    std::filesystem::create_directories(dir);
    DataFolder::Set(dir);
    Preferences prefs(Preferences::DefaultPath());
    PlayerPrefs::Use(&prefs);
    {
        // The inner block destroys the engine while prefs is still alive and still in use by
        // PlayerPrefs, so teardown code can still reach the preferences.
        Engine engine(std::make_unique<ManualClock>(1.0 / 120.0), 1);
        Display::Install(engine, true);
        AppScenes::InstallSystems(engine);
        AudioSettings audio;
        audio.headless = true;
        engine.AddSystem<AudioSystem>(audio).sounds().LoadRecipes(Assets::Root() / "sounds");
        auto& sdk = engine.AddSystem<sdk::LocalSdk>(sdk::LocalSdkSettings{});
        sdk::Sdk::Use(&sdk, &sdk);
        AppScenes::Register(engine.scenes());
        RegisterGalleryScene(engine.scenes());
        engine.scenes().LoadScene(scene);
        for (int i = 0; i < 600; ++i) engine.Frame();  // past loads, covers and first waits

        // Read after the warm-up, so allocations made while loading stay out of the per-frame
        // figure.
        long long before = bench::allocations.load();
        auto t0 = std::chrono::steady_clock::now();
        for (auto _ : state) engine.Frame();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        double frames = static_cast<double>(state.iterations());
        state.counters["allocs_per_frame"] =
            frames > 0 ? double(bench::allocations.load() - before) / frames : 0.0;
        // Mean frame time as a share of a 1/120 s frame: 1200 frames in 2.5 s are 2.083 ms each,
        // which gives 25. Zero iterations give 0 instead of a division by zero.
        state.counters["budget_pct"] = frames > 0 ? 100.0 * (seconds / frames) / (1.0 / 120.0) : 0.0;
        state.counters["objects"] = static_cast<double>(engine.objectCount());
        AnvilSceneManager::Reset();
        // The sdk belongs to the engine, which ends with this block.
        sdk::Sdk::Use(nullptr, nullptr);
    }
    ContainerManager::Reset();
    PlayerPrefs::Use(nullptr);
}

void BM_MetaScene(benchmark::State& state) {
    RunScene(state, "Meta");
}
void BM_GalleryScene(benchmark::State& state) {
    RunScene(state, "gallery");
}
BENCHMARK(BM_MetaScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GalleryScene)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
