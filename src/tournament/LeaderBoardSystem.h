#pragma once
#include "platform/core/Component.h"

namespace platform {
class GameObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace platform
class LeaderboardLayoutView;
struct FlagSprite;

// The win flow's leaderboard: shows the board with the player's score grown by 5 and,
// a little later, the continue button. One showing per Game scene, however it is asked for.
class LeaderBoardSystem : public platform::Component {
public:
    static constexpr int ScoreStep = 5;
    static constexpr float ButtonDelay = 3.0f;

    platform::Ref<platform::GameObject> LeaderBoard;  // carries the LeaderboardLayoutView
    bool once = false;
    platform::Ref<platform::ui::Text> RewardText;
    platform::Ref<platform::ui::Button> button;
    platform::Ref<platform::ui::Text> TaptoContinue;
    const FlagSprite* PlayerFlag = nullptr;

    static inline LeaderBoardSystem* singleton = nullptr;

    // Starts the opening routine unless the board has already been opened.
    void Open();
    platform::Routine LeaderBoardOpen();
    void NextButtonOpen();
    void OnLeaderboardShown() {}
    bool opened() const { return opened_; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool opened_ = false;
};
