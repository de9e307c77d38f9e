#include "siege/CollectableManager.h"

#include <tuple>

#include "battle/GameManager.h"

using namespace platform;

bool CollectableManager::PositionLess::operator()(const Vector3& a, const Vector3& b) const {
    return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
}

void CollectableManager::Awake() {
    singleton = this;
}

void CollectableManager::Start() {}

void CollectableManager::OnDestroy() {
    if (auto* gm = GameManager::Instance()) gm->OnGameStart.Unsubscribe(gameStartHandle_);
    if (singleton == this) singleton = nullptr;
}

Routine CollectableManager::IShiledSpawn(Prefab /*col*/) {
    co_return;
}

Routine CollectableManager::ISpeedSpawn(Prefab /*col*/) {
    co_return;
}

Routine CollectableManager::IHealthSpawn(Prefab /*col*/) {
    co_return;
}

Routine CollectableManager::IAdderSpawn(Prefab /*col*/) {
    co_return;
}

Routine CollectableManager::IMagnetSpawn(Prefab /*col*/) {
    co_return;
}

Vector3 CollectableManager::SpawnPos(bool& success) {
    success = false;
    return {0, 0, 0};
}
