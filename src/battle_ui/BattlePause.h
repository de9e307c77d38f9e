#pragma once
#include "platform/core/Component.h"

namespace platform {
class GameObject;
}
class ButtonBase;

// Pauses the battle with a panel (resume, settings, leave): Escape or the gamepad's Start
// toggles it, and losing the window's focus pauses it. The game clock stops (time scale 0)
// and gets back the scale it had. The battle is not paused over a result panel, an advert or
// a scene change, nor while something else has already stopped the clock.
class BattlePause : public platform::Component {
public:
    platform::Ref<platform::GameObject> PausePanel;
    platform::Ref<ButtonBase> ResumeButton, SettingsButton, LeaveButton;

    bool isPaused() const { return paused_; }
    bool CanPause() const;
    // False when refused (see above).
    bool Pause();
    void Resume();
    // Leaves for the menu world, at play speed.
    void Leave();

protected:
    void Start() override;
    void Update() override;
    // Holds the clock at 0 while paused: a tap meant for the pause panel may end the
    // half-time break, or an advert may close, and either starts the clock again.
    void LateUpdate() override;
    void OnDestroy() override;

private:
    bool paused_ = false;
    bool hadFocus_ = true;
    float savedTimeScale_ = 1;
};
