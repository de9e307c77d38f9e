#pragma once
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace platform {
class GameObject;
}

namespace platform::ui {

// What a pointer handler learns about the pointer. Positions are screen pixels. A pointer
// lives across frames while the objects under it come and go, so it holds them weakly.
struct PointerEventData {
    int pointerId = 0;  // finger index; -1 is the hovering mouse
    Vector2 position{0, 0};
    Vector2 pressPosition{0, 0};
    Vector2 delta{0, 0};
    Ref<GameObject> pointerEnter;  // object being hovered
    Ref<GameObject> pointerPress;  // object that took the press
    Ref<GameObject> pointerClick;  // click handler found at the press
    Ref<GameObject> pointerDrag;   // drag handler found at the press
    Ref<GameObject> pressRaycast;  // graphic hit at the press
    bool dragging = false;
    bool eligibleForClick = false;
    bool used = false;
};

// Components implement the handlers they want; the event system finds the first
// object, from the hit graphic upwards, that implements one.
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace platform::ui
