/*
 * Counts the battle clock down and hangs half time and the mid-battle advert slot on it. Update
 * holds the clock until the GameManager has started the match, during a revive countdown or the
 * win routine, and after an outcome. When the time is gone it reports TimeIsUp and disables
 * itself. In the Halftime variant it also starts the HalfTimeUI banner, writes its countdown and
 * tells it when the break begins. FsTime runs down beside the clock and opens the slot that
 * ShowFSIfUpgradeFsAvailable uses.
 */
#include "battle/GameTimer.h"

#include <cmath>
#include <cstdio>

#include "app/variants/AdPlacements.h"
#include "app/variants/M_AB.h"
#include "app/variants/RewardedVideo.h"
#include "battle/BattleInterstitial.h"
#include "battle/GameManager.h"
#include "battle/HalfTimeUI.h"
#include "battle/Level.h"
#include "fighters/ReviveControlle.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

using namespace platform;

GameTimer* GameTimer::Instance() {
    if (instance_) return instance_;
    return FindObjectOfType<GameTimer>(true);
}

void GameTimer::Awake() {
    if (!instance_) instance_ = this;
}

void GameTimer::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void GameTimer::Start() {
    if (Level* level = Level::Instance())
        if (level->Data) timeRemaining = level->Data->battleSeconds;
    if (BattleSecondsOverride > 0) timeRemaining = BattleSecondsOverride;
    // Taken after the override, since half time is worked out from it: an override of 60 puts half
    // time at 30 s whatever the level's own length.
    initialTime = timeRemaining;
    FsTime = FsInterval;
    timerIsRunning = true;
    if (!GameManager) GameManager = ::GameManager::Instance();
}

// A stored handle is not enough, as it can outlast its routine; the engine must still be running
// it.
bool GameTimer::IsReviveCountdownRunning() {
    ReviveControlle* revive = ReviveControlle::singleton;
    return revive && revive->CountDownCouroutine && Engine::Get().IsRunning(revive->CountDownCouroutine);
}

void GameTimer::DisplayTime(float v) {
    if (ui::Text* text = timeText.get()) text->SetText(FormatClock(v));
}

void GameTimer::Update() {
    ::GameManager* gm = GameManager.get();
    if (!gm) GameManager = gm = ::GameManager::Instance();
    if (IsReviveCountdownRunning() || (gm && gm->GameEnd)) return;
    if (gm && !gm->isStarted) return;
    // The last rival fell in time: the win's slow motion is not on the clock, or a rival
    // beaten in the last second would turn the win into a time-up.
    if (gm && gm->IsWinRoutineRunning()) return;

    const bool halftimeVariant = M_AB::CurrentABCheck(AB::Halftime);
    if (timerIsRunning) {
        if (timeRemaining > 0) {
            // One step feeds all three counters, so the clock, the advert interval and the
            // survived time stand still together whenever Update returns early.
            const float dt = GameTime().deltaTime();
            timeRemaining -= dt;
            FsTime -= dt;
            DisplayTime(timeRemaining);
            timePassed += dt;
            // In a 60 s battle the banner starts once less than 30 + 6 = 36 s remain. isHalfTime
            // makes this happen once per battle.
            if (halftimeVariant && timeRemaining < initialTime * 0.5f + HalfTimeLead &&
                !isHalfTime && !isNoAdd) {
                if (!BattleInterstitial::IsAvailable()) {
                    isNoAdd = true;  // skipped for the rest of the battle
                    return;
                }
                isHalfTime = true;
                if (HalfTimeUI* banner = halfTimeUI.get()) banner->StartTimer();
            }
        } else {
            log::Info("Time has run out!");
            // Reached on the update after the clock crosses zero, when the last step may have left
            // it slightly negative.
            timeRemaining = 0;
            timerIsRunning = false;
            if (gm) gm->TimeIsUp();
            SetEnabled(false);
            return;
        }
    }

    HalfTimeUI* banner = halfTimeUI.get();
    if (halftimeVariant && isHalfTime && !isNoAdd && banner && !banner->timeisUp) {
        const float t = timeRemaining - initialTime * 0.5f;
        // With t at 4.2 the text reads 5, and at 0.3 it reads 1. Between 6 and 5 the text is left
        // alone while the banner slides in. Below 0 the break begins, and timeisUp then keeps this
        // block from running again.
        if (t >= 0 && t < 5) {
            if (ui::Text* text = banner->timeText.get())
                text->SetText("Half time in  " + std::to_string(static_cast<int>(t + 1)));
        } else if (t < 0) {
            banner->TimeisUp();
        }
        // The advert slot cannot open during the countdown, but FsTime has already been reduced,
        // so a slot that came due opens on a later update.
        return;
    }
    if (M_AB::CurrentABCheck(AB::FSOnUpgrade) && FsTime < 0) UpgradeFsAvailable = true;
}

bool GameTimer::CanOfferMidBattleAdvert() const {
    ::GameManager* gm = GameManager.get();
    if (!gm) gm = ::GameManager::Instance();
    if (gm && (gm->GameEnd || gm->IsWinRoutineRunning())) return false;
    if (HalfTimeUI* banner = halfTimeUI.get(); banner && banner->IsRunning()) return false;
    if (ReviveControlle* revive = ReviveControlle::singleton) {
        GameObject* canvas = revive->ReviveCanvas.get();
        // Either sign of a revive offer blocks the advert: its canvas on screen or its countdown
        // running.
        if ((canvas && canvas->activeInHierarchy()) || IsReviveCountdownRunning()) return false;
    }
    return !fsShowing_ && !BattleInterstitial::IsShowing() && !RewardedVideo::IsShowing();
}

void GameTimer::ShowFSIfUpgradeFsAvailable() {
    if (!UpgradeFsAvailable || !CanOfferMidBattleAdvert()) return;
    Ref<GameTimer> self(this);
    // The timer may be gone when the advert closes, hence the Ref; the game speed is set in either
    // case. Resetting FsTime here makes the next slot wait another 45 s on the battle clock.
    const bool shown = BattleInterstitial::Show(AdPlacements::MidGameUpgradeFS, [self] {
        GameTimer* timer = self.get();
        if (timer) {
            timer->fsShowing_ = false;
            timer->FsTime = FsInterval;
            timer->UpgradeFsAvailable = false;
        }
        ::GameManager* gm = ::GameManager::Instance();
        // A win that began behind the advert keeps its slow motion, and WinGame restores play
        // speed itself.
        if (gm && gm->IsWinRoutineRunning())
            GameTime().SetTimeScale(::GameManager::WinSlowMotion);
        else
            ::GameManager::SetPlayTimeScale();
    });
    if (shown) fsShowing_ = true;
}

std::string GameTimer::GetSurvided() const {
    return FormatClock(timePassed);
}

std::string GameTimer::FormatClock(float v) {
    // Written as a negated comparison so that NaN also becomes 0. With the added second, 59.5
    // turns into 60.5 and reads 01:00, and 0 reads 00:01.
    if (!(v > 0)) v = 0;
    v += 1;
    int minutes = static_cast<int>(std::floor(v / 60));
    int seconds = static_cast<int>(std::floor(std::fmod(v, 60.0f)));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, seconds);
    return buf;
}
