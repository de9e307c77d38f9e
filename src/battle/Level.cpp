#include "battle/Level.h"

#include <algorithm>

#include "app/util/Converter.h"
#include "app/variants/M_AB.h"
#include "battle/BattleLayers.h"
#include "battle/Block.h"
#include "battle/GameManager.h"
#include "battle/GameTimer.h"
#include "battle/Pile.h"
#include "fighters/BowWeapon.h"
#include "fighters/Enemy.h"
#include "fighters/HealthBarBehaviour.h"
#include "fighters/Hero.h"
#include "fighters/Weapon.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SimplePool.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Registry.h"
#include "platform/render/WorldText.h"
#include "platform/tween/Tweens.h"
#include "siege/Balista.h"
#include "siege/Castle.h"
#include "tournament/FakeNames.h"
#include "tournament/SearchingPlayers.h"

using namespace platform;

namespace {
template <class T, class P>
void AddOnce(std::vector<T>& list, P* item) {
    if (item && std::find(list.begin(), list.end(), item) == list.end()) list.emplace_back(item);
}
}  // namespace

Level* Level::Instance() {
    if (instance_) return instance_;
    return FindObjectOfType<Level>(true);
}

void Level::Awake() {
    if (!instance_) instance_ = this;
    SubscribeToRivalNames();
    for (Component* c : gameObject().GetComponentsInChildren<Component>(true))
        if (auto* d = dynamic_cast<IDamageable*>(c)) AddOnce(Damageable, d);
    for (auto& e : Enemies) AddOnce(Actors, static_cast<Actor*>(e.get()));
    // Castles the level file gives to nobody start neutral.
    for (Castle* castle : gameObject().GetComponentsInChildren<Castle>(true))
        if (!castle->ActorBelong && castle->StackCount <= Castle::NeutralStackCount)
            AddOnce(NeutralizedCastles, castle);
}

void Level::SubscribeToRivalNames() {
    SearchingPlayers* search = SearchingPlayers::singleton;
    if (!search || search_) return;  // no presentation in this scene: names stay as built
    search_ = search;
    namesHandle_ = search->Onbootcompleted.Subscribe([this] {
        std::vector<std::string> names(FakeNames::FakeAINames.begin(), FakeNames::FakeAINames.end());
        ApplyRivalNames(names);
    });
}

