#include "siege/CollectableManagerNew.h"

#include "battle/GameManager.h"

using namespace platform;

void CollectableManagerNew::Start() {}

void CollectableManagerNew::OnDestroy() {
    if (auto* gm = GameManager::Instance()) gm->OnGameStart.Unsubscribe(gameStartHandle_);
}

Routine CollectableManagerNew::UpdateColectable() {
    co_return;
}

Vector3 CollectableManagerNew::GetRandomSpawnPos(bool& HasPoint, int& index) {
    HasPoint = false;
    index = 0;
    return {0, 0, 0};
}
