// Loading the Game scene with each level: from the scene change to the first battle
// frame (the gameplay objects awake and started), the level file's read, check and build
// and the navigation bake included. Headless, as the game runs without a window; the
// goal is 150 ms for level 6 on one core (run it under `taskset -c 0`).
// Also, apart: the read and check of a file, and the bake alone.
#include "GameBench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "app/flow/AnvilSceneManager.h"
#include "battle/GameInstaller.h"
#include "battle/Level.h"
#include "battle/LevelFile.h"
#include "content/battle/LevelNav.h"
#include "fighters/Hero.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavMesh.h"
#include "platform/render/Display.h"

using namespace platform;

namespace {

using Clock = std::chrono::steady_clock;

// A battle's objects are up when the hero of the new scene has started.
bool BattleRunning(Engine& engine) {
    GameInstaller* installer = GameInstaller::singleton;
    Hero* hero = Hero::Instance();
    return installer && installer->Level && hero && hero->gameObject().activeInHierarchy() &&
           engine.scenes().GetActiveScene().name() == "Game";
}

void BM_LoadGameScene(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    auto dir = std::filesystem::temp_directory_path() / "bricksiege-bench-level-load";
    std::filesystem::create_directories(dir);
    DataFolder::Set(dir);
    Preferences prefs(Preferences::DefaultPath());
    PlayerPrefs::Use(&prefs);
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        double seconds = 0;
        {
            Engine engine(std::make_unique<ManualClock>(1.0 / 120.0), 1);
            Display::Install(engine, true);
            bench::InstallGame(engine, level);
            engine.Frame();
            state.ResumeTiming();

            auto t0 = Clock::now();
            engine.scenes().LoadScene("Game");
            frames = 0;
            while (!BattleRunning(engine) && frames < 600) {
                engine.Frame();
                ++frames;
            }
            engine.Frame();  // the first battle frame: every gameplay object has started
            ++frames;
            seconds = std::chrono::duration<double>(Clock::now() - t0).count();

            state.PauseTiming();
            if (!BattleRunning(engine)) state.SkipWithError("the battle did not start");
            AnvilSceneManager::Reset();
            sdk::Sdk::Use(nullptr, nullptr);
        }
        ContainerManager::Reset();
        state.SetIterationTime(seconds);
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    PlayerPrefs::Use(nullptr);
    DataFolder::Reset();
}
BENCHMARK(BM_LoadGameScene)->DenseRange(1, 6)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadLevel(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto path = Assets::Root() / LevelFile::RelativePath(n);
    for (auto _ : state) {
        auto r = LevelFile::ReadFile(path, LevelFile::RelativePath(n));
        if (!r.ok()) state.SkipWithError(r.Summary().c_str());
        benchmark::DoNotOptimize(r.data);
    }
}
BENCHMARK(BM_ReadLevel)->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);

void BM_BakeNavigation(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto r = LevelFile::ReadFile(Assets::Root() / LevelFile::RelativePath(n), LevelFile::RelativePath(n));
    if (!r.ok()) {
        state.SkipWithError(r.Summary().c_str());
        return;
    }
    const auto sources = LevelNav::Sources(*r.data);
    for (auto _ : state) {
        NavMesh nav;
        bool baked = nav.Bake(sources, LevelNav::Settings());
        if (!baked) state.SkipWithError("no navigation mesh");
        state.counters["polygons"] = nav.polygonCount();
    }
}
BENCHMARK(BM_BakeNavigation)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
