#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/math/Math.h"
#include "tournament/LeaderboardData.h"

namespace platform::ui {
class RectTransform;
}
class LeaderboardPlayerSlot;
class UserDataManager;

// The animated board: the player's row is lifted out and enlarged, the other rows scroll
// down past it (fast, then slower) while the score counts up, rows leaving the bottom come
// back at the top with better ranks, then a gap opens and the player's row settles into it.
class LeaderboardLayoutView : public platform::Component {
public:
    platform::Ref<platform::ui::RectTransform> m_SlotParent;
    platform::Prefab m_SlotPrefab;  // one LeaderboardPlayerSlot row
    LeaderboardData m_LeaderboardData;
    LeaderboardAnimationData m_LeaderboardAnimationData;
    PseudoPool m_PseudoPool;
    FlagPool m_FlagPool;
    ::UserDataManager* UserDataManager = nullptr;

    // Where the analytics properties come from; the player's saved level and the
    // battles it took to reach it unless the SDK layer supplies its own.
    static inline std::function<std::string()> SdkLevel;
    static inline std::function<int()> SdkGameCount;

    std::vector<platform::Ref<LeaderboardPlayerSlot>> m_Slots;
    platform::Ref<LeaderboardPlayerSlot> m_PlayerSlot;
    int m_PlayerRank = 0;
    int previousRank = -1, newRank = -1;

    void Show(int previousScore, int newScore, const std::string& playerName, const FlagSprite* playerFlag,
              std::function<void()> onComplete);
    platform::Routine ShowAsync(int previousScore, int newScore, std::string playerName,
                                const FlagSprite* playerFlag);
    platform::Routine FillLayout(int previousScore, int newScore, std::string playerName,
                                 const FlagSprite* playerFlag);
    platform::Routine LaunchAnimation(int previousScore, int newScore);
    platform::Routine ProcessSlotsAndScoreIncrease(int currentScore, int finalScore, int rankStep,
                                                   float duration);
    platform::Routine MoveLastSlots(int targetRank);

    void CreateSlots(int previousScore, const std::string& playerName, const FlagSprite* playerFlag);
    void InitSlot(LeaderboardPlayerSlot& slot, platform::Vector2 anchoredPosition, int rank,
                  const std::string& userName, const FlagSprite* flag, bool isPlayer, int score);
    void InitNonPlayerSlot(LeaderboardPlayerSlot& slot, platform::Vector2 anchoredPosition, int rank);
    void SwitchLastSlotIndex();
    void RefreshPlayerRank(int rank);
    void FocusOnSlotIndex(int indexDelta);
    void Hide();
    void Dispose();
    int GetNextRank(int newScore);
    int GetRankEarned(int newScore);

    // The stored rank ("LeaderboardPlayerRank"), the data's start rank when none is stored.
    int StoredRank() const;
    // Seconds of one scroll step: the time left shared over the steps left, bent by 1.3;
    // a late step has no time left and gets 0.
    static float StepTime(float duration, float elapsed, int rankStep, int i);
    // The out-quadratic ease from 0 to 1.
    static float EaseOutQuad(float v) { return -v * (v - 2); }

    // Read by tests and the menu bot.
    int targetRank() const { return targetRank_; }
    bool running() const { return running_; }
    int stepsJumped() const { return stepsJumped_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    platform::Routine IShow(int previousScore, int newScore, std::string playerName,
                            const FlagSprite* playerFlag, std::function<void()> onComplete);
    platform::Routine WaitMilliseconds(int ms);
    void SendEvent(const char* name) const;
    float RowStep(size_t index) const;
    int PlayerLevel() const;

    int targetRank_ = -1;
    bool running_ = false;
    int stepsJumped_ = 0;
    std::vector<platform::Vector2> moveFrom_, moveTo_;  // reused by every scroll step
};
