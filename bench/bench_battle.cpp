// A whole battle headless, as the game plays it: the Game scene with its level (the
// hero driven by the battle bot, five rivals, every castle, ballista, archer and
// power-up spawner), fixed 1/120 s frames, seeded. Per frame of the battle it measures
// the simulation time (median, p99, max, and the median as a share of the 8.33 ms
// frame) and the heap allocations of every thread (operator new and the C allocator
// the libraries use) once the battle is in its steady state. Also the whole battle's
// wall time against the game time it covered (the speed over real time).
//
// Run on one core, as the goals are stated: taskset -c 3 bench_battle
// Arguments: level, seed, battle seconds (0: the level's own).
// BENCH_BATTLE_TRACE=N prints the call stacks of the first N steady-state allocations.
// BENCH_BATTLE_STATS=1 prints the physics world's counts every 10 s of the battle.
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/flow/AnvilSceneManager.h"
#include "battle/GameTimer.h"
#include "fighters/AutoplayBot.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Batches.h"
#include "platform/render/Display.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/WindowDisplay.h"
#include "platform/storage/BackgroundWriter.h"

#define BENCH_COUNT_MALLOC
#include "CountingAllocator.h"
#include "GameBench.h"

using namespace platform;

namespace {

using Clock = std::chrono::steady_clock;

// Frames after the battle's start that still fill pools and caches for the first time.
constexpr int kWarmupFrames = 240;

std::atomic<int> traceLeft{0};
thread_local bool tracing = false;

void TraceAllocation(std::size_t n) {
    if (tracing || traceLeft.fetch_sub(1) <= 0) return;
    tracing = true;
    void* frames[24];
    const int depth = backtrace(frames, 24);
    char head[64];
    const int len = std::snprintf(head, sizeof head, "--- allocation of %zu bytes\n", n);
    if (write(STDERR_FILENO, head, static_cast<size_t>(len)) < 0) {
    }
    backtrace_symbols_fd(frames, depth, STDERR_FILENO);
    tracing = false;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t at = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[at];
}

struct BattleRun {
    std::vector<double> frameMs;      // steady frames of the battle
    long long steadyAllocations = 0;  // over those frames
    int framesWithAllocations = 0;
    int warmupAllocations = 0;
    int battleFrames = 0;
    double wallSeconds = 0;  // from the battle's first frame to its outcome
    double gameSeconds = 0;
    AutoplayBot::Outcome outcome = AutoplayBot::Outcome::None;
    bool started = false;
};

// The run's engine with the shell's systems, the player's record at `level`, and the
// battle bot; Start loads the Game scene and steps to the battle's first steered frame.
class Harness {
public:
    Harness(int level, uint64_t seed, int battleSeconds, bool windowed)
        : engine_(std::make_unique<ManualClock>(1.0 / 120.0), seed) {
        GameTimer::BattleSecondsOverride = static_cast<float>(battleSeconds);
        engine_.time().SetTargetFrameRate(120);
        display_ = &Display::Install(engine_, !windowed);
        bench::InstallGame(engine_, level);
        AutoplayBot::Settings botSettings;
        botSettings.seed = seed;
        bot_ = &engine_.AddSystem<AutoplayBot>(botSettings);
        engine_.Frame();
    }
    ~Harness() {
        BackgroundWriter::Get().Flush();
        AnvilSceneManager::Reset();
        sdk::Sdk::Use(nullptr, nullptr);
    }
    bool Start() {
        engine_.scenes().LoadScene("Game");
        for (int i = 0; i < 120 * 60 && !bot_->inBattle(); ++i) engine_.Frame();
        return bot_->inBattle();
    }
    bool windowShown() const { return !display_->isHeadless(); }
    Engine& engine() { return engine_; }
    AutoplayBot& bot() { return *bot_; }

private:
    Engine engine_;
    Display* display_ = nullptr;
    AutoplayBot* bot_ = nullptr;
};

BattleRun PlayBattle(int level, uint64_t seed, int battleSeconds) {
    BattleRun run;
    {
        Harness h(level, seed, battleSeconds, false);
        Engine& engine = h.engine();
        AutoplayBot& bot = h.bot();
        run.started = h.Start();
        if (run.started) {
            const double gameStart = engine.time().time();
            const char* trace = std::getenv("BENCH_BATTLE_TRACE");
            const int traceWanted = trace ? std::atoi(trace) : 0;
            const bool stats = std::getenv("BENCH_BATTLE_STATS") != nullptr;
            run.frameMs.reserve(120 * 900);
            const auto battleStart = Clock::now();
            const int cap = 120 * (battleSeconds > 0 ? battleSeconds + 120 : 900);
            for (int frame = 0; frame < cap && bot.battlesFinished() == 0; ++frame) {
                const bool steady = frame >= kWarmupFrames;
                if (steady && frame == kWarmupFrames && traceWanted > 0) {
                    traceLeft = traceWanted;
                    bench::onAllocate = &TraceAllocation;
                }
                const long long before = bench::HeapAllocations();
                const auto t0 = Clock::now();
                engine.Frame();
                const auto t1 = Clock::now();
                const long long allocated = bench::HeapAllocations() - before;
                ++run.battleFrames;
                if (stats && frame % 1200 == 0) {
                    auto& physics = *engine.GetSystem<PhysicsWorld>();
                    std::fprintf(stderr, "t=%5.0f s bodies %d awake %d colliders %d pairs %d\n",
                                 engine.time().time() - gameStart, physics.bodyCount(), physics.awakeBodyCount(),
                                 physics.colliderCount(), physics.contactPairCount());
                }
                if (steady) {
                    run.frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                    run.steadyAllocations += allocated;
                    run.framesWithAllocations += allocated > 0;
                } else {
                    run.warmupAllocations += static_cast<int>(allocated);
                }
            }
            bench::onAllocate = nullptr;
            run.wallSeconds = std::chrono::duration<double>(Clock::now() - battleStart).count();
            run.gameSeconds = engine.time().time() - gameStart;
            if (!bot.outcomes().empty()) run.outcome = bot.outcomes().front();
        }
    }
    ContainerManager::Reset();
    GameTimer::BattleSecondsOverride = 0;
    return run;
}

void BM_Battle(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const auto seed = static_cast<uint64_t>(state.range(1));
    const int seconds = static_cast<int>(state.range(2));
    bench::DataSandbox sandbox("bricksiege-bench-battle");
    BattleRun run;
    for (auto _ : state) {
        run = PlayBattle(level, seed, seconds);
        state.SetIterationTime(run.wallSeconds);
        if (!run.started) state.SkipWithError("the battle did not start");
    }
    constexpr double kFrameMs = 1000.0 / 120.0;
    const double median = Percentile(run.frameMs, 0.5);
    const auto steadyFrames = static_cast<double>(std::max<size_t>(1, run.frameMs.size()));
    state.counters["frames"] = run.battleFrames;
    state.counters["game_s"] = run.gameSeconds;
    state.counters["wall_s"] = run.wallSeconds;
    state.counters["x_realtime"] = run.wallSeconds > 0 ? run.gameSeconds / run.wallSeconds : 0;
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = Percentile(run.frameMs, 0.99);
    state.counters["max_ms"] = run.frameMs.empty() ? 0 : *std::max_element(run.frameMs.begin(), run.frameMs.end());
    state.counters["median_pct_frame"] = 100.0 * median / kFrameMs;
    state.counters["allocs_per_frame"] = static_cast<double>(run.steadyAllocations) / steadyFrames;
    state.counters["frames_allocating"] = run.framesWithAllocations;
    state.counters["warmup_allocs"] = run.warmupAllocations;
    state.SetLabel(AutoplayBot::OutcomeName(run.outcome));
}
// Level 6 as the goals state it: a 120 s battle, and the level's own length.
BENCHMARK(BM_Battle)
    ->Args({6, 1, 120})
    ->Args({6, 2, 120})
    ->Args({6, 4, 120})
    ->Args({6, 5, 120})
    ->Args({6, 3, 0})
    ->ArgNames({"level", "seed", "seconds"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The whole frame in a 720x1280 window in the middle of a level-6 battle: simulation,
// the 3D view, the interface and the swap. Under Xvfb it runs on Mesa's software renderer:
//   LP_NUM_THREADS=4 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 720x1280x24'
//     bench_battle --benchmark_filter=Windowed   (one command line)
// The allocations count every thread, the driver's rasteriser threads included.
void BM_WindowedBattleFrame(benchmark::State& state) {
    RenderSettings::dynamicResolution = state.range(0) != 0;
    // BENCH_REBUILD_BATCHES=1: every camera's batches rebuilt each frame, for a before/after in one binary.
    render::CameraBatches::keepAcrossFrames = std::getenv("BENCH_REBUILD_BATCHES") == nullptr;
    bench::DataSandbox sandbox("bricksiege-bench-battle");
    std::vector<double> frameMs, sceneMs, collectMs, drawCallsSeen, trianglesSeen;
    long long allocations = 0, newCalls = 0, batchRebuilds = 0;
    int drawCalls = 0;
    float sceneScale = 1;
    {
        Harness h(6, 1, 120, true);
        if (!h.windowShown()) {
            state.SkipWithError("no window (run under xvfb-run)");
            return;
        }
        if (!h.Start()) {
            state.SkipWithError("the battle did not start");
            return;
        }
        Engine& engine = h.engine();
        for (int i = 0; i < 120 * 15; ++i) engine.Frame();  // into the battle's middle
        frameMs.reserve(static_cast<size_t>(state.max_iterations));
        sceneMs.reserve(static_cast<size_t>(state.max_iterations));
        collectMs.reserve(static_cast<size_t>(state.max_iterations));
        drawCallsSeen.reserve(static_cast<size_t>(state.max_iterations));
        trianglesSeen.reserve(static_cast<size_t>(state.max_iterations));
        auto* shown = dynamic_cast<WindowDisplay*>(Display::current());
        const long long before = bench::HeapAllocations(), newBefore = bench::allocations.load();
        if (const char* trace = std::getenv("BENCH_BATTLE_TRACE")) {
            traceLeft = std::atoi(trace);
            bench::onAllocate = &TraceAllocation;
        }
        for (auto _ : state) {
            const auto t0 = Clock::now();
            engine.Frame();
            frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            if (shown) {
                sceneMs.push_back(shown->lastSceneMs());
                collectMs.push_back(shown->lastCollectMs());
                drawCallsSeen.push_back(shown->lastDrawCalls());
                trianglesSeen.push_back(static_cast<double>(shown->lastTriangles()));
                batchRebuilds += shown->lastBatchRebuilds();
            }
        }
        bench::onAllocate = nullptr;
        allocations = bench::HeapAllocations() - before;
        newCalls = bench::allocations.load() - newBefore;
        if (auto* window = dynamic_cast<WindowDisplay*>(Display::current())) {
            drawCalls = window->lastDrawCalls();
            sceneScale = window->sceneScale();
        }
    }
    ContainerManager::Reset();
    GameTimer::BattleSecondsOverride = 0;
    const double frames = static_cast<double>(std::max<size_t>(1, frameMs.size()));
    const double median = Percentile(frameMs, 0.5);
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = Percentile(frameMs, 0.99);
    state.counters["max_ms"] = frameMs.empty() ? 0 : *std::max_element(frameMs.begin(), frameMs.end());
    state.counters["median_pct_frame"] = 100.0 * median / (1000.0 / 120.0);
    state.counters["fps_p99"] = 1000.0 / std::max(1e-3, Percentile(frameMs, 0.99));
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["new_per_frame"] = static_cast<double>(newCalls) / frames;
    state.counters["draw_calls"] = drawCalls;
    // The 3D cameras' submission on the calling thread (llvmpipe shades vertices there),
    // the renderer's own gathering of it, and draw calls over the measured frames.
    state.counters["scene_ms"] = Percentile(sceneMs, 0.5);
    state.counters["collect_ms"] = Percentile(collectMs, 0.5);
    state.counters["draw_calls_median"] = Percentile(drawCallsSeen, 0.5);
    state.counters["triangles_median"] = Percentile(trianglesSeen, 0.5);
    state.counters["batch_rebuilds_per_frame"] = static_cast<double>(batchRebuilds) / frames;
    state.counters["scene_scale"] = sceneScale;
    state.counters["screen_h"] = Screen::height();
    RenderSettings::dynamicResolution = true;
    render::CameraBatches::keepAcrossFrames = true;
}
BENCHMARK(BM_WindowedBattleFrame)
    ->ArgName("dynamic_resolution")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    log::SetLevel(LogLevel::Warn);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
