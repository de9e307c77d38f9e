// Cost of the mixer callback and of a frame of animators, the two per-frame loops
// of the sound and animation modules.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"

using namespace platform;

// Times direct calls to Render with 8, 32 or 64 playing sources, so engine frames and the other
// systems stay out of the measurement.
static void BM_MixBlock(benchmark::State& state) {
    Engine engine(std::make_unique<ManualClock>());
    AudioSettings s;
    s.headless = true;
    auto& audio = engine.AddSystem<AudioSystem>(s);
    // 44100 * 4 samples at 44100 Hz in one channel make a four-second tone.
    auto clip = std::make_shared<AudioClip>("tone", 44100, 1, std::vector<float>(44100 * 4, 0.1f));
    for (int i = 0; i < state.range(0); ++i) {
        auto* src = GameObject::Create("s")->AddComponent<AudioSource>();
        src->clip = clip;
        // Without looping, the clip would run out during a long measurement and later iterations
        // would mix fewer sources.
        src->loop = true;
        src->pitch = 0.9f + 0.01f * i;  // resampled, as most game sounds are
        src->Play();
    }
    // Two floats for each of the 1024 frames that Render is asked for.
    std::vector<float> out(1024 * 2);
    for (auto _ : state) {
        audio.Render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    // An item is one frame of one source: 8 sources give 8192 items per iteration, which keeps the
    // rates comparable across source counts.
    state.SetItemsProcessed(state.iterations() * 1024 * state.range(0));
}
BENCHMARK(BM_MixBlock)->Arg(8)->Arg(32)->Arg(64);

static void BM_AnimatorFrame(benchmark::State& state) {
    Engine engine(std::make_unique<ManualClock>());
    std::string error;
    auto c = AnimatorController::Load(std::filesystem::path(BS_SOURCE_DIR) / "assets/animators/Fighter.json",
                                      error);
    if (!c) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<Animator*> anims;
    for (int i = 0; i < state.range(0); ++i) {
        auto* a = GameObject::Create("f")->AddComponent<Animator>();
        a->SetController(c);
        // Even animators get 0 and odd ones 6, so the crowd doesn't share a single blend value.
        a->SetFloat("Blend", i % 2 ? 6.0f : 0.0f);
        anims.push_back(a);
    }
    auto& sys = AnimatorSystem::Get();
    // Stepping the system directly leaves the rest of the engine's frame out of the timing.
    for (auto _ : state) sys.OnAnimate(1.0f / 120);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorFrame)->Arg(6)->Arg(100);

BENCHMARK_MAIN();
