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
class Level;

// Per-kind power-up spawner: one routine per kind.
class CollectableManager : public platform::Component {
public:
    static inline CollectableManager* singleton = nullptr;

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
    int maxHealth = 0, maxSpeed = 0, maxshield = 0, maxAdder = 0, maxMagnet = 0;

    platform::Routine IShiledSpawn(platform::Prefab col);
    platform::Routine ISpeedSpawn(platform::Prefab col);
    platform::Routine IHealthSpawn(platform::Prefab col);
    platform::Routine IAdderSpawn(platform::Prefab col);
    platform::Routine IMagnetSpawn(platform::Prefab col);
    platform::Vector3 SpawnPos(bool& success);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    platform::EventHandle gameStartHandle_;
};
