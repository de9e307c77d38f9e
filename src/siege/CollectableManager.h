/*
 * Holds the state of a spawner that lays five kinds of power-up on one set of points. The prefabs,
 * maxima and scene points are its input; Start turns them into the point table and the per-kind
 * counts, which the spawn routines then share. An occupied point and a raised count belong to one
 * item and are given back together.
 */
#pragma once
#include <map>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Prefab.h"
#include "platform/math/Math.h"

namespace platform {
class GameObject;
}
class GameManager;
class Level;

// Per-kind power-up spawner: one routine per kind.
class CollectableManager : public platform::Component {
public:
    static inline CollectableManager* singleton = nullptr;
    static constexpr int MinWaitSeconds = 4, MaxWaitSeconds = 14;
    // Added to the spawned item's height only; the table is keyed by the bare point.
    static constexpr float SpawnHeight = 0.5f;

    platform::Ref<::Level> Level;
    platform::Prefab HealthCollectable, SpeedCollectable, ShieldCollectable, AdderCollectable, MagnetCollectable;
    std::vector<platform::Ref<platform::GameObject>> SpawningTransform;
    // Spawn point position -> occupied; points must lie at distinct positions.
    struct PositionLess {
        bool operator()(const platform::Vector3& a, const platform::Vector3& b) const;
    };
    std::map<platform::Vector3, bool, PositionLess> SpawnLocationsDic;
    std::vector<platform::Vector3> spawnOrder;  // positions in the order they were entered
    // Template (Prefab::id) -> (live count, maximum).
    std::map<const void*, std::pair<int, int>> collectables;
    // Each maximum is also the number of copies preloaded for its kind.
    int maxHealth = 0, maxSpeed = 0, maxshield = 0, maxAdder = 0, maxMagnet = 0;

    platform::Routine IShiledSpawn(platform::Prefab col);
    platform::Routine ISpeedSpawn(platform::Prefab col);
    platform::Routine IHealthSpawn(platform::Prefab col);
    platform::Routine IAdderSpawn(platform::Prefab col);
    platform::Routine IMagnetSpawn(platform::Prefab col);
    // Picks a random free point and marks it occupied; when success is false the returned zero is
    // no spawn point.
    platform::Vector3 SpawnPos(bool& success);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The five kinds share one routine.
    platform::Routine SpawnLoop(platform::Prefab col);
    void OnBattleStart();

    platform::Ref<::GameManager> gameManager_;
    platform::EventHandle gameStartHandle_;
};