void Level::Start() {
    SubscribeToRivalNames();  // the presentation may have woken after the level
    GameManager* gm = GameManager::Instance();
    if (gm && gm->PooledBlock.valid()) PooledBlock = gm->PooledBlock;
    const float seconds = GameTimer::BattleSecondsOverride > 0 ? GameTimer::BattleSecondsOverride
                                                                : (Data ? Data->battleSeconds : 0);
    preloadedBricks_ = PreloadedBricks + Actor::AdderBricks * static_cast<int>(std::max(0.0f, seconds) / SecondsPerColumn);
    if (PooledBlock.valid())
        SimplePool::Preload(PooledBlock, preloadedBricks_, &transform());
    else
        log::Warn("Level: no brick template, refills can only reuse pooled bricks");

    // Captures and falls move castles between these lists in play: room for all of them now.
    size_t castles = 0;
    Engine::Get().ForEachObjectOfType<Castle>([&castles](Castle&) { ++castles; }, true);
    NeutralizedCastles.reserve(castles);
    for (auto& e : Enemies)
        if (e) e->Castles.reserve(castles);
    if (Hero* hero = Hero::Instance()) {
        hero->Castles.reserve(castles);
        // Every castle's weapons listen for the hero's fall once their castle grows.
        size_t weapons = 0;
        Engine::Get().ForEachObjectOfType<Weapon>([&weapons](Weapon&) { ++weapons; }, true);
        hero->OnPlayerDie.Reserve(hero->OnPlayerDie.Count() + weapons + 8);
    }

    std::erase_if(ActiveBlocks, [](const Ref<Block>& b) { return !b; });
    // Bricks come back to the pool all through the battle: room for those the level starts
    // with, the preloaded ones and as many again made later for refills and columns.
    PooledBlocks.reserve(2 * (ActiveBlocks.size() + static_cast<size_t>(preloadedBricks_)));
    if (!ActiveBlocks.empty())
        initialBlockScale = ActiveBlocks[0]->transform().localScale();
    else
        log::Warn("Level: no brick listed, refilled bricks take the default scale");

    for (Pile* pile : gameObject().GetComponentsInChildren<Pile>(true))
        if (pile->GetBlocks() == 0) Destroy(&pile->gameObject());

    RandomizePositions();

    EnemyCount = 0;
    for (auto& e : Enemies) EnemyCount += e ? 1 : 0;
    if (Hero* hero = Hero::Instance()) {
        AddOnce(Damageable, static_cast<IDamageable*>(hero));
        AddOnce(Actors, static_cast<Actor*>(hero));
    }

    // A brick may be carried, poured into any castle, piled or pooled again: where bricks
    // go in play has room for all the level holds, so a busier battle grows no list.
    const size_t bricks = PooledBlocks.capacity();
    transform().ReserveChildren(static_cast<size_t>(transform().childCount()) + bricks);
    for (auto& a : Actors)
        if (a) a->ReserveForBricks(bricks);
    Engine::Get().ForEachObjectOfType<Castle>(
        [bricks](Castle& c) { c.transform().ReserveChildren(static_cast<size_t>(c.transform().childCount()) + bricks); },
        true);
    Engine::Get().ForEachObjectOfType<Balista>([bricks](Balista& b) { b.ReserveForBricks(bricks); }, true);
    for (Pile* pile : gameObject().GetComponentsInChildren<Pile>(true))
        pile->transform().ReserveChildren(static_cast<size_t>(pile->transform().childCount()) + pile->positions.size());

    // Routines that start in play, sized by what the level holds: every bow may aim and
    // draw at once, every fighter may gather dropped bricks and build a column.
    size_t bows = 0, castleCount = 0, animators = 0, sources = 0;
    BowWeapon* anyBow = nullptr;
    Engine& engine = Engine::Get();
    engine.ForEachObjectOfType<BowWeapon>(
        [&](BowWeapon& b) {
            ++bows;
            anyBow = &b;
        },
        true);
    engine.ForEachObjectOfType<Castle>([&](Castle&) { ++castleCount; }, true);
    // Every ballista may wake and load at once when its castle levels up.
    size_t ballistas = 0;
    Balista* anyBallista = nullptr;
    engine.ForEachObjectOfType<Balista>(
        [&](Balista& b) {
            ++ballistas;
            anyBallista = &b;
        },
        true);
    if (anyBallista) {
        // Its frame size is shared by many short routines of the battle: room for those too.
        ReserveRoutineFrames(2 * ballistas + 16, [anyBallista] { return anyBallista->ILookForPoorDown(); });
        ReserveRoutineFrames(ballistas, [anyBallista] { return anyBallista->CheckForFire(); });
    }
    if (anyBow) {
        ReserveRoutineFrames(bows, [anyBow] { return anyBow->PrepareToAttack(); });
        ReserveRoutineFrames(bows, [anyBow] { return anyBow->EnableFakeArrow(); });
    }
    if (Actor* anyActor = Actors.empty() ? nullptr : Actors.front().get())
        ReserveRoutineFrames(Actors.size(), [anyActor] { return anyActor->DoubleMultiplier(math::Zero); });
    if (Enemy* anyRival = Enemies.empty() ? nullptr : Enemies.front().get())
        ReserveRoutineFrames(Enemies.size(), [anyRival] { return anyRival->CollectectBackDroped(math::Zero); });
    engine.ReserveRoutines(engine.routineCount() + 2 * bows + 8 * Actors.size() + 4 * castleCount + 64);
    // Archers and sources asleep at load wake in play: the systems' lists have room for all.
    engine.ForEachObjectOfType<Animator>([&](Animator&) { ++animators; }, true);
    engine.ForEachObjectOfType<AudioSource>([&](AudioSource&) { ++sources; }, true);
    AnimatorSystem::Get().Reserve(animators);
    AudioSystem::Get().ReserveSources(sources);
    if (auto* nav = engine.GetSystem<NavMesh>()) {
        size_t obstacles = 0;
        engine.ForEachObjectOfType<NavMeshObstacle>([&](NavMeshObstacle&) { ++obstacles; }, true);
        nav->ReserveObstacles(obstacles);
    }
    size_t particleSystems = 0;
    engine.ForEachObjectOfType<ParticleSystem>([&](ParticleSystem&) { ++particleSystems; }, true);
    auto& shown = render::Registry<ParticleSystem>::Items();
    shown.reserve(shown.size() + particleSystems);

    Hero::DefeatedPopupText.reserve(128);  // written when a fighter falls

    if (gm) {
        gameManager_ = gm;
        gameStartHandle_ = gm->OnGameStart.Subscribe([this] { StartRoutine(ISpawnBlocks()); });
    }
}

