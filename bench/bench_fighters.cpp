// The fighters' share of a frame on level 6: the real Game scene headless (hero driven by
// the battle bot, five rivals on their navigation agents, every castle, archer and
// spawner), fixed 1/120 s frames, seeded. After a warm-up every fighter is topped up to a
// stack of 30 bricks; then two stretches of the same length are timed:
//   with fighters     - the battle as it runs;
//   fighters frozen   - the hero and the rivals switched off (their updates, routines,
//                       agents, contacts and carried bricks), everything else running.
// The difference of the median frame times is the fighters' cost, reported as a share of
// the 8.33 ms frame. Heap allocations (operator new and the C allocator) are counted per
// frame over the first stretch.
//
// Run on one core: taskset -c 3 bench_fighters
// BENCH_FIGHTERS_TRACE=N prints the call stacks of the first N measured allocations.
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/flow/AnvilSceneManager.h"
#include "battle/Block.h"
#include "battle/GameTimer.h"
#include "battle/Level.h"
#include "fighters/AutoplayBot.h"
#include "fighters/Enemy.h"
#include "fighters/Hero.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Display.h"
#include "platform/storage/BackgroundWriter.h"

#define BENCH_COUNT_MALLOC
#include "CountingAllocator.h"
#include "GameBench.h"

using namespace platform;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWarmupFrames = 240;
constexpr int kStretchFrames = 120 * 10;
constexpr size_t kStack = 30;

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

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Result {
    bool started = false;
    int fighters = 0;
    double withMs = 0, frozenMs = 0;
    double allocsPerFrame = 0;
    int framesAllocating = 0;
};

// Every living fighter carries kStack bricks, taken from the level's pool.
void TopUp(Level& level) {
    std::vector<Actor*> fighters;
    if (Hero* h = Hero::Instance()) fighters.push_back(h);
    for (const Ref<Enemy>& e : level.Enemies)
        if (e && e->isAlive) fighters.push_back(e.get());
    for (Actor* a : fighters)
        while (a->BackStack.size() < kStack) {
            Block* b = level.TakeFromPool();
            if (!b) return;
            b->transform().SetParent(nullptr);
            b->transform().SetPosition(a->transform().position());
            b->gameObject().SetActive(true);
            b->state = BlockState::Lying;
            a->Collect(*b->collider, *b);
        }
}

Result Measure(uint64_t seed) {
    Result r;
    GameTimer::BattleSecondsOverride = 600;
    {
        Engine engine(std::make_unique<ManualClock>(1.0 / 120.0), seed);
        engine.time().SetTargetFrameRate(120);
        Display::Install(engine, true);
        bench::InstallGame(engine, 6);
        AutoplayBot::Settings botSettings;
        botSettings.seed = seed;
        auto& bot = engine.AddSystem<AutoplayBot>(botSettings);
        engine.Frame();
        engine.scenes().LoadScene("Game");
        for (int i = 0; i < 120 * 60 && !bot.inBattle(); ++i) engine.Frame();
        r.started = bot.inBattle();
        Level* level = Level::Instance();
        if (r.started && level) {
            for (int i = 0; i < kWarmupFrames; ++i) engine.Frame();
            TopUp(*level);
            for (int i = 0; i < 60; ++i) engine.Frame();  // the top-up's jumps settle

            std::vector<double> with, frozen;
            with.reserve(kStretchFrames);
            frozen.reserve(kStretchFrames);
            long long allocations = 0;
            if (const char* t = std::getenv("BENCH_FIGHTERS_TRACE")) {
                traceLeft = std::atoi(t);
                bench::onAllocate = &TraceAllocation;
            }
            for (int i = 0; i < kStretchFrames && bot.battlesFinished() == 0; ++i) {
                const long long before = bench::HeapAllocations();
                const auto t0 = Clock::now();
                engine.Frame();
                with.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                const long long n = bench::HeapAllocations() - before;
                allocations += n;
                r.framesAllocating += n > 0;
            }
            bench::onAllocate = nullptr;
            r.allocsPerFrame = with.empty() ? 0 : static_cast<double>(allocations) / static_cast<double>(with.size());

            std::vector<GameObject*> off;
            if (Hero* h = Hero::Instance()) off.push_back(&h->gameObject());
            for (const Ref<Enemy>& e : level->Enemies)
                if (e) off.push_back(&e->gameObject());
            r.fighters = static_cast<int>(off.size());
            for (GameObject* g : off) g->SetActive(false);
            for (int i = 0; i < 60; ++i) engine.Frame();
            for (int i = 0; i < kStretchFrames && bot.battlesFinished() == 0; ++i) {
                const auto t0 = Clock::now();
                engine.Frame();
                frozen.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
            r.withMs = Median(with);
            r.frozenMs = Median(frozen);
        }
        BackgroundWriter::Get().Flush();
        AnvilSceneManager::Reset();
        sdk::Sdk::Use(nullptr, nullptr);
    }
    ContainerManager::Reset();
    GameTimer::BattleSecondsOverride = 0;
    return r;
}

void BM_FightersOnLevel6(benchmark::State& state) {
    bench::DataSandbox sandbox("bricksiege-bench-fighters");
    Result r;
    for (auto _ : state) {
        r = Measure(static_cast<uint64_t>(state.range(0)));
        if (!r.started) state.SkipWithError("the battle did not start");
    }
    constexpr double kFrameMs = 1000.0 / 120.0;
    const double fighters = std::max(0.0, r.withMs - r.frozenMs);
    state.counters["fighters"] = r.fighters;
    state.counters["frame_ms"] = r.withMs;
    state.counters["frozen_ms"] = r.frozenMs;
    state.counters["fighters_ms"] = fighters;
    state.counters["fighters_pct_frame"] = 100.0 * fighters / kFrameMs;
    state.counters["allocs_per_frame"] = r.allocsPerFrame;
    state.counters["frames_allocating"] = r.framesAllocating;
}
BENCHMARK(BM_FightersOnLevel6)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
