/*
 * Finds the player's record when it wakes, then turns a battle's outcome into an analytics event
 * and, after a win, a saved step to the next level. Without a record SaveProgress only warns.
 */
#include "battle/GameDataManager.h"

#include <string>

#include "app/flow/ContainerManager.h"
#include "app/variants/M_Events.h"
#include "battle/GameInstaller.h"
#include "battle/GameManager.h"
#include "data/UserDataManager.h"
#include "data/UserDataManagerSingleton.h"
#include "platform/core/DiContainer.h"
#include "platform/core/Log.h"

using namespace platform;

void GameDataManager::Awake() {
    if (!UserDataManager) {
        // The battle container is asked first because a level placed by hand binds its own record
        // there. The shared holder and the main container follow, and a reference already set is
        // kept.
        if (auto* c = GameInstaller::GameContainer) UserDataManager = c->TryResolve<::UserDataManager>();
        if (!UserDataManager)
            if (auto* holder = UserDataManagerSingleton::Instance())
                UserDataManager = holder->userDataManager;
        if (!UserDataManager)
            if (auto* c = ContainerManager::MainContainer)
                UserDataManager = c->TryResolve<::UserDataManager>();
    }
    if (!GameManager) GameManager = ::GameManager::Instance();
}

void GameDataManager::SaveProgress(bool isWin) {
    if (!UserDataManager) {
        log::Warn("GameDataManager: no player data, the outcome is not saved");
        return;
    }
    // Read before the step up, so the event names the level just played: winning level 7 sends "7"
    // and saves 8.
    const std::string level = std::to_string(UserDataManager->UserData.Progress.Level());
    if (M_Events* events = M_Events::I())
        events->OnGameFinished(isWin, 1, level);
    else
        log::Warn("GameDataManager: no M_Events, the game-finished event is not sent");
    if (!isWin) return;
    UserProgress& progress = UserDataManager->UserData.Progress;
    progress.SetLevel(progress.Level() + 1);
    UserDataManager->Save();
}
