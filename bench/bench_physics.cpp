// Physics and navigation under a battle's load: one fixed step with 300 bricks lying
// in piles, 60 bricks thrown or dropped and 6 fighters (navigation agents with
// triggers) running through them; one crowd update with 6 and with 25 agents.
// Reports heap allocations per step and per touching contact pair.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include "CountingAllocator.h"

using namespace platform;

namespace {

// Each benchmark builds a small scene in a fresh engine, then calls the physics world or the
// navigation directly in its timed loop instead of running whole engine frames. Both are fetched
// through Get after the engine is made. Allocations are the difference of one shared counter read
// before and after the loop, which keeps the setup out of them. One physics step advances 0.02 s,
// so 50 steps make a second.
constexpr float Step = 0.02f;

// The placing code relies on this size: a first layer centred at 0.15 rests on ground whose top is
// y = 0, and layers 0.3 apart just touch.
GameObject* Brick(const Vector3& pos, bool kinematic) {
    GameObject* g = GameObject::Create("Brick");
    g->transform().SetPosition(pos);
    g->AddComponent<BoxCollider>()->SetSize({0.6f, 0.3f, 0.3f});
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetKinematic(kinematic);
    return g;
}

// Reuses the same bodies: sets them on a circle of radius 6, at heights 2 to 7, with a new
// downward velocity. The round turns the circle by one radian, so drops do not repeat their
// places. Brick 8 in round 1 gets the angle 8 * 0.7 + 1 = 6.6 and the height 2 + 8 % 6 = 4.
void DropAll(std::vector<GameObject*>& falling, int round) {
    for (size_t i = 0; i < falling.size(); ++i) {
        float a = static_cast<float>(i) * 0.7f + static_cast<float>(round);
        falling[i]->transform().SetPosition(
            {std::cos(a) * 6, 2.0f + static_cast<float>(i % 6), std::sin(a) * 6});
        falling[i]->GetComponent<Rigidbody>()->SetVelocity({0, -2, 0});
    }
}

// Share of the 8.33 ms frame of a 120 Hz display, from the measured time per iteration.
void ReportBudget(benchmark::State& state, double seconds, long long iterations) {
    // An iteration of 0.5 ms gives 0.0005 * 120 * 100 = 6 percent. Zero iterations report 0
    // instead of dividing by zero.
    state.counters["budget_pct"] = iterations ? 100.0 * (seconds / double(iterations)) / (1.0 / 120.0) : 0.0;
}

// An iteration runs the crowd, then the bodies, then the contacts, and reads the pair count last,
// so the count belongs to the step just taken.
void BM_PhysicsStep(benchmark::State& state) {
    Engine engine(std::make_unique<ManualClock>(1.0 / 120.0));
    PhysicsWorld& world = PhysicsWorld::Get();
    NavMesh& nav = NavMesh::Get();
    GameObject* ground = GameObject::Create("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({60, 1, 60});
    // The bake gets its own box with the centre and size of the ground collider, so agents walk on
    // the same surface, y = 0, that the bricks land on.
    if (!nav.Bake(
            {NavMeshSource::Box(NavMeshSource::Kind::Walkable, Matrix4(1.0f), {0, -0.5f, 0}, {60, 1, 60})})) {
        state.SkipWithError("bake failed");
        return;
    }
    // Piles of lying bricks: kinematic until picked up or knocked loose, as in a battle.
    for (int i = 0; i < 300; ++i) {
        // Ten piles in two rows of five, each pile six layers of five bricks. Brick 167 is number
        // 17 of pile 5: its base is x = -16, z = 10, and it lies 0.7 * 2 = 1.4 along x at height
        // 0.15 + 0.3 * 3 = 1.05.
        int pile = i / 30, k = i % 30;
        Vector3 base{-16.0f + 8.0f * static_cast<float>(pile % 5), 0, pile < 5 ? -10.0f : 10.0f};
        Brick(base + Vector3{0.7f * static_cast<float>(k % 5), 0.15f + 0.3f * static_cast<float>(k / 5), 0},
              true);
    }
    std::vector<GameObject*> falling;
    // They may share one point here because DropAll spreads them before the first physics step.
    for (int i = 0; i < 60; ++i) falling.push_back(Brick({0, 3, 0}, false));
    // Fighters: navigation agents carrying a kinematic body with a contact and a collect trigger.
    std::vector<NavMeshAgent*> fighters;
    for (int i = 0; i < 6; ++i) {
        GameObject* f = GameObject::Create("Fighter");
        // Starts run from x = -8 to 7 along z = 0, midway between the two rows of piles.
        f->transform().SetPosition({static_cast<float>(i) * 3 - 8, 0, 0});
        auto* body = f->AddComponent<CapsuleCollider>();
        body->SetTrigger(true);
        auto* collect = f->AddComponent<SphereCollider>();
        collect->SetTrigger(true);
        collect->SetRadius(1.2f);
        f->AddComponent<Rigidbody>()->SetKinematic(true);
        auto* agent = f->AddComponent<NavMeshAgent>();
        agent->SetSpeed(6);
        fighters.push_back(agent);
    }
    // Whatever the first crowd update does only once stays out of the time and the allocation
    // count.
    nav.OnAnimate(Step);
    DropAll(falling, 0);
    int n = 0, round = 0;
    long long pairSteps = 0;
    const long long allocsBefore = bench::allocations.load();
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ++n;
        // Fighters run between the piles; each step moves them, the crowd and the bodies.
        for (size_t i = 0; i < fighters.size(); ++i)
            if (n % 60 == 1) {
                // Reached at steps 1, 61, 121 and so on. The targets lie on an ellipse of 14 by
                // 12, one radian apart, and turn by 0.9 each time: at step 61 fighter 2 gets 1 *
                // 0.9 + 2 = 2.9.
                float a = static_cast<float>(n / 60) * 0.9f + static_cast<float>(i);
                fighters[i]->SetDestination({std::cos(a) * 14, 0, std::sin(a) * 12});
            }
        nav.OnAnimate(Step);
        world.OnPhysicsStep(Step);
        world.OnContacts();
        pairSteps += world.contactPairCount();
        // Keep bricks in the air: drop them again once they have had time to settle.
        if (n % 150 == 0) DropAll(falling, ++round);
    }
    ReportBudget(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(),
                 state.iterations());
    // Dropping bricks again moves transforms; neither that nor the crowd should allocate per step.
    const double allocs = static_cast<double>(bench::allocations.load() - allocsBefore);
    state.counters["allocs_per_step"] = n ? allocs / n : 0.0;
    state.counters["pairs_per_step"] = n ? static_cast<double>(pairSteps) / n : 0.0;
    state.counters["allocs_per_pair"] = pairSteps ? allocs / static_cast<double>(pairSteps) : 0.0;
    state.counters["bodies"] = world.bodyCount();
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

// Bricks settled in stacks on the ground, all asleep: what contacts cost when nothing moves.
void BM_RestingBricks(benchmark::State& state) {
    Engine engine(std::make_unique<ManualClock>(1.0 / 120.0));
    PhysicsWorld& world = PhysicsWorld::Get();
    GameObject* ground = GameObject::Create("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({60, 1, 60});
    for (int i = 0; i < 200; ++i) {
        // Forty stacks of five, 0.9 apart, which leaves a gap of 0.3 between bricks 0.6 wide, so
        // neighbouring stacks start clear of each other. Brick 57 is third in stack 11, at x =
        // -8.1 and height 0.75. More than 200 bricks would open a second row at z = 4.
        int stack = i / 5, k = i % 5;
        Brick({-18.0f + 0.9f * static_cast<float>(stack % 40), 0.15f + 0.3f * static_cast<float>(k),
               4.0f * static_cast<float>(stack / 40)},
              false);
    }
    // The comma keeps both calls inside the loop, so contacts are handled after each step as in
    // the timed part. 300 steps are 6 s of simulated time.
    for (int i = 0; i < 300; ++i) world.OnPhysicsStep(Step), world.OnContacts();  // settle and sleep
    long long pairSteps = 0, steps = 0;
    const long long allocsBefore = bench::allocations.load();
    for (auto _ : state) {
        world.OnPhysicsStep(Step);
        world.OnContacts();
        pairSteps += world.contactPairCount();
        ++steps;
    }
    const double allocs = static_cast<double>(bench::allocations.load() - allocsBefore);
    state.counters["allocs_per_step"] = steps ? allocs / static_cast<double>(steps) : 0.0;
    state.counters["pairs_per_step"] =
        steps ? static_cast<double>(pairSteps) / static_cast<double>(steps) : 0.0;
    // If no pair ever touched, the ratio is reported as 0.
    state.counters["allocs_per_pair"] = pairSteps ? allocs / static_cast<double>(pairSteps) : 0.0;
}
BENCHMARK(BM_RestingBricks)->Unit(benchmark::kMicrosecond);

// Walking characters: 6 controllers moving and falling onto the ground each step among
// crates, with a ground ray under each, as the player and the bots steer.
void BM_ControllerMove(benchmark::State& state) {
    Engine engine(std::make_unique<ManualClock>(1.0 / 120.0));
    PhysicsWorld& world = PhysicsWorld::Get();
    GameObject* ground = GameObject::Create("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({60, 1, 60});
    for (int i = 0; i < 20; ++i) {
        GameObject* crate = GameObject::Create("Crate");
        // Twenty crates 0.31 radians apart span 5.89 of the 6.28 radians, an almost closed ring of
        // radius 5 around the walkers' starts.
        float a = static_cast<float>(i) * 0.31f;
        crate->transform().SetPosition({std::cos(a) * 5, 0.5f, std::sin(a) * 5});
        crate->AddComponent<BoxCollider>();
    }
    std::vector<CharacterController*> walkers;
    for (int i = 0; i < 6; ++i) {
        GameObject* g = GameObject::Create("Walker");
        g->transform().SetPosition({static_cast<float>(i) - 3, 1, 0});
        walkers.push_back(g->AddComponent<CharacterController>());
    }
    int n = 0, grounded = 0;
    const long long allocsBefore = bench::allocations.load();
    for (auto _ : state) {
        ++n;
        for (size_t i = 0; i < walkers.size(); ++i) {
            float a = static_cast<float>(n) * 0.01f + static_cast<float>(i);
            // Step times a speed of 4 gives 0.08 along the ground and 0.04 down per call. The
            // heading turns by 0.01 radians a step, so an unhindered walker would follow a circle
            // of radius 0.08 / 0.01 = 8.
            walkers[i]->Move(Vector3{std::cos(a), -0.5f, std::sin(a)} * Step * 4.0f);
            RaycastHit hit;
            grounded += world.Raycast(walkers[i]->transform().position(), math::Down, hit, 2.0f) ? 1 : 0;
        }
        world.OnPhysicsStep(Step);
        world.OnContacts();
    }
    state.counters["allocs_per_step"] =
        n ? static_cast<double>(bench::allocations.load() - allocsBefore) / n : 0.0;
    // Each step casts one ray per walker, so the 6 must match the number of walkers for the share
    // to stay between 0 and 1.
    state.counters["grounded_share"] = n ? static_cast<double>(grounded) / (6.0 * n) : 0.0;
}
BENCHMARK(BM_ControllerMove)->Unit(benchmark::kMicrosecond);

// Times the crowd alone, without a physics step. Agents start on a ring and get a new
// pseudo-random target once they are near the old one, which keeps the crowd from coming to rest.
void BM_CrowdUpdate(benchmark::State& state) {
    Engine engine(std::make_unique<ManualClock>(1.0 / 120.0));
    NavMesh& nav = NavMesh::Get();
    std::vector<NavMeshSource> level{
        NavMeshSource::Box(NavMeshSource::Kind::Walkable, Matrix4(1.0f), {0, -0.5f, 0}, {40, 1, 40})};
    for (int i = 0; i < 4; ++i) {
        // The index picks a corner: x from its half, z from its parity, giving (-8, 8), (-8, -8),
        // (8, 8) and (8, -8). A height of 3 centred at 1.5 stands each block on the ground.
        Vector3 c{i < 2 ? -8.0f : 8.0f, 1.5f, (i % 2) ? -8.0f : 8.0f};
        level.push_back(NavMeshSource::Box(NavMeshSource::Kind::Obstacle, Matrix4(1.0f), c, {4, 3, 4}));
    }
    if (!nav.Bake(level)) {
        state.SkipWithError("bake failed");
        return;
    }
    GameObject* ballista = GameObject::Create("Ballista");
    // Added after the bake, so it is not among the sources the mesh was built from.
    ballista->AddComponent<NavMeshObstacle>()->SetRadius(1.5f);
    const int count = static_cast<int>(state.range(0));
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < count; ++i) {
        GameObject* g = GameObject::Create("Rival");
        // Spaces the agents evenly: 60 degrees apart for 6 of them, 14.4 for 25. The radius of 15
        // keeps them on ground that reaches 20 each way.
        float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(count);
        g->transform().SetPosition({std::cos(a) * 15, 0, std::sin(a) * 15});
        auto* agent = g->AddComponent<NavMeshAgent>();
        agent->SetSpeed(8);
        agents.push_back(agent);
    }
    nav.OnAnimate(1.0f / 120.0f);
    uint32_t seed = 1;
    auto next = [&] {
        // Unsigned overflow wraps modulo 2^32, which the generator relies on. The fixed seed makes
        // each call of this benchmark draw the same sequence.
        seed = seed * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly. Dividing by 2^24 gives a
        // share from 0 to below 1, mapped to -17 up to 17, so targets stay 3 inside the ground's
        // edge. A share of 0.5 gives 0.
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 34.0f - 17.0f;
    };
    for (auto* a : agents) a->SetDestination({next(), 0, next()});
    int n = 0;
    const long long allocsBefore = bench::allocations.load();
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        nav.OnAnimate(1.0f / 120.0f);
        // New destinations now and then, as rivals choose targets.
        if (++n % 30 == 0)
            for (auto* a : agents)
                if (a->remainingDistance() < 0.5f) a->SetDestination({next(), 0, next()});
    }
    // Here an iteration is one crowd update, so the share is that of the navigation alone.
    ReportBudget(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(),
                 state.iterations());
    state.counters["allocs_per_update"] =
        n ? static_cast<double>(bench::allocations.load() - allocsBefore) / n : 0.0;
}
BENCHMARK(BM_CrowdUpdate)->Arg(6)->Arg(25)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
