/*
 * Plays the leaderboard showing as a chain of routines. Show starts IShow, which awaits ShowAsync;
 * that reads the stored rank, has FillLayout build the rows and run the climb, then reports the
 * end. The player stays in place while the other rows scroll down behind it, and the lowest row is
 * reused at the top. m_Slots holds those other rows from top to bottom, without the player, and
 * the scrolling depends on that order.
 */
#include "tournament/LeaderboardLayoutView.h"

#include <algorithm>
#include <cmath>

#include "app/flow/ContainerManager.h"
#include "data/PrefKeys.h"
#include "data/UserDataManager.h"
#include "platform/core/DiContainer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/sdk/Sdk.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "tournament/LeaderboardPlayerSlot.h"

using namespace platform;

void LeaderboardLayoutView::Awake() {
    // A manager that was already set is kept. If none can be resolved the pointer stays null and
    // PlayerLevel answers 1. The leading :: names the type, since the member has the same name.
    if (!UserDataManager && ContainerManager::MainContainer)
        UserDataManager = ContainerManager::MainContainer->TryResolve<::UserDataManager>();
}

void LeaderboardLayoutView::OnDestroy() {
    running_ = false;
}

int LeaderboardLayoutView::PlayerLevel() const {
    return UserDataManager ? UserDataManager->UserData.Progress.Level() : 1;
}

// The start rank from the board's data counts until a rank has been saved.
int LeaderboardLayoutView::StoredRank() const {
    return PlayerPrefs::GetInt(PrefKeys::LeaderboardPlayerRank,
                               m_LeaderboardData.LeaderboardRankData.playerStartRank);
}

// The score has no influence; the climb depends on the player's level and a fresh draw at each
// call.
int LeaderboardLayoutView::GetRankEarned(int /*newScore*/) {
    return LeaderboardRules::GetRankEarned(PlayerLevel(), Random::Get());
}

int LeaderboardLayoutView::GetNextRank(int newScore) {
    return LeaderboardRules::NextRank(m_PlayerRank, GetRankEarned(newScore));
}

// Shares the time left among the steps left, then raises the share to the power 1.3. Shares under
// a second get shorter, so early steps run fast and the saved time goes to the later ones. With 4
// s and 100 steps the first share is 0.04 s and the step about 0.015 s; a last step with 1 s left
// takes the full second.
float LeaderboardLayoutView::StepTime(float duration, float elapsed, int rankStep, int i) {
    const int left = rankStep - i;
    if (left <= 0) return 0;
    // When the time is used up the rest becomes 0, so the remaining steps take no time.
    const float remaining = std::max(0.0f, duration - elapsed);
    return std::pow(remaining / static_cast<float>(left), 1.3f);
}

void LeaderboardLayoutView::SendEvent(const char* name) const {
    // The hooks win when they are set; otherwise the level and the level minus one are sent, with
    // the game count never below 0.
    const std::string level = SdkLevel ? SdkLevel() : std::to_string(PlayerLevel());
    const int games = SdkGameCount ? SdkGameCount() : std::max(0, PlayerLevel() - 1);
    sdk::Sdk::Ads().CustomEvent(name, {{"level_number", level},
                                       {"game_count", std::to_string(games)},
                                       {"previous_rank", std::to_string(previousRank)},
                                       {"new_rank", std::to_string(newRank)}});
}

void LeaderboardLayoutView::Show(int previousScore, int newScore, const std::string& playerName,
                                 const FlagSprite* playerFlag, std::function<void()> onComplete) {
    StartRoutine(IShow(previousScore, newScore, playerName, playerFlag, std::move(onComplete)));
}

// The name is taken by value because the routine goes on after Show has returned, when a reference
// could point to a dead string. playerFlag is a plain pointer and must stay valid by itself.
Routine LeaderboardLayoutView::IShow(int previousScore, int newScore, std::string playerName,
                                     const FlagSprite* playerFlag, std::function<void()> onComplete) {
    co_await ShowAsync(previousScore, newScore, std::move(playerName), playerFlag);
    if (onComplete) onComplete();
}

