/*
 * Drives a placeholder scene: on start it can report the level and complete the boot of both
 * transitions, and on request it moves to the target scene through SceneTransition.
 */
#include "content/app/PlainSceneController.h"

#include "app/flow/ContainerManager.h"
#include "app/variants/M_Events.h"
#include "app/flow/SceneTransition.h"
#include "app/flow/Transition.h"
#include "data/UserDataManager.h"
#include "platform/core/DiContainer.h"
#include "platform/core/Log.h"

using namespace platform;

void PlainSceneController::Start() {
    if (!actsAsLevelArrival) return;
    // Level 1 is reported when there is no container or it holds no UserDataManager.
    int level = 1;
    if (ContainerManager::MainContainer)
        if (auto* udm = ContainerManager::MainContainer->TryResolve<UserDataManager>())
            level = udm->UserData.Progress.Level();
    if (auto* ev = M_Events::I()) ev->OnGameStarted(std::to_string(level));
    if (auto* st = SceneTransition::Singleton) {
        if (st->MetaTransition) st->MetaTransition->BootCompleted();
        if (st->StandartTransition) st->StandartTransition->BootCompleted();
    }
}

void PlainSceneController::GoToTarget() {
    // Without a SceneTransition the request is logged and the scene stays.
    if (!SceneTransition::Singleton) {
        log::Error("PlainSceneController: no SceneTransition");
        return;
    }
    SceneTransition::Singleton->TranslateScene(target, false, placement, false);
}