void Level::OnDestroy() {
    if (GameManager* gm = gameManager_.get()) gm->OnGameStart.Unsubscribe(gameStartHandle_);
    if (SearchingPlayers* search = search_.get()) search->Onbootcompleted.Unsubscribe(namesHandle_);
    if (instance_ == this) instance_ = nullptr;
}

void Level::ApplyRivalNames(const std::vector<std::string>& names) {
    for (size_t i = 0; i < Enemies.size() && i < names.size(); ++i) {
        if (names[i].empty()) continue;  // not dealt: the plate keeps what it shows
        Enemy* e = Enemies[i].get();
        HealthBarBehaviour* bar = e ? e->healthBarBehaviour.get() : nullptr;
        if (WorldText* text = bar ? bar->NameText.get() : nullptr) text->text = names[i];
    }
}

float Level::NextSpawnWait(float timePassed) {
    Random& random = Random::Get();
    if (M_AB::CurrentABCheck(AB::Balancing)) {
        // Faster refills as the battle goes on; a long battle would push the bounds below 0.
        const float k = timePassed / RefillSpeedUpSeconds;
        const float lo = std::max(0.0f, static_cast<float>(minSpawntime) - k);
        const float hi = std::max(0.0f, static_cast<float>(MaxSpawnTime) - k);
        return random.Range(lo, hi);
    }
    return static_cast<float>(random.Range(minSpawntime, MaxSpawnTime - 1));
}

Routine Level::ISpawnBlocks() {
    bool first = true;
    for (;;) {
        if (!first) SpawnPass();
        first = false;
        GameManager* gm = GameManager::Instance();
        if (gm && gm->GameEnd) co_return;
        if (ForceToSpawn) {
            co_await NextFrame();
            continue;
        }
        GameTimer* timer = GameTimer::Instance();
        co_await Wait(NextSpawnWait(timer ? timer->timePassed : 0));
    }
}

namespace {
// A brick put (back) into a pile: lying, collectable, held by no physics.
void MakeLying(Block& b) {
    if (Rigidbody* rb = b.rb.get()) rb->SetKinematic(true);
    b.gameObject().SetLayer(Layers::NameToLayer(BattleLayers::Stones));
    b.state = BlockState::Lying;
}
}  // namespace

bool Level::SpawnPass() {
    Transform* rig = PileRig ? &PileRig->transform() : nullptr;
    if (!rig) return false;

    // A pile switched off with its bricks comes back first.
    for (Transform* child : rig->children()) {
        GameObject& g = child->gameObject();
        if (g.IsDestroyRequested() || g.activeSelf()) continue;
        Pile* pile = g.GetComponent<Pile>();
        if (!pile || pile->BlockCount() == 0) continue;
        std::vector<Block*> bricks = pile->Blocks();
        for (Block* b : bricks) {
            b->transform().SetLocalScale(math::Zero);
            AddActive(*b);
            b->state = BlockState::Lying;
        }
        g.SetActive(true);
        for (Block* b : bricks) ScaleUpAnim(b->transform(), initialBlockScale, *b);
        return true;
    }

    const int n = rig->childCount();
    if (n == 0) return false;
    const int r = Random::Get().Range(0, n - 1);
    for (int i = 0; i < n; ++i) {
        GameObject& g = rig->GetChild((r + i) % n)->gameObject();
        if (g.IsDestroyRequested()) continue;
        Pile* pile = g.GetComponent<Pile>();
        if (!pile || pile->BlockCount() != 0) continue;
        if (!g.activeSelf()) g.SetActive(true);
        for (const Vector3& slot : pile->positions) {
            Block* b = BrickForSlot(slot);
            if (!b) continue;
            b->transform().SetParent(&pile->transform(), true);
            b->SetBackToLevelMat();
            MakeLying(*b);
            AddActive(*b);
            b->transform().SetLocalScale(math::Zero);
            b->gameObject().SetActive(true);
            ScaleUpAnim(b->transform(), initialBlockScale, *b);
        }
        ForceToSpawn = false;
        return true;
    }
    return false;
}

