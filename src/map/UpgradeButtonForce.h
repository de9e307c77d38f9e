#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"

namespace platform::ui {
class CanvasGroup;
}
class ButtonBase;
class UserDataManager;

// Leads a new player to the city once: on the third level, with no step bought and at
// least 100 coins, the rest of the menu fades out of reach and this button pulses until
// `PlayButton` is pressed.
class UpgradeButtonForce : public platform::Component {
public:
    platform::Ref<platform::ui::CanvasGroup> MainCanvasGroup;
    platform::Ref<platform::ui::CanvasGroup> ButtonCanvasGroup;
    platform::Ref<ButtonBase> PlayButton;
    // Tells the player why the rest of the menu went away; shown only while forcing.
    platform::Ref<platform::GameObject> Hint;
    ::UserDataManager* userDataManager = nullptr;  // from the application container when unset

    static bool ShouldForce(int level, int step, int coins) {
        return level == 3 && step == 0 && coins >= 100;
    }
    bool forcing() const { return forcing_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Release();

    bool forcing_ = false;
    platform::Tween pulse_;
    platform::EventHandle pressHandle_;
};
