#pragma once
#include "platform/core/Component.h"

namespace platform {
class GameObject;
namespace ui {
class Button;
}
}  // namespace platform

// Hands over to the real button where the ranking flow runs (in every run).
class ButtonDisabler : public platform::Component {
public:
    platform::Ref<platform::ui::Button> button;
    platform::Ref<platform::GameObject> TaptoContinue;

protected:
    void Start() override;
};