Block* Level::BrickForSlot(const Vector3& position) {
    if (Block* b = TakeFromPool()) {
        b->transform().SetPosition(position);
        return b;
    }
    GameObject* g = SimplePool::Spawn(PooledBlock, position, math::Identity);
    Block* b = g ? g->GetComponentInChildren<Block>(true) : nullptr;
    if (g && !b) {
        log::Warn("Level: the brick template has no Block");
        SimplePool::Despawn(g);
    }
    if (b) NoteFresh(*b);
    return b;
}

void Level::NoteFresh(const Block& b) {
    if (freshBrickSeen_) return;
    freshBrickScale_ = b.transform().lossyScale();
    freshBrickLayer_ = b.gameObject().layer();
    freshBrickSeen_ = true;
}

Block* Level::SpawnFresh(const Vector3& position, const Quaternion& rotation) {
    GameObject* g = SimplePool::Spawn(PooledBlock, position, rotation);
    Block* b = g ? g->GetComponent<Block>() : nullptr;
    if (b) NoteFresh(*b);
    return b;
}

Block* Level::TakeColumnBrick(const Vector3& position, const Quaternion& rotation) {
    if (!PooledBlock.valid()) return nullptr;
    // Once the shared pool is spent, this level's idle bricks serve before a new one is
    // made: a long battle keeps reusing the bricks it has instead of adding more.
    if (freshBrickSeen_ && SimplePool::InactiveCount(PooledBlock) == 0)
        if (Block* b = TakeFromPool()) {
            Transform& t = b->transform();
            t.SetPositionAndRotation(position, rotation);
            Converter::SetGlobalScale(t, freshBrickScale_);
            b->gameObject().SetLayer(freshBrickLayer_);
            b->SetBackToLevelMat();
            return b;
        }
    return SpawnFresh(position, rotation);
}

void Level::ScaleUpAnim(Transform& t, Vector3 initialScale, Block& block) {
    block.tween.Kill();
    block.tween = Tweens::Scale(t, initialScale, BrickGrowSeconds);
    if (BoxCollider* c = block.collider.get()) c->SetEnabled(true);
}

void Level::DeleteEnemy(Enemy& enemy) {
    auto it = std::find(Enemies.begin(), Enemies.end(), &enemy);
    if (it == Enemies.end()) return;  // a second report of the same death changes nothing
    Enemies.erase(it);
    const int before = EnemyCount;
    EnemyCount = std::max(0, EnemyCount - 1);
    if (before == 1 && EnemyCount == 0)
        if (GameManager* gm = GameManager::Instance()) StartRoutine(gm->WinGame());
}

