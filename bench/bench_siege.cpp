// One battle frame of level 6 with the siege at full stretch: every castle owned and at
// level 6 with its archers, every ballista built and firing, the power-up spawner
// running. Measured as a whole headless frame, and again with the castles, ballistas,
// archers and spawners switched off; the difference is their share of the 8.33 ms frame.
// Heap allocations per frame are counted over the measured frames (goal: 0), and the
// pools are checked to have made no new arrow or brick while measuring.
// Also: one refill pass of the level (an emptied pile filled again from the brick pool).
#define BENCH_COUNT_MALLOC
#include "CountingAllocator.h"
#include "GameBench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "app/flow/AnvilSceneManager.h"
#include "battle/Block.h"
#include "battle/GameInstaller.h"
#include "battle/GameManager.h"
#include "battle/GameTimer.h"
#include "battle/Level.h"
#include "battle/Pile.h"
#include "fighters/Archer.h"
#include "fighters/BowWeapon.h"
#include "fighters/Enemy.h"
#include "fighters/Hero.h"
#include "fighters/Projectile.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Display.h"
#include "siege/Balista.h"
#include "siege/Castle.h"
#include "siege/CollectableManager.h"
#include "siege/CollectableManagerNew.h"

using namespace platform;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameBudgetMs = 1000.0 / 120.0;
constexpr float kEndless = 1e9f;

// A Game scene at a level, up and running, in a headless engine of its own.
class Battle {
public:
    explicit Battle(int level) {
        dir_ = std::filesystem::temp_directory_path() / "bricksiege-bench-siege";
        std::filesystem::create_directories(dir_);
        DataFolder::Set(dir_);
        prefs_ = std::make_unique<Preferences>(Preferences::DefaultPath());
        PlayerPrefs::Use(prefs_.get());
        engine_ = std::make_unique<Engine>(std::make_unique<ManualClock>(1.0 / 120.0), 1);
        Engine& engine = *engine_;
        Display::Install(engine, true);
        bench::InstallGame(engine, level);
        GameTimer::BattleSecondsOverride = 3000;
        engine.Frame();
        engine.scenes().LoadScene("Game");
        for (int i = 0; i < 120 * 30 && !Started(); ++i) engine.Frame();
    }
    ~Battle() {
        GameTimer::BattleSecondsOverride = 0;
        engine_.reset();
        AnvilSceneManager::Reset();
        sdk::Sdk::Use(nullptr, nullptr);
        ContainerManager::Reset();
        PlayerPrefs::Use(nullptr);
        prefs_.reset();
        DataFolder::Reset();
    }
    static bool Started() {
        GameManager* gm = GameManager::Instance();
        return gm && gm->isStarted && Level::Instance() && Hero::Instance();
    }
    void Frame() { engine_->Frame(); }

private:
    std::filesystem::path dir_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<Engine> engine_;
};

// Nobody falls and the clock never runs out: the battle goes on while it is measured.
void KeepEveryoneStanding(Level& level) {
    for (auto& a : level.Actors)
        if (Actor* actor = a.get()) {
            actor->_MaxHealth = static_cast<int>(kEndless);
            actor->CurrentHealth = kEndless;
        }
    if (GameTimer* timer = GameTimer::Instance()) timer->timeRemaining = kEndless;
}

// Every ballista built, with `shots` bricks piled on it from the level's bricks.
void ArmBallistas(Level& level, int shots) {
    for (auto& ref : level.Balistas) {
        Balista* b = ref.get();
        if (!b || !b->ActorBelong) continue;
        if (!b->gameObject().activeSelf()) b->gameObject().SetActive(true);
        if (!b->isInitialized) b->Initialize();
        if (!b->isActiveted) b->Activate();
        while (static_cast<int>(b->Stack.size()) < shots) {
            Block* brick = level.TakeFromPool();
            if (!brick && !level.ActiveBlocks.empty()) {
                brick = level.ActiveBlocks.back().get();
                level.RemoveActive(*brick);
            }
            if (!brick) break;
            brick->gameObject().SetActive(true);
            brick->state = BlockState::Loaded;
            if (GameObject* rig = b->StackRig.get()) brick->transform().SetParent(&rig->transform(), false);
            b->Stack.emplace_back(brick);
        }
        b->StackCount = static_cast<int>(b->Stack.size());
    }
}

// Every castle owned (a neutral one by the hero) and at level 6.
void RaiseCastles(Level& level) {
    Hero* hero = Hero::Instance();
    for (Castle* c : level.gameObject().GetComponentsInChildren<Castle>(true)) {
        if (!c->gameObject().activeSelf()) c->gameObject().SetActive(true);
        if (!c->ActorBelong && hero) {
            c->ActorBelong = hero;
            hero->Castles.emplace_back(c);
            std::erase(level.NeutralizedCastles, Ref<Castle>(c));
        }
        c->StackCount = 255;
        c->calculate(false);
        c->EnableCastle(false);
    }
    for (auto& e : level.Enemies)
        if (e && !e->gameObject().activeSelf()) e->gameObject().SetActive(true);
}

