#include "battle/HandleLevelAssetReference.h"

#include "platform/core/GameObject.h"

using namespace platform;

HandleLevelAssetReference::HandleLevelAssetReference() {
    onLevelSpawn.Subscribe([](GameObject&) {});
}

void HandleLevelAssetReference::Initialize() {}

Routine HandleLevelAssetReference::LoadLevel(int /*Level*/) {
    co_return;
}
