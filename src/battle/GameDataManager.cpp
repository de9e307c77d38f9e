#include "battle/GameDataManager.h"

using namespace platform;

void GameDataManager::Awake() {}

void GameDataManager::SaveProgress(bool /*isWin*/) {}
