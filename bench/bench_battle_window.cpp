// The frame time of a battle in the 720x1280 window, everything drawn: the island, the
// fighters with their name plates and health bars, the castles, the off-screen markers, the
// joystick and the HUD. The bot plays level 6 (five rivals) up to the middle of the battle;
// then every frame is timed on its own (no frame cap: the clock is stepped by hand). Reports
// the median, p90, p99 and max over the timed frames and the median's share of 8.33 ms.
//
// Run under Xvfb for Mesa's software renderer:
//   SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 720x1280x24' ./bench_battle_window
// Arguments: level, seed, seconds of battle before timing, frames timed.
#include "GameBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/flow/AnvilSceneManager.h"
#include "fighters/AutoplayBot.h"
#include "platform/core/Engine.h"
#include "platform/render/Display.h"
#include "platform/storage/BackgroundWriter.h"

using namespace platform;

namespace {

using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t at = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[at];
}

struct WindowRun {
    std::vector<double> frameMs;
    bool windowed = false;
    bool started = false;
    bool stillPlaying = false;  // no outcome before the timed frames ended
};

WindowRun PlayWindowed(int level, uint64_t seed, double beforeSeconds, int timedFrames) {
    WindowRun run;
    {
        Engine engine(std::make_unique<ManualClock>(1.0 / 120.0), seed);
        engine.time().SetTargetFrameRate(120);
        Display& display = Display::Install(engine, false);
        run.windowed = !display.isHeadless();
        if (!run.windowed) return run;
        bench::InstallGame(engine, level);
        AutoplayBot::Settings botSettings;
        botSettings.seed = seed;
        auto& bot = engine.AddSystem<AutoplayBot>(botSettings);
        engine.Frame();

        engine.scenes().LoadScene("Game");
        for (int i = 0; i < 120 * 60 && !bot.inBattle(); ++i) engine.Frame();
        run.started = bot.inBattle();
        if (run.started) {
            const double until = engine.time().time() + beforeSeconds;
            while (engine.time().time() < until && bot.battlesFinished() == 0) engine.Frame();
            run.frameMs.reserve(static_cast<size_t>(timedFrames));
            for (int i = 0; i < timedFrames && bot.battlesFinished() == 0; ++i) {
                const auto t0 = Clock::now();
                engine.Frame();
                run.frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
            run.stillPlaying = bot.battlesFinished() == 0;
        }
        BackgroundWriter::Get().Flush();
        AnvilSceneManager::Reset();
        sdk::Sdk::Use(nullptr, nullptr);
    }
    ContainerManager::Reset();
    return run;
}

void BM_BattleWindowFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const auto seed = static_cast<uint64_t>(state.range(1));
    const auto before = static_cast<double>(state.range(2));
    const int frames = static_cast<int>(state.range(3));
    auto dir = std::filesystem::temp_directory_path() / "bricksiege-bench-window";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    DataFolder::Set(dir);
    Preferences prefs(Preferences::DefaultPath());
    PlayerPrefs::Use(&prefs);
    WindowRun run;
    for (auto _ : state) {
        run = PlayWindowed(level, seed, before, frames);
        double total = 0;
        for (double ms : run.frameMs) total += ms;
        state.SetIterationTime(total / 1000.0);
        if (!run.windowed) state.SkipWithError("no window (run under xvfb-run)");
        else if (!run.started) state.SkipWithError("the battle did not start");
    }
    const double median = Percentile(run.frameMs, 0.5);
    state.counters["timed_frames"] = static_cast<double>(run.frameMs.size());
    state.counters["median_ms"] = median;
    state.counters["p90_ms"] = Percentile(run.frameMs, 0.9);
    state.counters["p99_ms"] = Percentile(run.frameMs, 0.99);
    state.counters["max_ms"] = run.frameMs.empty() ? 0 : *std::max_element(run.frameMs.begin(), run.frameMs.end());
    state.counters["median_pct_frame"] = 100.0 * median / (1000.0 / 120.0);
    state.SetLabel(run.stillPlaying ? "mid-battle" : "battle ended while timing");
    PlayerPrefs::Use(nullptr);
    DataFolder::Reset();
    std::filesystem::remove_all(dir);
}
// Level 6, 60 s into the battle, 600 frames timed.
BENCHMARK(BM_BattleWindowFrame)
    ->Args({6, 3, 60, 600})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
