/*
 * Ties a button's click to a virtual handler for as long as the component is enabled.
 */
#include "battle_ui/ButtonBehaviour.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

using namespace platform;

void ButtonBehaviour::TakeButton() {
    if (!currentButton) currentButton = GetComponent<ui::Button>();
}

void ButtonBehaviour::Awake() {
    TakeButton();
}

void ButtonBehaviour::OnEnable() {
    // Builders often set the button after the component came alive.
    TakeButton();
    if (currentButton) {
        // Cleared before subscribing, so enabling again does not stack a second listener;
        // listeners added elsewhere go too.
        currentButton->onClick.Clear();
        Ref<ButtonBehaviour> self(this);
        currentButton->onClick.Subscribe([self] {
            if (self) self->CurrentButtonOnClick();
        });
    }
    OnEnableVirtual();
}

void ButtonBehaviour::OnDisable() {
    if (currentButton) currentButton->onClick.Clear();
    OnDisableVirtual();
}
