/*
 * Folds the control's own flag, its active state and its canvas groups into one answer, which
 * gates presses and picks the tint.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace platform::ui {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && GroupInteractable(gameObject());
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) pressed_ = true;
}

// Disabled wins over pressed, and pressed over hover.
Color Selectable::currentTint() const {
    if (!IsInteractable()) return disabledColor;
    if (pressed_) return pressedColor;
    if (inside_) return highlightedColor;
    return normalColor;
}

}  // namespace platform::ui
