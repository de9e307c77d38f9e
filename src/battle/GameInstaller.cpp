#include "battle/GameInstaller.h"

#include "battle/HandleLevelAssetReference.h"
#include "battle/Level.h"
#include "platform/core/DiContainer.h"
#include "platform/core/GameObject.h"

using namespace platform;

void GameInstaller::Awake() {
    InstallBindings();
}

void GameInstaller::OnDestroy() {
    if (levelLoader) levelLoader->onLevelSpawn.Unsubscribe(levelSpawnHandle_);
    if (GameContainer == container_.get()) GameContainer = nullptr;
    if (singleton == this) singleton = nullptr;
}

void GameInstaller::InstallBindings() {}

void GameInstaller::BindFromResources() {}

void GameInstaller::OnLevelSpawn(GameObject& /*levelObject*/) {}
