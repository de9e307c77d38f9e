/*
 * Offers a tournament battle in return for a watched rewarded video. While enabled, the button
 * listens for its click, for loaded videos and for tournament refreshes; the last two set whether
 * it can be pressed and restart its pulse. Press shows the video, and the answer either starts the
 * battle or opens the button again.
 */
#include "tournament/ButtonTournamentBattle.h"

#include "app/variants/AdPlacements.h"
#include "app/variants/RewardedVideo.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/sdk/Sdk.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "tournament/M_Tournament.h"

using namespace platform;

void ButtonTournamentBattle::OnEnable() {
    if (!CurrentButton) CurrentButton = GetComponent<ui::Button>();
    SetInteractable(true);
    // The callbacks may run after this component is gone, so they hold a Ref and test it instead
    // of capturing this.
    Ref<ButtonTournamentBattle> self(this);
    if (ui::Button* b = CurrentButton.get())
        clickHandle_ = b->onClick.Subscribe([self] {
            if (self) self->Press();
        });
    loadedHandle_ = sdk::Sdk::Ads().SubscribeRewardedVideoLoaded([self](bool available) {
        if (!self) return;
        self->SetInteractable(available);
        self->RefreshPulse();
    });
    loadedSubscribed_ = true;
    refreshHandle_ = M_Tournament::TournamentRefresh.Subscribe([self](bool on) {
        if (self) self->OnTournamentRefresh(on);
    });
    RefreshPulse();
}

void ButtonTournamentBattle::OnDisable() {
    if (ui::Button* b = CurrentButton.get()) {
        b->onClick.Unsubscribe(clickHandle_);
        Tweens::KillAll(b->transform());
    }
    if (loadedSubscribed_) sdk::Sdk::Ads().UnsubscribeRewardedVideoLoaded(loadedHandle_);
    // Cleared so that another disable without an enable does not unsubscribe twice.
    loadedSubscribed_ = false;
    M_Tournament::TournamentRefresh.Unsubscribe(refreshHandle_);
    clickHandle_ = refreshHandle_ = loadedHandle_ = {};
}

void ButtonTournamentBattle::SetInteractable(bool on) {
    if (ui::Button* b = CurrentButton.get()) b->interactable = on;
}

void ButtonTournamentBattle::OnTournamentRefresh(bool interactable) {
    SetInteractable(interactable);
    RefreshPulse();
    log::Info(Str("ButtonTournamentBattle buttonInteractable :", interactable ? "True" : "False"));
}

void ButtonTournamentBattle::RefreshPulse() {
    ui::Button* b = CurrentButton.get();
    if (!b) return;
    Transform& t = b->transform();
    // Stopping the old loop and resetting the scale first keeps repeated refreshes from stacking
    // loops or starting a pulse from a half-grown button.
    Tweens::KillAll(t);
    t.SetLocalScale(Vector3(1));
    if (b->interactable) Tweens::Scale(t, 1.15f, 0.75f).SetEase(Ease::OutSine).SetLoops(-1, LoopType::Yoyo);
}

void ButtonTournamentBattle::Press() {
    if (!RewardedVideo::IsAvailable()) return;
    const std::string placement = AdPlacements::RV_Battle(M_Tournament::CurrentMatchIndex());
    Ref<ButtonTournamentBattle> self(this);
    const bool shown = RewardedVideo::Show(placement, [self](bool watched) {
        if (watched) {
            // Goes through M_Tournament and not through self, so a watched video still starts the
            // battle when the button has gone meanwhile.
            if (M_Tournament* t = M_Tournament::I()) t->BattlePlay();
            return;
        }
        if (!self) return;
        self->SetInteractable(true);
        self->RefreshPulse();
    });
    // One press, one video: the button waits for the answer.
    if (shown) SetInteractable(false);
}
