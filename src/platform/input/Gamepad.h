#pragma once

namespace platform::input {

// The first connected gamepad, opened when it connects (window runs only).
bool GamepadConnected();
// Rumbles the gamepad; motors 0..1. False when no gamepad is there or it cannot rumble.
bool RumbleGamepad(float lowFrequency, float highFrequency, int milliseconds);

}  // namespace platform::input
