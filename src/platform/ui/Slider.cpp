/*
 * Holds a value between two limits and mirrors it in the anchors of the fill and the handle. A
 * press or drag becomes a share of the track in FromPointer, then a value in SetNormalizedValue,
 * and ends in Set, where value_ changes. Set updates the visuals before raising the event, so a
 * handler finds them current.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return math::InverseLerp(minValue, maxValue, value_);
}

void Slider::Set(float v, bool notify) {
    // The limits may be given in reverse, so they are sorted before clamping.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = math::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    if (v == value_) {
        // The limits and the direction are public fields: the same value may now belong at another
        // place.
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(v);
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = vertical ? 1 : 0;
    if (fillRect) {
        Vector2 mn = fillRect->anchorMin(), mx = fillRect->anchorMax();
        // At t = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed. The other axis keeps
        // its anchors.
        mn[axis] = reversed ? 1 - t : 0;
        mx[axis] = reversed ? 1 : t;
        fillRect->SetAnchors(mn, mx);
    }
    if (handleRect) {
        Vector2 mn = handleRect->anchorMin(), mx = handleRect->anchorMax();
        mn[axis] = mx[axis] = reversed ? 1 - t : t;
        handleRect->SetAnchors(mn, mx);
    }
}

void Slider::FromPointer(Vector2 screen) {
    // The track is the handle's parent when there is a handle, else this rectangle.
    RectTransform* handle = handleRect.get();
    RectTransform* track =
        handle && handle->parentRect() ? handle->parentRect() : GetComponent<RectTransform>();
    if (!track) return;
    Rect r = track->screenRect();
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    // A track without extent counts as 0 instead of dividing by zero.
    float t = vertical ? (r.height > 0 ? (screen.y - r.y) / r.height : 0)
                       : (r.width > 0 ? (screen.x - r.x) / r.width : 0);
    t = math::Clamp01(t);
    // A pointer a quarter along the track from its left or bottom means 0.75 when reversed.
    SetNormalizedValue(reversed ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) FromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) FromPointer(e.position);
}

}  // namespace platform::ui
