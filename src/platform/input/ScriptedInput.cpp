/*
 * Builds raw events from plain calls and puts them in Input::Queue, so the readable state changes
 * only at the next OnInput. Finger indexes are the caller's own and are passed on as given.
 */
#include "platform/input/ScriptedInput.h"

#include "platform/input/Input.h"

namespace platform::input::scripted {

namespace {
void QueueFinger(InputEvent::Type t, int finger, Vector2 p) {
    InputEvent e;
    e.type = t;
    e.finger = finger;
    e.position = p;
    Input::Queue(e);
}
void QueueKey(InputEvent::Type t, Key k) {
    InputEvent e;
    e.type = t;
    e.key = k;
    Input::Queue(e);
}
}  // namespace

void FingerDown(int finger, Vector2 position) {
    QueueFinger(InputEvent::Type::FingerDown, finger, position);
}
void FingerMove(int finger, Vector2 position) {
    QueueFinger(InputEvent::Type::FingerMove, finger, position);
}
void FingerUp(int finger, Vector2 position) {
    QueueFinger(InputEvent::Type::FingerUp, finger, position);
}
// The finger index 0 is only a filler: OnInput reads just the position of a hover event and
// creates no finger.
void Hover(Vector2 position) {
    QueueFinger(InputEvent::Type::Hover, 0, position);
}
void KeyDown(Key k) {
    QueueKey(InputEvent::Type::KeyDown, k);
}
void KeyUp(Key k) {
    QueueKey(InputEvent::Type::KeyUp, k);
}
// The axes hold until the next stick event, so a script must send zero to let go.
void SetStick(Vector2 axes) {
    InputEvent e;
    e.type = InputEvent::Type::Stick;
    e.stick = axes;
    Input::Queue(e);
}

}  // namespace platform::input::scripted
