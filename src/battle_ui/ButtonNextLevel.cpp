/*
 * Grows a button in on enable and, on a press, either opens the leaderboard or leaves the win path
 * directly. Both ways raise OnCloseUnlockPanel, the leaderboard way one frame later.
 */
#include "battle_ui/ButtonNextLevel.h"

#include "app/flow/Transition.h"
#include "battle_ui/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"

using namespace platform;

void ButtonNextLevel::OnEnable() {
    if (!CurrentButton) CurrentButton = GetComponent<ui::Button>();
    if (!CurrentButton) return;
    CurrentButton->interactable = true;
    Ref<ButtonNextLevel> self(this);
    clickHandle_ = CurrentButton->onClick.Subscribe([self] {
        if (self) self->Click();
    });
    Transform& t = CurrentButton->transform();
    // Drops tweens left on the transform, which would compete with the growth from zero.
    Tweens::KillAll(t);
    t.SetLocalScale(Vector3(0));
    Tweens::Scale(t, 1.0f, GrowSeconds).SetDelay(OpeningDelay);
}

void ButtonNextLevel::OnDisable() {
    if (!CurrentButton) return;
    // Removes only its own listener, so other subscribers to the button stay.
    CurrentButton->onClick.Unsubscribe(clickHandle_);
    clickHandle_ = {};
    Tweens::KillAll(CurrentButton->transform());
}

void ButtonNextLevel::Click() {
    // Blocks a second press during the change; OnEnable makes the button usable again.
    if (CurrentButton) CurrentButton->interactable = false;
    if (LeaderBoard) {
        LeaderBoard->SetActive(true);
        // The leaderboard's own routine runs it; closing the unlock panel may hide this button.
        StartRoutine(IOpenLeaderBoard());
        return;
    }
    Transition::OnCloseUnlockPanel.Invoke();
    if (UIManager::singleton) UIManager::singleton->LeaveWinPath();
}

Routine ButtonNextLevel::IOpenLeaderBoard() {
    co_await NextFrame();
    OnOpenLeaderBoard.Invoke();
    Transition::OnCloseUnlockPanel.Invoke();
}
