#pragma once
#include "platform/input/Key.h"
#include "platform/math/Math.h"

namespace platform::input {

// Input for tests and bots. Each call queues an event that the Input system
// applies at the next frame, exactly like one from the window.
namespace scripted {

void FingerDown(int finger, Vector2 position);
void FingerMove(int finger, Vector2 position);
void FingerUp(int finger, Vector2 position);
void Hover(Vector2 position);
void KeyDown(Key k);
void KeyUp(Key k);
void SetStick(Vector2 axes);

}  // namespace scripted
}  // namespace platform::input
