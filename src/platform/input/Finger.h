#pragma once
#include "platform/math/Math.h"

namespace platform::input {

// One finger on the screen (the mouse counts as one). Positions are screen
// pixels with the origin at the bottom left, y up.
struct Finger {
    int index = -1;
    Vector2 position{0, 0};
    Vector2 startPosition{0, 0};
    Vector2 delta{0, 0};   // movement since the previous frame
    double startTime = 0;  // real time of the press
    float timeHeld = 0;    // real seconds since the press
    bool down = false;     // still on the screen
};

}  // namespace platform::input
