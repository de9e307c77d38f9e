/*
 * Runs the half-time break: a banner slides in, the battle slows almost to a stop, and a tap ends
 * the break, after an advert if one can be shown. GameTimer calls StartTimer and later TimeisUp;
 * from then on Update waits for the tap that leads to Resume, while an outcome calls Stop instead.
 * finished_ is the latch they share: once Resume or Stop has set it, the break cannot start again
 * or end twice.
 */
#include "battle/HalfTimeUI.h"

#include "app/variants/AdPlacements.h"
#include "app/variants/M_AB.h"
#include "battle/BattleInterstitial.h"
#include "battle/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTweens.h"

using namespace platform;

namespace {
void ShowInGameUI(bool shown) {
    if (GameManager* gm = GameManager::Instance()) gm->OnInGameUIShown.Invoke(shown);
}

// Only a new press counts; a finger already held down when the break begins does not end it.
bool TouchedThisFrame() {
    for (const auto& change : input::Input::fingerChanges())
        if (change.kind == input::Input::FingerChange::Kind::Down) return true;
    return false;
}
}  // namespace

void HalfTimeUI::Start() {
    timeisUp = false;
    if (!M_AB::CurrentABCheck(AB::Halftime)) {
        gameObject().SetActive(false);
        return;
    }
    // Parked at y 400, from where StartTimer slides it to 0.
    if (ui::RectTransform* rect = TimerRect.get()) rect->SetAnchoredPosition({0, 400});
    if (ui::CanvasGroup* cg = Cg.get()) cg->alpha = 0;
}

void HalfTimeUI::StartTimer() {
    if (finished_) return;
    ShowInGameUI(false);
    if (ui::RectTransform* rect = TimerRect.get()) {
        slide_.Kill();
        slide_ = ui::RectTweens::AnchorPosY(*rect, 0, 0.3f);
    }
    isStarted = true;
}

void HalfTimeUI::TimeisUp() {
    if (finished_) return;
    if (ui::RectTransform* rect = TimerRect.get()) {
        slide_.Kill();
        slide_ = ui::RectTweens::AnchorPosY(*rect, 450, 0.3f);
    }
    // Ends GameTimer's countdown calls and lets Update accept a tap, even before the fade is
    // complete.
    timeisUp = true;
    fade_.Kill();
    if (ui::CanvasGroup* cg = Cg.get()) {
        Ref<HalfTimeUI> self(this);
        // Slow motion waits for the 0.4 s fade to complete; without a canvas group it begins at
        // once.
        fade_ = ui::RectTweens::Fade(*cg, 1, 0.4f).OnComplete([self] {
            // Only while the break still holds: a resume or an outcome keeps its own speed.
            if (self && !self->finished_) GameTime().SetTimeScale(GameManager::HalfTimeScale);
        });
    } else {
        GameTime().SetTimeScale(GameManager::HalfTimeScale);
    }
}

void HalfTimeUI::Update() {
    // advertShowing_ keeps further taps from asking for a second advert while one is up.
    if (!timeisUp || finished_ || advertShowing_) return;
    if (!TouchedThisFrame()) return;
    Ref<HalfTimeUI> self(this);
    // The banner may be destroyed, or stopped by an outcome, while the advert is up. In both cases
    // only the speed is restored, without bringing back the in-battle overlay.
    if (BattleInterstitial::Show(AdPlacements::FSHalfTime, [self] {
            HalfTimeUI* banner = self.get();
            if (banner) banner->advertShowing_ = false;
            if (banner && !banner->finished_)
                banner->Resume();
            else
                GameManager::SetPlayTimeScale();  // the advert's stop must not outlive it
        })) {
        advertShowing_ = true;
        return;
    }
    // No advert to show: the tap alone ends the break, or the battle would stay frozen.
    Resume();
}

void HalfTimeUI::Resume() {
    if (finished_) return;
    finished_ = true;
    // Play speed returns before the fade out, so the battle already runs while the banner
    // disappears.
    GameManager::SetPlayTimeScale();
    KillTweens();
    Ref<HalfTimeUI> self(this);
    // Runs after the fade, or directly when there is no canvas group. The overlay comes back even
    // if the banner is gone by then.
    auto done = [self] {
        ShowInGameUI(true);
        if (HalfTimeUI* banner = self.get()) banner->SetEnabled(false);
    };
    if (ui::CanvasGroup* cg = Cg.get())
        fade_ = ui::RectTweens::Fade(*cg, 0, 0.4f).OnComplete(done);
    else
        done();
}

// Leaves the time scale to the caller. After Resume it returns at once, so a fade out under way
// still finishes and shows the overlay.
void HalfTimeUI::Stop() {
    if (finished_) return;
    finished_ = true;
    KillTweens();
    if (ui::CanvasGroup* cg = Cg.get()) cg->alpha = 0;
    if (ui::RectTransform* rect = TimerRect.get()) rect->SetAnchoredPosition({0, 400});
    SetEnabled(false);
}

void HalfTimeUI::KillTweens() {
    slide_.Kill();
    fade_.Kill();
}