void Level::RandomizePositions() {
    Hero* hero = Hero::Instance();
    Castle* heroCastle = nullptr;
    if (hero) {
        if (Castle* pc = PlayerCastle.get()) {
            pc->ActorBelong = hero;
            AddOnce(hero->Castles, pc);
        }
        if (GameObject* start = playerStartPos.get())
            hero->transform().SetPosition(start->transform().position());
        heroCastle = hero->Castles.empty() ? nullptr : hero->Castles[0].get();
    }

    for (auto& b : Balistas)
        if (b) b->gameObject().SetActive(false);
    auto homeOf = [](Enemy* e) { return e->Castles.empty() ? nullptr : e->Castles[0].get(); };
    for (auto& ref : Enemies) {
        Enemy* e = ref.get();
        if (!e) continue;
        e->gameObject().SetActive(false);
        if (Castle* c = homeOf(e)) c->gameObject().SetActive(false);
    }

    // Start spots: each rival's, then the hero's; castle spots in the same order.
    std::vector<Vector3> fighterSpots, castleSpots;
    for (auto& ref : Enemies) {
        Enemy* e = ref.get();
        if (!e) continue;
        Castle* c = homeOf(e);
        fighterSpots.push_back(e->transform().position());
        castleSpots.push_back(c ? c->transform().position() : e->transform().position());
    }
    if (hero) {
        fighterSpots.push_back(hero->transform().position());
        castleSpots.push_back(heroCastle ? heroCastle->transform().position() : hero->transform().position());
    }
    Random& random = Random::Get();
    auto take = [&](Vector3& fighter, Vector3& castle) {
        const int i = random.Range(0, static_cast<int>(fighterSpots.size()) - 1);
        fighter = fighterSpots[i];
        castle = castleSpots[i];
        fighterSpots.erase(fighterSpots.begin() + i);
        castleSpots.erase(castleSpots.begin() + i);
    };

    if (hero) {
        Vector3 spot, castleSpot;
        take(spot, castleSpot);
        spot.y = hero->transform().position().y;  // the hero keeps its own height
        hero->transform().SetPosition(spot);
        if (heroCastle) heroCastle->transform().SetPosition(castleSpot);
    }

    for (auto& ref : Enemies) {
        Enemy* e = ref.get();
        if (!e || fighterSpots.empty()) continue;
        Vector3 spot, castleSpot;
        take(spot, castleSpot);
        e->transform().SetPosition(spot);
        Castle* c = homeOf(e);
        if (!c) continue;
        c->transform().SetPosition(castleSpot);
        // The nearest ballista (a strictly nearer one replaces the first); shared ones
        // go to the later rival.
        Balista* nearest = nullptr;
        float best = 0;
        for (auto& bref : Balistas) {
            Balista* b = bref.get();
            if (!b) continue;
            const float d = math::Distance(b->transform().position(), c->transform().position());
            if (!nearest || d < best) {
                nearest = b;
                best = d;
            }
        }
        if (!nearest) continue;  // a level may have fewer ballistas than fighters
        nearest->ActorBelong = e;
        c->Balista = nearest;
    }

    if (!hero) return;
    for (auto& bref : Balistas) {
        Balista* b = bref.get();
        if (!b || b->ActorBelong) continue;
        b->ActorBelong = hero;
        if (heroCastle) heroCastle->Balista = b;
    }
}

void Level::AddActive(Block& block) {
    // One registry at a time: a brick lying in the level is not also waiting in the pool.
    std::erase(PooledBlocks, Ref<Block>(&block));
    if (std::find(ActiveBlocks.begin(), ActiveBlocks.end(), &block) == ActiveBlocks.end())
        ActiveBlocks.emplace_back(&block);
}

void Level::RemoveActive(Block& block) {
    std::erase(ActiveBlocks, Ref<Block>(&block));
}

void Level::ReturnToPool(Block& block) {
    // A brick pooled in flight must not land afterwards: its flight, jump and spin stop here.
    block.tween.Kill();
    block.ThrowTween.Kill();
    Tweens::KillAll(block.transform());
    RemoveActive(block);
    block.state = BlockState::Pooled;
    if (Rigidbody* rb = block.rb.get()) rb->SetKinematic(true);
    block.gameObject().SetActive(false);
    // Out of any pile, so an emptied pile counts as empty.
    if (block.transform().parent() != &transform()) block.transform().SetParent(&transform(), true);
    if (std::find(PooledBlocks.begin(), PooledBlocks.end(), &block) == PooledBlocks.end())
        PooledBlocks.emplace_back(&block);
}

Block* Level::TakeFromPool() {
    while (!PooledBlocks.empty()) {
        Ref<Block> top = PooledBlocks.back();
        PooledBlocks.pop_back();
        if (top && !top->IsDestroyRequested()) return top.get();
    }
    return nullptr;
}
