#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform::ui {
class Button;
class CanvasGroup;
}  // namespace platform::ui

// Starts the next tournament match after a rewarded video; pulses while it can be pressed.
class ButtonTournamentBattle : public platform::Component {
public:
    platform::Ref<platform::ui::Button> CurrentButton;
    platform::Ref<platform::ui::CanvasGroup> CanvasGroup;  // scene data

    void Press();
    void OnTournamentRefresh(bool interactable);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void RefreshPulse();
    void SetInteractable(bool on);

    platform::EventHandle clickHandle_, refreshHandle_, loadedHandle_;
    bool loadedSubscribed_ = false;
};
