#pragma once
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace platform::ui {

// Raises onClick when pressed and released over it while interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    // Acts as a click from code (still refused when not interactable).
    bool Press();
};

}  // namespace platform::ui
