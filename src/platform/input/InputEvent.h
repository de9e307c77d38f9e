#pragma once
#include "platform/input/Key.h"
#include "platform/math/Math.h"

namespace platform::input {

// A raw event queued by a back end (SDL, scripted) and applied at the next OnInput,
// so every source goes through the same path.
struct InputEvent {
    enum class Type { FingerDown, FingerMove, FingerUp, KeyDown, KeyUp, Stick, Hover };
    Type type = Type::FingerMove;
    int finger = 0;          // finger events
    Vector2 position{0, 0};  // finger and hover events, screen pixels, bottom-left origin
    Key key = Key::None;     // key events
    Vector2 stick{0, 0};     // stick events, each axis -1..1, y up
};

}  // namespace platform::input
