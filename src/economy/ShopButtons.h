#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform::ui {
class Button;
}

// Plain buttons that open or close the shop; each works once until shown again.
class ButtonShopOpen : public platform::Component {
public:
    platform::Ref<platform::ui::Button> CurrentButton;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::EventHandle click_{};
    bool subscribed_ = false;
};

class ButtonShopClose : public platform::Component {
public:
    platform::Ref<platform::ui::Button> CurrentButton;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::EventHandle click_{};
    bool subscribed_ = false;
};
