/*
 * Runs the leaderboard step after a win, or skips it when neither ranking test is on. Start sets
 * up the scene for one of the two cases and publishes the singleton. Open, reached from outside or
 * from the first press seen in Update, starts the LeaderBoardOpen routine at most once. That
 * routine reveals the board, passes the scores to its LeaderboardLayoutView and later brings in
 * the button.
 */
#include "tournament/LeaderBoardSystem.h"

#include "app/variants/M_AB.h"
#include "data/PrefKeys.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTweens.h"
#include "platform/ui/Text.h"
#include "tournament/LeaderboardLayoutView.h"

using namespace platform;

void LeaderBoardSystem::Start() {
    if (ui::Text* t = RewardText.get()) t->text = "100";
    // With a ranking test on, the button waits hidden until LeaderBoardOpen shows it. Otherwise it
    // is shown at once and this object switches itself off.
    if (M_AB::CurrentABCheck(AB::Ranking) || M_AB::CurrentABCheck(AB::MetaRanking)) {
        if (ui::Button* b = button.get()) {
            b->SetEnabled(true);
            b->gameObject().SetActive(false);
        }
    } else {
        if (ui::Text* t = TaptoContinue.get()) t->gameObject().SetActive(false);
        if (ui::Button* b = button.get()) {
            b->gameObject().SetActive(true);
            if (auto* rt = b->GetComponent<ui::RectTransform>()) rt->SetAnchoredPosition({0, 569});
        }
        gameObject().SetActive(false);
    }
    // Set even when the object has just switched itself off, so Open can still be reached and can
    // switch it on again.
    singleton = this;
}

void LeaderBoardSystem::OnDestroy() {
    // Another instance may have taken the singleton over in the meantime; its pointer must stay.
    if (singleton == this) singleton = nullptr;
}

void LeaderBoardSystem::Update() {
    // Only the Ranking test opens on a press. Under MetaRanking alone, something else has to call
    // Open.
    if (!M_AB::CurrentABCheck(AB::Ranking) || once) return;
    bool down = false;
    for (const auto& change : input::Input::fingerChanges())
        if (change.kind == input::Input::FingerChange::Kind::Down) down = true;
    if (down) {
        once = true;
        Open();
    }
}

void LeaderBoardSystem::Open() {
    // The button of the win flow and the first press can both ask: the board runs once.
    if (opened_) return;
    if (!gameObject().activeInHierarchy()) gameObject().SetActive(true);
    // Under a hidden parent it cannot run yet; a later ask may.
    if (!gameObject().activeInHierarchy()) return;
    // Set only once the routine can start, so an attempt under a hidden parent does not use up the
    // single showing.
    opened_ = true;
    StartRoutine(LeaderBoardOpen());
}

Routine LeaderBoardSystem::LeaderBoardOpen() {
    if (transform().childCount() > 1) transform().GetChild(1)->gameObject().SetActive(true);
    if (GameObject* board = LeaderBoard.get()) {
        board->SetActive(true);
        // The nearest group above the board fades it in.
        for (Transform* up = board->transform().parent(); up; up = up->parent())
            if (auto* group = up->gameObject().GetComponent<ui::CanvasGroup>()) {
                ui::RectTweens::Fade(*group, 1.0f, 0.5f);
                break;
            }
        if (auto* view = board->GetComponent<LeaderboardLayoutView>()) {
            const int p =
                PlayerPrefs::GetInt(PrefKeys::PreviousPlayerScore, PrefKeys::PreviousPlayerScoreDefault);
            // The view may finish after this object is gone, so the callback holds a Ref and
            // checks it instead of using a bare this.
            Ref<LeaderBoardSystem> self(this);
            view->Show(p, p + ScoreStep, "You", PlayerFlag, [self] {
                if (self) self->OnLeaderboardShown();
            });
            // Saved as soon as the showing starts, so leaving during the animation keeps the
            // points. A stored 40 is shown as 40 to 45 and saved as 45.
            PlayerPrefs::SetInt(PrefKeys::PreviousPlayerScore, p + ScoreStep);
        }
    }
    // Counted from the opening, not from the end of the board's animation, so the button can
    // appear while the rows still move.
    co_await Wait(ButtonDelay);
    if (ui::Button* b = button.get()) {
        b->transform().SetParent(&transform(), false);
        b->gameObject().SetActive(true);
    }
}

void LeaderBoardSystem::NextButtonOpen() {
    if (transform().childCount() > 3) transform().GetChild(3)->gameObject().SetActive(true);
}
