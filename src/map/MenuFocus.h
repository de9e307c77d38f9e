#pragma once
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace platform {
class GameObject;
namespace ui {
class RectTransform;
}
}  // namespace platform

// Keyboard and gamepad for the menu: arrows (or a push of the left stick) move the focus to the
// nearest control that way, Tab and Shift+Tab go through the controls in reading order,
// Enter, Space or the gamepad's south button press the focused one, Escape or the east
// button go back. A frame around the focused control shows where the focus is. Only
// controls a finger could press at their centre take the focus, so a panel covering the
// menu keeps the focus on its own controls.
class MenuFocus : public platform::Component {
public:
    platform::Ref<platform::ui::RectTransform> Frame;  // stretched over its canvas; moved over the focus
    std::function<void()> Back;                        // Escape
    float framePadding = 10;

    enum class Move { Next, Previous, Left, Right, Up, Down };
    // Moves the focus; false when no control can take it.
    bool MoveFocus(Move m);
    // Presses the focused control as a tap at its centre.
    bool Press();
    platform::GameObject* focused() const { return focused_.get(); }
    void Focus(platform::GameObject* control) { focused_ = control; }

    // The controls that can take the focus now, in reading order (top to bottom, left to right).
    static std::vector<platform::GameObject*> Focusable();
    // From `from`'s centre, the control nearest in the direction `dir` (screen, y up), or null.
    static platform::GameObject* Nearest(platform::GameObject* from, platform::Vector2 dir,
                                         const std::vector<platform::GameObject*>& among);

protected:
    void Update() override;

private:
    void PlaceFrame();
    platform::Ref<platform::GameObject> focused_;
    int stickDirection_ = -1;  // the left stick's last push (a Move), -1 at rest
};
