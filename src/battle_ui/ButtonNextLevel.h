#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform {
class GameObject;
namespace ui {
class Button;
}
}  // namespace platform

// Leaves the win flow's unlock panel for the leaderboard: the button grows in after
// OpeningDelay, and a press shows the leaderboard and closes the unlock panel.
class ButtonNextLevel : public platform::Component {
public:
    static constexpr float GrowSeconds = 0.5f;

    float OpeningDelay = 0;
    platform::Ref<platform::ui::Button> CurrentButton;  // the button on this object when unset
    // The leaderboard shown after a win (scene data). Without one the win path goes straight
    // on to the next button's scene change.
    platform::Ref<platform::GameObject> LeaderBoard;
    // Raised one frame after LeaderBoard is shown: its opening routine starts there.
    static inline platform::Event<> OnOpenLeaderBoard;

    void Click();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Routine IOpenLeaderBoard();
    platform::EventHandle clickHandle_;
};
