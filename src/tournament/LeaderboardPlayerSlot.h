#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "tournament/LeaderboardData.h"

namespace platform {
class GameObject;
namespace ui {
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace platform
class FlagView;

// One row of the leaderboard: rank, flag, name, score, colours and medal.
class LeaderboardPlayerSlot : public platform::Component {
public:
    // Flags show only where the store offers in-app purchases; the desktop build does.
    static inline bool InAppPurchasesEnabled = true;

    platform::Ref<platform::ui::Text> m_RankTxt;
    platform::Ref<FlagView> m_FlagIcon;
    platform::Ref<platform::ui::Text> m_PlayerName, m_Score;
    platform::Ref<platform::ui::Image> m_Background, m_RankBackground;
    platform::Ref<platform::GameObject> m_Outline;
    platform::Ref<platform::ui::Image> m_Medal;
    std::vector<platform::Ref<platform::GameObject>> m_FXValidation;

    int Rank() const { return m_Rank; }
    void SetRank(int rank);
    // 0 / (0, 0) once the row is gone.
    float Height() const;
    platform::Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(platform::Vector2 p);
    platform::ui::RectTransform* rect() const;

    void Initialize(platform::Vector2 anchoredPosition, int rank, const std::string& name,
                    const FlagSprite* flag, const LeaderboardBackgroundColors& colors, const MedalLook* medal,
                    bool isPlayer, int score);
    void Refresh(int rank, const LeaderboardBackgroundColors& colors, const MedalLook* medal);
    void SetMedal(const MedalLook* medal);
    void OnValidation();
    void MoveSlotDown(float margin);
    // Frame by frame over `duration` seconds of game time, ending exactly on the target.
    platform::Routine MoveAnchoredPosition(platform::Vector2 finalAnchoredPosition, float duration);
    platform::Routine Scale(float finalScale, float duration);
    platform::Routine ChangeRank(int rank, bool animate, float duration);
    void UpdateScore(int score);
    const std::string& playerName() const;

private:
    int m_Rank = 0;
    platform::Ref<platform::ui::RectTransform> m_RectTransform;
};
