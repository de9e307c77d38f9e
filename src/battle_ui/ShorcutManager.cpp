/*
 * Turns two key presses into battle outcomes by calling into GameManager and Hero. Both actions
 * look those objects up at the moment of the press and do nothing unless a battle has started and
 * not yet ended.
 */
#include "battle_ui/ShorcutManager.h"

#include "battle/GameInstaller.h"
#include "battle/GameManager.h"
#include "battle_ui/UIManager.h"
#include "fighters/HealthBarBehaviour.h"
#include "fighters/Hero.h"
#include "fighters/ReviveControlle.h"
#include "platform/core/DiContainer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

using namespace platform;

void ShorcutManager::Start() {
    if (!UIManager && GameInstaller::GameContainer)
        UIManager = GameInstaller::GameContainer->TryResolve<::UIManager>();
    if (!UIManager) UIManager = UIManager::singleton;
}

void ShorcutManager::Update() {
    // Gates the keys only; Wingame and Die still work when called directly.
    if (!keysEnabled) return;
    if (input::Input::GetKeyDown(input::Key::F5)) Wingame();
    if (input::Input::GetKeyDown(input::Key::F6)) Die();
}

void ShorcutManager::Wingame() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->isStarted || gm->GameEnd) return;
    log::Info("[dev] win");
    // The routine is started on the game manager, not on this component.
    gm->StartRoutine(gm->WinGame());
}

void ShorcutManager::Die() {
    GameManager* gm = GameManager::Instance();
    Hero* hero = Hero::Instance();
    // A hero already down is left alone, so a repeated press cannot start a second death.
    if (!gm || !hero || !gm->isStarted || gm->GameEnd || !hero->isAlive) return;
    log::Info("[dev] hero down");
    // As a fatal hit would: health gone, then the revive offer while it is still there.
    hero->CurrentHealth = 0;
    if (HealthBarBehaviour* bar = hero->healthBarBehaviour.get())
        bar->SetHealth(0, static_cast<float>(hero->_MaxHealth), false);
    ReviveControlle* revive = ReviveControlle::singleton;
    // Once the revive is used, or with no revive controller, the hero dies at once.
    if (revive && !revive->isRewived)
        hero->CheckRevive();
    else
        hero->Die();
}