Routine LeaderboardLayoutView::ShowAsync(int previousScore, int newScore, std::string playerName,
                                         const FlagSprite* playerFlag) {
    running_ = true;
    gameObject().SetActive(true);
    // Has to come before GetNextRank, which subtracts the climb from m_PlayerRank.
    m_PlayerRank = previousRank = StoredRank();
    newRank = GetNextRank(newScore);
    SendEvent("show_leaderboard");
    co_await FillLayout(previousScore, newScore, std::move(playerName), playerFlag);
    Hide();
    running_ = false;
}

Routine LeaderboardLayoutView::FillLayout(int previousScore, int newScore, std::string playerName,
                                          const FlagSprite* playerFlag) {
    CreateSlots(previousScore, playerName, playerFlag);
    LeaderboardPlayerSlot* player = m_PlayerSlot.get();
    // Must run before the player's row is lifted out, because the column's offset is added to that
    // row's position below.
    FocusOnSlotIndex(player && player->Rank() < m_LeaderboardData.playerSlotIndex ? 2 : 1);
    // A player already at rank 1 has nowhere to climb, so the board is just held for 1.5 seconds.
    // The same happens when no player row was made.
    if (player && player->Rank() >= 2) {
        // Lifted out of the column and drawn over it, where it stood on screen.
        ui::RectTransform* column = m_SlotParent.get();
        const Vector2 offset = column ? column->anchoredPosition() : Vector2(0, 0);
        player->transform().SetParent(&transform(), false);
        player->transform().SetAsLastSibling();
        // The position was relative to the column. Under the new parent the column's own offset is
        // added, or the row would jump.
        player->SetAnchoredPosition(player->AnchoredPosition() + offset);
        co_await LaunchAnimation(previousScore, newScore);
    } else {
        co_await WaitMilliseconds(1500);
    }
}

Routine LeaderboardLayoutView::WaitMilliseconds(int ms) {
    co_await Wait(static_cast<float>(ms) / 1000.0f);
}

void LeaderboardLayoutView::CreateSlots(int previousScore, const std::string& playerName,
                                        const FlagSprite* playerFlag) {
    ui::RectTransform* column = m_SlotParent.get();
    if (!column || !m_SlotPrefab.valid()) return;
    const int p = m_PlayerRank;
    const int k = m_LeaderboardData.playerSlotIndex;
    float height = 0;
    for (int i = 0; i < m_LeaderboardData.slotCount; ++i) {
        // The player sits at row k unless the rank is too small for that many rows above it. With
        // k = 3 and seven rows, rank 10000 shows 9997 to 10003 with the player fourth, while rank
        // 2 shows 2 to 8 with the player on top.
        const int rank = p < k ? p + i : p - k + i;
        GameObject* row = Instantiate(m_SlotPrefab, &column->transform());
        auto* slot = row ? row->GetComponent<LeaderboardPlayerSlot>() : nullptr;
        if (!slot) continue;
        const Vector2 at(0, -height);
        if (rank == p) {
            InitSlot(*slot, at, rank, playerName, playerFlag, true, previousScore);
            m_PlayerSlot = slot;
        } else {
            InitNonPlayerSlot(*slot, at, rank);
            m_Slots.emplace_back(slot);
        }
        // The player's row counts too, which leaves its place free in the column once it is lifted
        // out.
        height += slot->Height() + m_LeaderboardData.margin;
    }
    Vector2 size = column->sizeDelta();
    size.y = height;
    column->SetSizeDelta(size);
}

void LeaderboardLayoutView::InitNonPlayerSlot(LeaderboardPlayerSlot& slot, Vector2 anchoredPosition,
                                              int rank) {
    Random& random = Random::Get();
    // The limits ask for two characters or more with no upper bound.
    const std::string name = m_PseudoPool.GetRandomString(1, -1, random);
    InitSlot(slot, anchoredPosition, rank, name, m_FlagPool.GetRandom(random), false, 0);
}

void LeaderboardLayoutView::InitSlot(LeaderboardPlayerSlot& slot, Vector2 anchoredPosition, int rank,
                                     const std::string& userName, const FlagSprite* flag, bool isPlayer,
                                     int score) {
    const auto colors = m_LeaderboardData.LeaderboardRankData.GetBackgroundColorsByRank(rank, isPlayer);
    slot.Initialize(anchoredPosition, rank, userName, flag, colors, m_LeaderboardData.GetMedalByRank(rank),
                    isPlayer, score);
}

