#pragma once
#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"

namespace platform::ui {

class RectTransform;

// The floating on-screen stick. Its own rectangle is the touch area; the base
// appears where the finger goes down and the knob follows the finger within
// handleRange. Without a finger on it, WASD, the arrows and the gamepad's
// left stick (through Input) move it too.
class Joystick : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    float handleRange = 150;  // canvas units from the centre to full deflection
    float deadZone = 0.0f;
    Ref<RectTransform> background;  // moved to the press point; optional
    Ref<RectTransform> handle;      // child of background; optional
    bool hideWhenReleased = true;

    // Builds a joystick area with a circular base and knob under `parent`.
    static Joystick* Create(RectTransform& parent, const std::string& name = "MainJoystick");

    bool touched() const;
    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    Vector2 Direction() const;
    bool fingerOn() const { return finger_ >= 0; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

protected:
    void OnDisable() override;
    void LateUpdate() override;

private:
    Vector2 FingerAxes() const;
    int finger_ = -1;
    Vector2 centre_{0, 0};  // screen pixels
};

}  // namespace platform::ui
