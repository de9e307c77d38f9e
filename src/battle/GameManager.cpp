#include "battle/GameManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

using namespace platform;

GameManager* GameManager::Instance() {
    if (instance_) return instance_;
    return FindObjectOfType<GameManager>(true);
}

void GameManager::Awake() {
    if (!instance_) instance_ = this;
}

void GameManager::Start() {}

void GameManager::Update() {}

void GameManager::OnDestroy() {
    // No subscriber of this battle may survive it.
    OnGameStart.Clear();
    if (instance_ == this) instance_ = nullptr;
}

Routine GameManager::WinGame() {
    co_return;
}

void GameManager::LooseGame() {}

void GameManager::TimeIsUp() {}

void GameManager::LoadGame(bool /*isHide*/, std::string /*eventname*/) {}

void GameManager::StartMatch() {
    isStarted = true;
}

Routine GameManager::DespawnBullet(Ref<GameObject> /*object*/) {
    co_return;
}