void LeaderboardLayoutView::FocusOnSlotIndex(int indexDelta) {
    ui::RectTransform* column = m_SlotParent.get();
    if (!column) return;
    // The first row stands for the height of all rows; with no rows only the margin counts.
    const float first = m_Slots.empty() || !m_Slots.front() ? 0 : m_Slots.front()->Height();
    Vector2 p = column->anchoredPosition();
    // A negative y moves the column down. Rows 100 high with a margin of 10 give -110 for a delta
    // of 1.
    p.y = -(first + m_LeaderboardData.margin) * static_cast<float>(indexDelta);
    column->SetAnchoredPosition(p);
}

float LeaderboardLayoutView::RowStep(size_t index) const {
    const LeaderboardPlayerSlot* s = index < m_Slots.size() ? m_Slots[index].get() : nullptr;
    return (s ? s->Height() : 0) + m_LeaderboardData.margin;
}

Routine LeaderboardLayoutView::LaunchAnimation(int previousScore, int newScore) {
    // Drawn once here and handed on, so the number of scroll steps matches the target rank.
    const int rankStep = GetRankEarned(newScore);
    targetRank_ = std::max(1, m_PlayerRank - rankStep);
    // Kept at once: leaving before the climb has been shown must not lose it.
    PlayerPrefs::SetInt(PrefKeys::LeaderboardPlayerRank, targetRank_);
    const LeaderboardAnimationData& a = m_LeaderboardAnimationData;
    // The slot is fetched again after each wait, since Dispose may have cleared it in between.
    if (LeaderboardPlayerSlot* p = m_PlayerSlot.get())
        co_await p->Scale(a.playerUpScaleFactor, a.playerUpScaleDuration);
    co_await ProcessSlotsAndScoreIncrease(previousScore, newScore, rankStep, a.duration);
    co_await WaitMilliseconds(300);
    co_await MoveLastSlots(targetRank_);
    if (LeaderboardPlayerSlot* p = m_PlayerSlot.get()) co_await p->Scale(1.0f, a.playerDownScaleDuration);
    co_await WaitMilliseconds(300);
    RefreshPlayerRank(targetRank_);
    co_await WaitMilliseconds(a.WaitingTimeInMilliSeconds());
}

// Makes one scroll step per place climbed and fits them all into the duration. scheduled adds up
// the planned step times and elapsed the real time spent. Steps are often shorter than a frame, so
// after an animated step some are done at once without waiting. At 33 ms a frame and 15 ms a step,
// the second step is behind (0.033 against 0.030) and jumps, and the third (about 0.045) is
// animated again.
Routine LeaderboardLayoutView::ProcessSlotsAndScoreIncrease(int currentScore, int finalScore, int rankStep,
                                                            float duration) {
    Time& time = Engine::Get().time();
    float elapsed = 0, scheduled = 0;
    for (int i = 0; i < rankStep; ++i) {
        // The score rises fast at first and slows down. Going from 40 to 45 in 100 steps, step 50
        // gives t = 0.75, so 43.75 is shown as 44.
        const float t = EaseOutQuad(static_cast<float>(i) / static_cast<float>(rankStep));
        if (LeaderboardPlayerSlot* p = m_PlayerSlot.get())
            p->UpdateScore(static_cast<int>(std::lround(currentScore + (finalScore - currentScore) * t)));
        const float step = StepTime(duration, elapsed, rankStep, i);
        scheduled += step;
        if (elapsed <= scheduled) {
            // Every row one row down, side by side, over the step time.
            const size_t n = m_Slots.size();
            moveFrom_.resize(n);
            moveTo_.resize(n);
            for (size_t r = 0; r < n; ++r) {
                const Vector2 from = m_Slots[r] ? m_Slots[r]->AnchoredPosition() : Vector2(0, 0);
                // Both ends are fixed before the move, so every frame is computed from them and
                // rounding does not build up over the frames.
                moveFrom_[r] = from;
                moveTo_[r] = Vector2(from.x, from.y - RowStep(r));
            }
            const double startReal = time.realtimeSinceStartup();
            float moved = 0;
            for (;;) {
                // A step of no length goes straight to its end, which also avoids a division by
                // zero.
                const float k = step > 0 ? std::clamp(moved / step, 0.0f, 1.0f) : 1.0f;
                for (size_t r = 0; r < n; ++r)
                    if (LeaderboardPlayerSlot* s = m_Slots[r].get())
                        s->SetAnchoredPosition(moveFrom_[r] + (moveTo_[r] - moveFrom_[r]) * k);
                if (k >= 1.0f) break;
                co_await NextFrame();
                moved += time.deltaTime();
            }
            // Measured on the real clock, so the last frame's overshoot past the step time is
            // counted and later steps can make up for it.
            elapsed += static_cast<float>(time.realtimeSinceStartup() - startReal);
        } else {
            // Behind the schedule: jump until it has caught up.
            for (auto& s : m_Slots)
                if (s) s->MoveSlotDown(m_LeaderboardData.margin);
            ++stepsJumped_;
        }
        // Needed after animated and jumped steps alike: each step moves the rows by one place, and
        // the top has to be filled again.
        SwitchLastSlotIndex();
    }
    // The loop stops at i = rankStep - 1, where t is still below 1, so the exact final score is
    // set here.
    if (LeaderboardPlayerSlot* p = m_PlayerSlot.get()) p->UpdateScore(finalScore);
}

