// One frame of the engine loop under a typical battle load: updating components,
// waiting routines and running tweens. Reports time per frame and heap allocations
// per steady-state frame (counted by a replaced operator new).
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/core/Engine.h"

#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"

#include "CountingAllocator.h"

using namespace platform;

namespace {

class Spinner final : public Component {
public:
    float angle = 0;

protected:
    void Update() override {
        angle += 90.0f * GameTime().deltaTime();
        transform().SetLocalRotation(math::Euler(0, angle, 0));
    }
};

class Waiter final : public Component {
public:
    int wakes = 0;

protected:
    void Start() override { StartRoutine(Loop()); }

private:
    Routine Loop() {
        for (;;) {
            co_await Wait(0.5f + 0.001f * static_cast<float>(wakes % 7));
            ++wakes;
        }
    }
};

void BM_Frame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine engine(std::make_unique<ManualClock>(1.0 / 120.0), 1);
    engine.AddSystem<TweenSystem>();
    for (int i = 0; i < n; ++i) {
        auto* g = GameObject::Create("spinner");
        g->AddComponent<Spinner>();
        auto* w = GameObject::Create("waiter");
        w->AddComponent<Waiter>();
        auto* t = GameObject::Create("tweened");
        Tweens::Move(t->transform(), Vector3(10, 0, float(i)), 2.0f).SetLoops(-1, LoopType::Yoyo);
    }
    for (int i = 0; i < 240; ++i) engine.Frame();  // warm up past every first wait

    long long allocsBefore = bench::allocations.load();
    long long frames = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        engine.Frame();
        ++frames;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    long long allocs = bench::allocations.load() - allocsBefore;
    state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0.0;
    // Share of the 8.33 ms frame of a 120 Hz display.
    state.counters["budget_pct"] = frames ? 100.0 * (seconds / double(frames)) / (1.0 / 120.0) : 0.0;
    state.SetLabel("1000 each: updating components, waiting routines, running tweens");
}
BENCHMARK(BM_Frame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
