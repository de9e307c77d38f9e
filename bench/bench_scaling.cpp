// How the cost of destroying or deactivating many objects in one frame grows with
// their number (it must grow linearly: twice the objects, twice the time), and how a
// physics step with its contacts grows with the bricks and with the fighters.
// Each case reports Google Benchmark's fitted complexity (BigO) over its sizes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"

using namespace platform;

namespace {

// What most battle objects carry: a per-frame step and a timed routine.
class Ticker : public Component {
public:
    int ticks = 0;

protected:
    void Start() override { StartRoutine(Pulse()); }
    void Update() override { ++ticks; }

private:
    Routine Pulse() {
        for (;;) co_await Wait(0.5f);
    }
};

// A battle object listening to a shared event (as they listen to the game's start)
// until it goes.
Event<int> sharedNews;
class Listener : public Component {
protected:
    void OnEnable() override {
        sub_ = ScopedSubscription<int>(sharedNews, [this](int v) { heard_ += v; });
    }
    void OnDisable() override { sub_.Reset(); }

private:
    ScopedSubscription<int> sub_;
    int heard_ = 0;
};

// A fresh engine per round, built while the clock is stopped.
struct World {
    World() : engine(std::make_unique<ManualClock>(1.0 / 120.0)) {}
    Engine engine;
};

enum class Layout { Roots, ChildrenOfOne };

std::vector<GameObject*> MakeTickers(int n, Layout layout) {
    std::vector<GameObject*> out;
    out.reserve(n);
    GameObject* parent = layout == Layout::ChildrenOfOne ? GameObject::Create("Parent") : nullptr;
    for (int i = 0; i < n; ++i) {
        GameObject* g = GameObject::Create("Ticker", parent ? &parent->transform() : nullptr);
        g->AddComponent<Ticker>();
        out.push_back(g);
    }
    return out;
}

enum class Action { Destroy, Deactivate };

// One round: build n objects, let them start, then (timed) end them all in one frame.
template <class Build>
void EndManyInOneFrame(benchmark::State& state, Action action, Build build) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        std::vector<GameObject*> objects = build(n);
        world->engine.Frame();  // Start, routines running, update lists filled
        world->engine.Frame();
        state.ResumeTiming();
        for (GameObject* g : objects) {
            if (action == Action::Destroy)
                Destroy(g);
            else
                g->SetActive(false);
        }
        world->engine.Frame();  // destruction happens at the end of the frame
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_DestroyRoots(benchmark::State& state) {
    EndManyInOneFrame(state, Action::Destroy, [](int n) { return MakeTickers(n, Layout::Roots); });
}
void BM_DeactivateRoots(benchmark::State& state) {
    EndManyInOneFrame(state, Action::Deactivate, [](int n) { return MakeTickers(n, Layout::Roots); });
}
void BM_DestroyChildrenOfOneParent(benchmark::State& state) {
    EndManyInOneFrame(state, Action::Destroy, [](int n) { return MakeTickers(n, Layout::ChildrenOfOne); });
}
void BM_DeactivateChildrenOfOneParent(benchmark::State& state) {
    EndManyInOneFrame(state, Action::Deactivate, [](int n) { return MakeTickers(n, Layout::ChildrenOfOne); });
}

void BM_DestroyListeners(benchmark::State& state) {
    EndManyInOneFrame(state, Action::Destroy, [](int n) {
        std::vector<GameObject*> out;
        for (int i = 0; i < n; ++i) {
            GameObject* g = GameObject::Create("Listener");
            g->AddComponent<Listener>();
            out.push_back(g);
        }
        return out;
    });
}

// Drawn objects: the renderer keeps the enabled ones in a list of its own.
void BM_DeactivateRenderers(benchmark::State& state) {
    EndManyInOneFrame(state, Action::Deactivate, [](int n) {
        std::vector<GameObject*> out;
        for (int i = 0; i < n; ++i) {
            GameObject* g = GameObject::Create("Drawn");
            g->AddComponent<MeshRenderer>();
            out.push_back(g);
        }
        return out;
    });
}

// Destroyed in the frame they were made, before they ever started.
void BM_DestroyBeforeStart(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        state.ResumeTiming();
        std::vector<GameObject*> objects = MakeTickers(n, Layout::Roots);
        for (GameObject* g : objects) Destroy(g);
        world->engine.Frame();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
}

// ---------------------------------------------------------------- physics

void Ground() {
    GameObject* ground = GameObject::Create("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
}

GameObject* Brick(const Vector3& pos, bool kinematic) {
    GameObject* g = GameObject::Create("Brick");
    g->transform().SetPosition(pos);
    g->AddComponent<BoxCollider>()->SetSize({0.6f, 0.3f, 0.3f});
    g->AddComponent<Rigidbody>()->SetKinematic(kinematic);
    return g;
}

// Piles of 30 on a grid with a fixed density, so twice the bricks cover twice the
// ground: each brick has as many neighbours however many there are. Every third brick
// is dynamic (scattered bricks settling), the rest lie kinematic in their piles.
std::vector<GameObject*> MakePiles(int n) {
    Ground();
    std::vector<GameObject*> out;
    out.reserve(n);
    const int piles = (n + 29) / 30;
    int side = 1;
    while (side * side < piles) ++side;
    for (int i = 0; i < n; ++i) {
        const int pile = i / 30, k = i % 30;
        const Vector3 base{6.0f * static_cast<float>(pile % side), 0, 6.0f * static_cast<float>(pile / side)};
        const Vector3 at =
            base + Vector3{0.7f * static_cast<float>(k % 5), 0.15f + 0.31f * static_cast<float>(k / 5),
                           0.35f * static_cast<float>(k % 2)};
        out.push_back(Brick(at, i % 3 != 0));
    }
    return out;
}

void SettlePhysics(Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i) engine.Frame();
}

void EndBricks(benchmark::State& state, Action action) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        PhysicsWorld::Get();
        std::vector<GameObject*> bricks = MakePiles(n);
        SettlePhysics(world->engine, 12);  // contact pairs in place
        state.ResumeTiming();
        for (GameObject* g : bricks) {
            if (action == Action::Destroy)
                Destroy(g);
            else
                g->SetActive(false);
        }
        world->engine.Frame();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_DestroyBricks(benchmark::State& state) {
    EndBricks(state, Action::Destroy);
}
void BM_DeactivateBricks(benchmark::State& state) {
    EndBricks(state, Action::Deactivate);
}

// One fixed step with its contacts, bricks lying in piles: at rest (asleep, as most
// of a battle's bricks are), and all woken every step (in motion and in contact).
void StepBricks(benchmark::State& state, bool awake) {
    const int n = static_cast<int>(state.range(0));
    World world;
    PhysicsWorld& physics = PhysicsWorld::Get();
    std::vector<Rigidbody*> moving;
    for (GameObject* g : MakePiles(n))
        if (auto* rb = g->GetComponent<Rigidbody>(); !rb->isKinematic()) moving.push_back(rb);
    SettlePhysics(world.engine, 600);
    for (auto _ : state) {
        if (awake)
            for (Rigidbody* rb : moving) rb->WakeUp();
        physics.OnPhysicsStep(0.02f);
        physics.OnContacts();
    }
    state.counters["pairs"] = physics.contactPairCount();
    state.SetComplexityN(n);
}

void BM_PhysicsStepBricksResting(benchmark::State& state) {
    StepBricks(state, false);
}
void BM_PhysicsStepBricksAwake(benchmark::State& state) {
    StepBricks(state, true);
}

// Fighters (a character controller and a collect trigger each) walking among 300
// bricks in piles, six to a row.
void BM_PhysicsStepFighters(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    PhysicsWorld& physics = PhysicsWorld::Get();
    MakePiles(300);
    std::vector<CharacterController*> fighters;
    for (int i = 0; i < n; ++i) {
        GameObject* f = GameObject::Create("Fighter");
        f->transform().SetPosition(
            {3.0f * static_cast<float>(i % 6), 0.9f, 6.0f * static_cast<float>(i / 6)});
        auto* cc = f->AddComponent<CharacterController>();
        auto* trigger = f->AddComponent<SphereCollider>();
        trigger->SetTrigger(true);
        trigger->SetRadius(1.2f);
        fighters.push_back(cc);
    }
    SettlePhysics(world.engine, 30);
    int frame = 0;
    for (auto _ : state) {
        const float dx = (frame++ / 50) % 2 ? -0.05f : 0.05f;
        for (auto* cc : fighters) cc->Move({dx, -0.01f, 0.02f});
        physics.OnPhysicsStep(0.02f);
        physics.OnContacts();
    }
    state.counters["pairs"] = physics.contactPairCount();
    state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(BM_DestroyRoots)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_DeactivateRoots)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_DestroyChildrenOfOneParent)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_DeactivateChildrenOfOneParent)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_DestroyListeners)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_DeactivateRenderers)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_DestroyBeforeStart)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_DestroyBricks)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_DeactivateBricks)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_PhysicsStepBricksResting)
    ->Arg(300)
    ->Arg(600)
    ->Arg(1200)
    ->Arg(2400)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_PhysicsStepBricksAwake)
    ->Arg(300)
    ->Arg(600)
    ->Arg(1200)
    ->Arg(2400)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_PhysicsStepFighters)
    ->Arg(6)
    ->Arg(12)
    ->Arg(24)
    ->Arg(48)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

int main(int argc, char** argv) {
    log::SetLevel(LogLevel::Warn);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
