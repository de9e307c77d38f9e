#pragma once
#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"

namespace platform::ui {

class Graphic;

// Base of the pressable controls: tracks hover and press, tints its target
// graphic, and says whether it is interactable (its own flag and the canvas groups).
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // defaults to a graphic on the same object
    // Tints multiplied into the target's colour.
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool IsInteractable() const;
    bool isPointerInside() const { return inside_; }
    bool isPressed() const { return pressed_; }
    // The tint for the current state.
    Color currentTint() const;

    void OnPointerEnter(PointerEventData&) override { inside_ = true; }
    void OnPointerExit(PointerEventData&) override { inside_ = false; }
    void OnPointerDown(PointerEventData&) override;
    void OnPointerUp(PointerEventData&) override { pressed_ = false; }

protected:
    void OnDisable() override {
        inside_ = false;
        pressed_ = false;
    }

private:
    bool inside_ = false;
    bool pressed_ = false;
};

}  // namespace platform::ui
