/*
 * Steers the player to one button: when ShouldForce agrees on enable, it hides the main canvas
 * group, shows the hint and pulses this object. A press of PlayButton or disabling the component
 * ends it. Both go through Release, which also runs when no forcing is due, so it must work when
 * nothing was started.
 */
#include "map/UpgradeButtonForce.h"

#include "app/flow/ContainerManager.h"
#include "battle_ui/ButtonBase.h"
#include "data/PrefKeys.h"
#include "data/UserDataManager.h"
#include "platform/core/DiContainer.h"
#include "platform/core/GameObject.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"

using namespace platform;

void UpgradeButtonForce::Release() {
    if (MainCanvasGroup) {
        MainCanvasGroup->blocksRaycasts = true;
        MainCanvasGroup->interactable = true;
        MainCanvasGroup->alpha = 1;
    }
    if (ButtonCanvasGroup) ButtonCanvasGroup->SetEnabled(false);
    if (Hint) Hint->SetActive(false);
    pulse_.Kill();
    Tweens::KillAll(transform());
    // Comes after the tweens are killed; a pulse still running would overwrite the scale.
    transform().SetLocalScale(Vector3(1));
    if (PlayButton && pressHandle_) PlayButton->OnClickEvent.Unsubscribe(pressHandle_);
    // An empty handle lets the next forcing subscribe again.
    pressHandle_ = {};
    forcing_ = false;
}

void UpgradeButtonForce::OnEnable() {
    Tweens::KillAll(transform());
    if (!userDataManager && ContainerManager::MainContainer)
        userDataManager = ContainerManager::MainContainer->TryResolve<UserDataManager>();
    // Without user data the check runs with level 1 and 0 coins.
    const int level = userDataManager ? userDataManager->UserData.Progress.Level() : 1;
    const int coins = userDataManager ? userDataManager->UserData.Progress.Money : 0;
    const int step = PlayerPrefs::GetInt(PrefKeys::Step, PrefKeys::StepDefault);
    if (!ShouldForce(level, step, coins)) {
        Release();
        return;
    }
    forcing_ = true;
    if (MainCanvasGroup) {
        MainCanvasGroup->blocksRaycasts = false;
        MainCanvasGroup->interactable = false;
        MainCanvasGroup->alpha = 0.0001f;  // out of sight, still active
    }
    if (ButtonCanvasGroup) ButtonCanvasGroup->SetEnabled(true);
    if (Hint) Hint->SetActive(true);
    // The handle guards against a second subscription if one is still held.
    if (PlayButton && !pressHandle_) {
        Ref<UpgradeButtonForce> self(this);
        pressHandle_ = PlayButton->OnClickEvent.Subscribe([self] {
            if (self) self->Release();
        });
    }
    // Minus one loops without end, so the pulse runs until it is killed.
    pulse_ = Tweens::Scale(transform(), 1.12f, 0.75f).SetEase(Ease::OutExpo).SetLoops(-1, LoopType::Yoyo);
}

void UpgradeButtonForce::OnDisable() {
    Release();
}
