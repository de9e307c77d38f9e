/*
 * Fills in one leaderboard row and animates its position, scale and rank number. Initialize sets
 * up a whole row, while Refresh, SetRank and UpdateScore rewrite parts of it later. Each widget is
 * reached through a Ref that is tested before use, so a row with widgets missing still works. The
 * animations are coroutines that advance once per frame, and they hold a Ref to the row because it
 * can be destroyed while they wait.
 */
#include "tournament/LeaderboardPlayerSlot.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tournament/FlagView.h"

using namespace platform;

// Looks the transform up on first use and keeps it, so callers need no set-up order. The
// const_cast lets const getters such as Height fill the cache. The result can be null, which the
// callers here test.
ui::RectTransform* LeaderboardPlayerSlot::rect() const {
    if (!m_RectTransform)
        const_cast<LeaderboardPlayerSlot*>(this)->m_RectTransform = GetComponent<ui::RectTransform>();
    return m_RectTransform.get();
}

void LeaderboardPlayerSlot::SetRank(int rank) {
    m_Rank = rank;
    if (ui::Text* t = m_RankTxt.get()) t->text = "#" + std::to_string(rank);
}

float LeaderboardPlayerSlot::Height() const {
    ui::RectTransform* rt = rect();
    return rt ? rt->rect().height : 0;
}

Vector2 LeaderboardPlayerSlot::AnchoredPosition() const {
    ui::RectTransform* rt = rect();
    return rt ? rt->anchoredPosition() : Vector2(0, 0);
}

void LeaderboardPlayerSlot::SetAnchoredPosition(Vector2 p) {
    if (ui::RectTransform* rt = rect()) rt->SetAnchoredPosition(p);
}

// Returns a reference, so the fallback has to be a static string that outlives the call.
const std::string& LeaderboardPlayerSlot::playerName() const {
    static const std::string none;
    return m_PlayerName ? m_PlayerName->text : none;
}

void LeaderboardPlayerSlot::Initialize(Vector2 anchoredPosition, int rank, const std::string& name,
                                       const FlagSprite* flag, const LeaderboardBackgroundColors& colors,
                                       const MedalLook* medal, bool isPlayer, int score) {
    SetAnchoredPosition(anchoredPosition);
    SetRank(rank);
    if (FlagView* f = m_FlagIcon.get()) {
        f->Paint(flag);
        f->gameObject().SetActive(InAppPurchasesEnabled);
    }
    if (ui::Text* t = m_PlayerName.get()) t->text = name;
    if (ui::Image* i = m_Background.get()) i->color = colors.backgroundColor;
    if (ui::Image* i = m_RankBackground.get()) i->color = colors.rankBackgroundColor;
    // The score text is written for every row but shown on the player's row alone, like the
    // outline.
    if (ui::Text* t = m_Score.get()) {
        t->text = std::to_string(score);
        t->gameObject().SetActive(isPlayer);
    }
    if (GameObject* o = m_Outline.get()) o->SetActive(isPlayer);
    SetMedal(medal);
    for (auto& fx : m_FXValidation)
        if (GameObject* g = fx.get()) g->SetActive(false);
}

// Used when a row takes another rank: name, flag, score and position stay as Initialize left them.
void LeaderboardPlayerSlot::Refresh(int rank, const LeaderboardBackgroundColors& colors,
                                    const MedalLook* medal) {
    SetRank(rank);
    if (ui::Image* i = m_Background.get()) i->color = colors.backgroundColor;
    if (ui::Image* i = m_RankBackground.get()) i->color = colors.rankBackgroundColor;
    SetMedal(medal);
}

// A null medal hides the image and leaves its old sprite and colour in place; a later non-null
// medal overwrites both.
void LeaderboardPlayerSlot::SetMedal(const MedalLook* medal) {
    ui::Image* m = m_Medal.get();
    if (!m) return;
    m->gameObject().SetActive(medal != nullptr);
    if (!medal) return;
    m->sprite = medal->name;
    m->color = medal->color;
}

void LeaderboardPlayerSlot::OnValidation() {
    for (auto& fx : m_FXValidation)
        if (GameObject* g = fx.get()) g->SetActive(true);
}

// Moves by one row pitch: at y 100, with height 80 and margin 10, the row lands at y 10.
void LeaderboardPlayerSlot::MoveSlotDown(float margin) {
    Vector2 p = AnchoredPosition();
    p.y -= Height() + margin;
    SetAnchoredPosition(p);
}

Routine LeaderboardPlayerSlot::MoveAnchoredPosition(Vector2 target, float duration) {
    Ref<LeaderboardPlayerSlot> self(this);
    const Vector2 start = AnchoredPosition();
    float elapsed = 0;
    // A duration of 0 or less skips the loop, so nothing divides by zero and the row jumps
    // straight to the target. With duration 0.2 and frames of 0.1 the row is placed at 0, then at
    // half way, then on the target by the line after the loop.
    while (elapsed < duration) {
        const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
        SetAnchoredPosition(start + (target - start) * t);
        elapsed += Engine::Get().time().deltaTime();
        co_await NextFrame();
        // The row may have been destroyed during the wait, so this test must come before any
        // member is touched.
        if (!self) co_return;
    }
    SetAnchoredPosition(target);
}

Routine LeaderboardPlayerSlot::Scale(float finalScale, float duration) {
    Ref<LeaderboardPlayerSlot> self(this);
    // Starts from the present scale, so a call made part way through a change carries on without a
    // jump.
    const Vector3 start = transform().localScale();
    const Vector3 target(finalScale);
    float elapsed = 0;
    while (elapsed < duration) {
        const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
        transform().SetLocalScale(start + (target - start) * t);
        elapsed += Engine::Get().time().deltaTime();
        co_await NextFrame();
        if (!self) co_return;  // the row is gone: nothing to set
    }
    transform().SetLocalScale(target);
}

Routine LeaderboardPlayerSlot::ChangeRank(int rank, bool animate, float duration) {
    Ref<LeaderboardPlayerSlot> self(this);
    if (animate && duration > 0) {
        // The starting rank is copied because SetRank overwrites m_Rank on each pass.
        const int from = m_Rank;
        float elapsed = 0;
        while (elapsed < duration) {
            // Rounds to the nearest whole rank: going from 10 to 4, half of the duration shows #7.
            SetRank(static_cast<int>(std::lround(from + (rank - from) * (elapsed / duration))));
            elapsed += Engine::Get().time().deltaTime();
            co_await NextFrame();
            if (!self) co_return;
        }
    }
    // Reached at once when animate is false or the duration is not positive; otherwise it replaces
    // the last rounded step with the exact rank.
    SetRank(rank);
}

void LeaderboardPlayerSlot::UpdateScore(int score) {
    if (ui::Text* t = m_Score.get()) t->text = std::to_string(score);
}
