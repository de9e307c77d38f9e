/*
 * Checks each frame for a running battle whose clock has reached afterSeconds, then triggers the
 * chosen outcome once and does nothing more.
 */
#include "content/battle_ui/DeveloperOutcome.h"

#include "battle/GameManager.h"
#include "battle/GameTimer.h"
#include "battle_ui/ShorcutManager.h"
#include "platform/core/Log.h"

using namespace platform;

void DeveloperOutcome::Update() {
    if (fired_) return;
    GameManager* gm = GameManager::Instance();
    GameTimer* timer = GameTimer::Instance();
    if (!gm || !gm->isStarted || gm->GameEnd || !timer || timer->timePassed < afterSeconds) return;
    // Set before the outcome is chosen, so an unknown name or missing shortcuts also uses up the
    // single try.
    fired_ = true;
    log::Info(Str("[dev] forced outcome: ", outcome));
    if (outcome == "win") {
        if (ShorcutManager* s = shortcuts.get()) s->Wingame();
    } else if (outcome == "loss") {
        if (ShorcutManager* s = shortcuts.get()) s->Die();
    } else if (outcome == "timeup") {
        // The clock's own path: its next step finds the time gone.
        timer->timeRemaining = 0.0001f;
    }
}