// The groups measured apart: castles 1, ballistas 2, archers and bows 4, spawners 8.
enum Group { kCastles = 1, kBallistas = 2, kArchers = 4, kSpawners = 8, kAll = 15 };

std::vector<Component*> SiegeComponents(Level& level, int groups) {
    std::vector<Component*> out;
    GameObject& root = level.gameObject();
    auto add = [&](auto list) {
        for (auto* c : list) out.push_back(c);
    };
    if (groups & kCastles) add(root.GetComponentsInChildren<Castle>(true));
    if (groups & kBallistas) add(root.GetComponentsInChildren<Balista>(true));
    if (groups & kArchers) {
        add(root.GetComponentsInChildren<Archer>(true));
        add(root.GetComponentsInChildren<BowWeapon>(true));
    }
    if (groups & kSpawners) {
        add(root.GetComponentsInChildren<CollectableManager>(true));
        add(root.GetComponentsInChildren<CollectableManagerNew>(true));
    }
    return out;
}

void BM_Level6SiegeFrame(benchmark::State& state) {
    // The groups left running; the others are switched off.
    const int running = static_cast<int>(state.range(0));
    Battle battle(6);
    Level* level = Level::Instance();
    if (!Battle::Started() || !level) {
        state.SkipWithError("the battle did not start");
        return;
    }
    KeepEveryoneStanding(*level);
    RaiseCastles(*level);
    ArmBallistas(*level, 10);
    int castles = 0, archers = 0, ballistas = 0;
    for (Component* c : SiegeComponents(*level, kAll)) {
        castles += dynamic_cast<Castle*>(c) != nullptr;
        archers += dynamic_cast<Archer*>(c) != nullptr && c->gameObject().activeInHierarchy();
        ballistas += dynamic_cast<Balista*>(c) != nullptr && static_cast<Balista*>(c)->isActiveted;
    }
    for (Component* c : SiegeComponents(*level, kAll & ~running)) {
        c->StopAllRoutines();
        c->SetEnabled(false);
    }
    // Warm up: first shots, first arrows, every level model's archers started once and the
    // pools at their steady size (10 s of battle).
    for (int i = 0; i < 1200; ++i) {
        if (i % 120 == 0) ArmBallistas(*level, 10);
        battle.Frame();
    }

    // Bricks and arrows made during the measured frames (a pool should have given them).
    auto bricks = [] { return static_cast<double>(Engine::Get().FindObjectsOfType<Block>(true).size()); };
    auto arrows = [] {
        return static_cast<double>(Engine::Get().FindObjectsOfType<Projectile>(true).size());
    };
    const double bricksBefore = bricks(), arrowsBefore = arrows();
    long long allocations = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        KeepEveryoneStanding(*level);
        ArmBallistas(*level, 10);  // reload outside the measured frames
        const long long before = bench::HeapAllocations();
        state.ResumeTiming();
        auto t0 = Clock::now();
        for (int i = 0; i < 120; ++i) battle.Frame();
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.PauseTiming();
        allocations += bench::HeapAllocations() - before;
        frames += 120;
        state.SetIterationTime(seconds / 120);
        state.ResumeTiming();
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    state.counters["castles"] = castles;
    state.counters["archers"] = archers;
    state.counters["ballistas_open"] = ballistas;
    state.counters["bricks_pooled"] = static_cast<double>(level->PooledBlocks.size());
    state.counters["bricks_made"] = bricks() - bricksBefore;
    state.counters["arrows_made"] = arrows() - arrowsBefore;
    static const char* const names[] = {"siege off", "castles", "ballistas", "", "archers"};
    state.SetLabel(running == kAll ? "siege on" : running == kSpawners ? "spawners" : names[running]);
}
BENCHMARK(BM_Level6SiegeFrame)
    ->Arg(kAll)
    ->Arg(0)
    ->Arg(kCastles)
    ->Arg(kBallistas)
    ->Arg(kArchers)
    ->Arg(kSpawners)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// One refill pass with a full level 6: an emptied pile is filled again from the pool.
void BM_RefillPass(benchmark::State& state) {
    Battle battle(6);
    Level* level = Level::Instance();
    if (!Battle::Started() || !level || !level->PileRig) {
        state.SkipWithError("the battle did not start");
        return;
    }
    KeepEveryoneStanding(*level);
    Pile* pile = level->PileRig->GetComponentInChildren<Pile>(true);
    if (!pile) {
        state.SkipWithError("no pile");
        return;
    }
    long long allocations = 0, passes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (Block* b : pile->Blocks()) level->ReturnToPool(*b);
        const long long before = bench::HeapAllocations();
        state.ResumeTiming();
        benchmark::DoNotOptimize(level->SpawnPass());
        state.PauseTiming();
        allocations += bench::HeapAllocations() - before;
        ++passes;
        state.ResumeTiming();
    }
    state.counters["allocs_per_pass"] =
        passes ? static_cast<double>(allocations) / static_cast<double>(passes) : 0;
    state.counters["bricks_per_pile"] = static_cast<double>(pile->positions.size());
}
BENCHMARK(BM_RefillPass)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("frame_budget_ms", std::to_string(kFrameBudgetMs));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