// Moves the lowest row above the first one with the next better rank and a new name and flag, so a
// long climb needs no new objects. A first row of rank 9997 gets 9996 above it.
void LeaderboardLayoutView::SwitchLastSlotIndex() {
    if (m_Slots.size() < 2 || !m_Slots.front() || !m_Slots.back()) return;
    LeaderboardPlayerSlot& first = *m_Slots.front();
    // Nothing stands above rank 1, so the rows then stay as they are.
    if (first.Rank() - 1 <= 0) return;
    // A copy of the Ref, because pop_back below removes the element it came from.
    Ref<LeaderboardPlayerSlot> last = m_Slots.back();
    const Vector2 top(first.AnchoredPosition().x,
                      first.AnchoredPosition().y + first.Height() + m_LeaderboardData.margin);
    InitNonPlayerSlot(*last, top, first.Rank() - 1);
    m_Slots.pop_back();
    m_Slots.insert(m_Slots.begin(), last);
}

// Makes room for the player at the target rank. After a climb from 10000 to 9900, the row behind
// the player carries 9900; it and the rows below move down one place and each take the next rank,
// so it becomes 9901. Better-ranked rows do not move.
Routine LeaderboardLayoutView::MoveLastSlots(int targetRank) {
    for (auto& ref : m_Slots) {
        LeaderboardPlayerSlot* s = ref.get();
        if (!s || s->Rank() < targetRank) continue;
        s->MoveSlotDown(m_LeaderboardData.margin);
        const int rank = s->Rank() + 1;
        s->Refresh(rank, m_LeaderboardData.LeaderboardRankData.GetBackgroundColorsByRank(rank, false),
                   m_LeaderboardData.GetMedalByRank(rank));
    }
    co_await NextFrame();
    // The shift left a row too low, so it is reused at the top once more.
    SwitchLastSlotIndex();
}

void LeaderboardLayoutView::RefreshPlayerRank(int rank) {
    if (LeaderboardPlayerSlot* p = m_PlayerSlot.get()) {
        p->Refresh(rank, m_LeaderboardData.LeaderboardRankData.GetBackgroundColorsByRank(rank, true),
                   m_LeaderboardData.GetMedalByRank(rank));
        p->OnValidation();
    }
    // Stores the same rank that LaunchAnimation saved before the climb. m_PlayerRank keeps the old
    // value until ShowAsync reads the store again.
    PlayerPrefs::SetInt(PrefKeys::LeaderboardPlayerRank, rank);
}

void LeaderboardLayoutView::Hide() {
    // Only reports the end. The rows stay on screen until Dispose.
    SendEvent("hide_leaderboard");
}

void LeaderboardLayoutView::Dispose() {
    Tweens::Scale(transform(), 0.0f, 0.25f);
    // Done before the rows are cleared, because the offset uses the height of the first one.
    FocusOnSlotIndex(m_PlayerRank >= m_LeaderboardData.playerSlotIndex ? 1 : 0);
    for (auto& s : m_Slots)
        if (s) Destroy(&s->gameObject());
    m_Slots.clear();
    previousRank = newRank = -1;
    // The player's row is not in m_Slots, so it needs its own removal.
    if (m_PlayerSlot) Destroy(&m_PlayerSlot->gameObject());
    m_PlayerSlot = nullptr;
}
