#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform::ui {
class Button;
}

// Base of the simple click handlers on an engine button: while enabled the button's
// only click listener is CurrentButtonOnClick.
class ButtonBehaviour : public platform::Component {
public:
    platform::Ref<platform::ui::Button> currentButton;  // the button on this object when unset

protected:
    virtual void OnEnableVirtual() {}
    virtual void OnDisableVirtual() {}
    virtual void CurrentButtonOnClick() {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void TakeButton();
};
