#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerEvents.h"

namespace platform::ui {

class RectTransform;

// Moves its content inside the viewport by dragging. Clamped keeps the content
// covering the viewport (a content smaller than the viewport stays at its top
// left); inertia keeps it gliding after release.
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    enum class MovementType { Unrestricted, Clamped };
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // this object's rectangle when empty
    bool horizontal = true, vertical = true;
    MovementType movementType = MovementType::Clamped;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    Event<Vector2> onValueChanged;    // normalised position

    Vector2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {0, 0}; }
    bool isDragging() const { return dragging_; }
    // How far the last drag tried to go past the ends, in canvas units (content movement).
    Vector2 overscroll() const { return overscroll_; }

    // 0 = left / bottom, 1 = right / top.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    // Puts the content's anchored position at `p`, clamped, raising onValueChanged on change.
    void SetContentPosition(Vector2 p);

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

protected:
    void LateUpdate() override;

private:
    RectTransform* view() const;
    // The content position that keeps it within bounds.
    Vector2 Clamp(Vector2 anchored) const;
    Vector2 pointerStart_{0, 0};
    Vector2 contentStart_{0, 0};
    Vector2 lastPos_{0, 0};
    Vector2 velocity_{0, 0};
    Vector2 overscroll_{0, 0};
    bool dragging_ = false;
};

}  // namespace platform::ui
