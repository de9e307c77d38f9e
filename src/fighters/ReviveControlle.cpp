/*
 * Runs the single revive offer of a battle. CheckRevive opens the canvas with a countdown and, if
 * a rewarded video is available, arms the button; a press asks for the video, and its result leads
 * to Revive or to the hero's death. A countdown that runs out also ends in death.
 * CountDownCouroutine and videoPending_ tell whether an offer is open, and isRewived whether it
 * has been used up.
 */
#include "fighters/ReviveControlle.h"

#include <string>

#include "app/variants/RewardedVideo.h"
#include "battle/GameManager.h"
#include "battle/GameTimer.h"
#include "battle_ui/ParticleManager.h"
#include "fighters/HealthBarBehaviour.h"
#include "fighters/Hero.h"
#include "fighters/JoystickController.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "session/stats/BattleStats.h"

using namespace platform;

namespace {
// The revive's burst is over within a second; then the effect goes back to the manager.
constexpr float kReviveEffectSeconds = 2.0f;
}  // namespace

void ReviveControlle::Awake() {
    singleton = this;
}

void ReviveControlle::OnDestroy() {
    // The handler captures this object, so it must leave the button before the object goes.
    DropClickHandler();
    if (singleton == this) singleton = nullptr;
}

void ReviveControlle::Start() {
    isRewived = false;
}

bool ReviveControlle::IsOfferOpen() const {
    return static_cast<bool>(CountDownCouroutine) || videoPending_;
}

void ReviveControlle::DropClickHandler() {
    if (ui::Button* b = ReviveButton.get()) b->onClick.Unsubscribe(clickHandle_);
    clickHandle_ = {};
}

void ReviveControlle::CheckRevive() {
    Hero* hero = Hero::Instance();
    if (isRewived) {
        // Once per battle: a second fall is final.
        if (hero) hero->Die();
        return;
    }
    OpenReviveCanvas();
    ui::Button* button = ReviveButton.get();
    // Without a video the offer still shows with its button locked, and the countdown leads to the
    // hero's death.
    if (!RewardedVideo::IsAvailable()) {
        if (button) button->interactable = false;
        return;
    }
    if (!button) return;
    button->interactable = true;
    // A repeated call while the offer is open would otherwise leave two handlers on the button.
    DropClickHandler();
    clickHandle_ = button->onClick.Subscribe([this] { OnReviveClicked(); });
}

void ReviveControlle::OnReviveClicked() {
    // One press only: the handler goes and the button locks before the video is asked for.
    DropClickHandler();
    if (ui::Button* b = ReviveButton.get()) b->interactable = false;
    if (videoPending_) return;
    // The video can outlast this object, so the callback holds a weak reference and does nothing
    // once it is gone.
    Ref<ReviveControlle> self(this);
    // The flow stops the game (time scale 0) until the video ends and reports the show.
    videoPending_ = RewardedVideo::Show(Placement, [self](bool watched) {
        if (ReviveControlle* r = self.get()) r->OnVideoDone(watched);
    });
    if (!videoPending_) log::Info("ReviveControlle: no video after all; the countdown goes on");
}

void ReviveControlle::OnVideoDone(bool watched) {
    videoPending_ = false;
    if (watched) {
        StartRoutine(Revive());
        return;
    }
    // A video not watched to the end forfeits the offer at once instead of resuming the countdown.
    CloseReviveCanvas();
    if (Hero* hero = Hero::Instance()) hero->Die();
}

void ReviveControlle::OpenReviveCanvas() {
    // A countdown already running is left alone, so a second call does not give extra time.
    if (CountDownCouroutine && Engine::Get().IsRunning(CountDownCouroutine)) return;
    CountDownCouroutine = StartRoutine(CountDown());
}

Routine ReviveControlle::CountDown() {
    if (GameObject* canvas = ReviveCanvas.get()) canvas->SetActive(true);
    if (ui::Text* t = CountDownText.get()) t->SetText(std::to_string(CountDownSeconds));
    // With 5 seconds, 5 is shown at once and 4 to 0 follow after one wait each; the offer closes
    // as soon as 0 is set.
    for (int n = CountDownSeconds - 1; n >= 0; --n) {
        co_await Wait(1.0f);
        if (ui::Text* t = CountDownText.get()) t->SetText(std::to_string(n));
    }
    // Ends itself: Close must not stop the routine that is calling it.
    CountDownCouroutine = {};
    CloseReviveCanvas();
    if (Hero* hero = Hero::Instance()) hero->Die();
}

void ReviveControlle::CloseReviveCanvas() {
    if (CountDownCouroutine) {
        StopRoutine(CountDownCouroutine);
        CountDownCouroutine = {};
    }
    DropClickHandler();
    if (GameObject* canvas = ReviveCanvas.get()) canvas->SetActive(false);
    RestorePlaySpeed();
}

// Play speed returns only if nothing else controls it: half time, an ended game and a running win
// routine each keep their own.
void ReviveControlle::RestorePlaySpeed() {
    if (GameTimer* timer = GameTimer::Instance(); timer && timer->isHalfTime) return;
    // An outcome sets play speed itself; the win's slow motion restores it when it ends.
    if (GameManager* gm = GameManager::Instance(); gm && (gm->GameEnd || gm->IsWinRoutineRunning())) return;
    GameManager::SetPlayTimeScale();
}

Routine ReviveControlle::Revive() {
    // Closing comes first because it stops the countdown, which could otherwise still call Die on
    // the revived hero.
    CloseReviveCanvas();
    isRewived = true;
    BattleStats::Count(Stat::Revived, true);
    if (ParticleManager* pm = ParticleManager::Instance())
        pm->SpawnParticle(ParticleType::HealthCollectable, transform().position(), kReviveEffectSeconds);
    if (Hero* hero = Hero::Instance()) {
        const float max = static_cast<float>(hero->_MaxHealth);
        // The bonus is capped: at health 0, a bonus of 150 with a maximum of 100 would give 100.
        hero->CurrentHealth = math::Clamp(hero->CurrentHealth + ReviveHealth, 0.0f, max);
        if (HealthBarBehaviour* bar = hero->healthBarBehaviour.get()) bar->SetHealth(hero->CurrentHealth, max, false);
        hero->isAlive = true;
    }
    if (JoystickController* joystick = JoystickController::singleton) {
        if (Animator* a = joystick->animator.get()) a->SetTrigger("GetUp");
        // Enabling the controller subscribes it to finger events again, so the hero can be
        // steered.
        joystick->SetEnabled(true);
    }
    RestorePlaySpeed();
    co_await EndOfFrame();
}
