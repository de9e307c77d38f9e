/*
 * Scatters five kinds of power-up over one shared set of spawn points. Start preloads the pools,
 * records a maximum per kind and gathers the distinct points; when the battle starts, each kind
 * gets its own SpawnLoop. The loops share SpawnLocationsDic and collectables: a spawn occupies a
 * point and raises the live count, and the item's OnBlow release undoes both.
 */
#include "siege/CollectableManager.h"

#include <tuple>

#include "battle/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/SimplePool.h"
#include "siege/Collectable.h"

using namespace platform;

bool CollectableManager::PositionLess::operator()(const Vector3& a, const Vector3& b) const {
    // Compares x, then y, then z, so two positions are the same key only when all three
    // coordinates match exactly.
    return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
}

void CollectableManager::Awake() {
    singleton = this;
}

void CollectableManager::Start() {
    const std::pair<Prefab*, int> kinds[] = {{&HealthCollectable, maxHealth},
                                             {&SpeedCollectable, maxSpeed},
                                             {&ShieldCollectable, maxshield},
                                             {&AdderCollectable, maxAdder},
                                             {&MagnetCollectable, maxMagnet}};
    for (auto& [prefab, max] : kinds) {
        // A kind without a prefab gets no entry here, and its SpawnLoop ends at once for the same
        // reason.
        if (!prefab->valid()) continue;
        SimplePool::Preload(*prefab, max);
        collectables[prefab->id()] = {0, max};
    }
    gameManager_ = GameManager::Instance();
    if (gameManager_) gameStartHandle_ = gameManager_->OnGameStart.Subscribe([this] { OnBattleStart(); });
    for (auto& point : SpawningTransform) {
        if (!point) continue;
        Vector3 p = point->transform().position();
        // A second point at the same position is refused by emplace and so stays out of spawnOrder
        // as well.
        if (SpawnLocationsDic.emplace(p, false).second) spawnOrder.push_back(p);
    }
}

void CollectableManager::OnDestroy() {
    if (gameManager_) gameManager_->OnGameStart.Unsubscribe(gameStartHandle_);
    // Cleared only while it still names this manager, so one that took over later stays
    // registered.
    if (singleton == this) singleton = nullptr;
}

void CollectableManager::OnBattleStart() {
    StartRoutine(IShiledSpawn(ShieldCollectable));
    StartRoutine(ISpeedSpawn(SpeedCollectable));
    StartRoutine(IHealthSpawn(HealthCollectable));
    StartRoutine(IAdderSpawn(AdderCollectable));
    StartRoutine(IMagnetSpawn(MagnetCollectable));
}

Routine CollectableManager::IShiledSpawn(Prefab col) {
    return SpawnLoop(std::move(col));
}
Routine CollectableManager::ISpeedSpawn(Prefab col) {
    return SpawnLoop(std::move(col));
}
Routine CollectableManager::IHealthSpawn(Prefab col) {
    return SpawnLoop(std::move(col));
}
Routine CollectableManager::IAdderSpawn(Prefab col) {
    return SpawnLoop(std::move(col));
}
Routine CollectableManager::IMagnetSpawn(Prefab col) {
    return SpawnLoop(std::move(col));
}

Routine CollectableManager::SpawnLoop(Prefab col) {
    if (!col.valid()) co_return;
    const void* id = col.id();
    for (;;) {
        auto [live, max] = collectables[id];
        // With a maximum of 3 this passes at 0 or 1 live items.
        if (live < max - 1) {
            // The pause comes before the search, so no point is held during it and the choice sees
            // what is free afterwards.
            co_await Wait(static_cast<float>(Random::Get().Range(MinWaitSeconds, MaxWaitSeconds)));
            bool found = false;
            Vector3 point = SpawnPos(found);
            if (found) {
                GameObject* g = SimplePool::Spawn(col, point + Vector3(0, SpawnHeight, 0), math::Identity);
                ++collectables[id].first;
                if (auto* item = g ? g->GetComponentInChildren<Collectable>(true) : nullptr) {
                    // The item can outlive the manager, so the release holds a Ref and does
                    // nothing once the manager is gone.
                    Ref<CollectableManager> self(this);
                    item->OnBlow = [self, id, point] {
                        CollectableManager* m = self.get();
                        if (!m) return;
                        --m->collectables[id].first;
                        m->SpawnLocationsDic[point] = false;
                    };
                }
            }
        }
        // Reached on each pass; without it a kind at its limit would loop forever without giving
        // the frame back.
        co_await NextFrame();
    }
}

Vector3 CollectableManager::SpawnPos(bool& success) {
    std::vector<Vector3> free;
    free.reserve(spawnOrder.size());
    for (const Vector3& p : spawnOrder)
        if (auto it = SpawnLocationsDic.find(p); it != SpawnLocationsDic.end() && !it->second) free.push_back(p);
    if (free.empty()) {
        success = false;
        return math::Zero;
    }
    Vector3 p = free[static_cast<size_t>(Random::Get().Range(0, static_cast<int>(free.size()) - 1))];
    // Occupied before returning, so the loop of another kind cannot draw the same point.
    SpawnLocationsDic[p] = true;
    success = true;
    return p;
}
