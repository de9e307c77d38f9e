/*
 * Turns queued input events into a per-frame picture of keys, stick, pointer and fingers. Queue
 * only stores an event; OnInput, which expects to run once per frame, clears the one-frame values,
 * applies the waiting events in order and raises the finger events as it goes. The static getters
 * read the same shared State, so between two OnInput calls their answers stay the same unless
 * Reset or SetStickDeadZone steps in.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>

namespace platform::input {

namespace {

struct State {
    std::vector<InputEvent> queue;
    std::vector<InputEvent> working;
    std::array<bool, kKeyCount> held{};
    std::array<bool, kKeyCount> down{};
    std::array<bool, kKeyCount> up{};
    bool anyDown = false;
    std::vector<Finger> fingers;
    std::vector<Input::FingerChange> changes;
    Vector2 pointer{0, 0};
    bool hoverMoved = false;
    Vector2 stick{0, 0};
    float deadZone = 0.2f;
};

State& S() {
    static State s;
    return s;
}

double Now() {
    Engine* e = Engine::TryGet();
    return e ? e->time().realtimeSinceStartup() : 0.0;
}

// The pointer is good only until the finger list next changes, since adding, sorting and erasing
// move its elements.
Finger* FindFinger(int index) {
    for (auto& f : S().fingers)
        if (f.index == index) return &f;
    return nullptr;
}

}  // namespace

Event<const Finger&> Input::fingerDown;
Event<const Finger&> Input::fingerMove;
Event<const Finger&> Input::fingerUp;
Event<const InputEvent&> Input::applied;

Input::Input() {
    Reset();
}
Input::~Input() {
    Reset();
}

// Runs when an Input is built and destroyed, so nothing held in one run carries into the next. The
// last pointer position and the dead zone are kept.
void Input::Reset() {
    State& s = S();
    s.queue.clear();
    s.held.fill(false);
    s.down.fill(false);
    s.up.fill(false);
    s.anyDown = false;
    s.fingers.clear();
    s.changes.clear();
    s.hoverMoved = false;
    s.stick = {0, 0};
}

void Input::Queue(const InputEvent& e) {
    S().queue.push_back(e);
}

void Input::OnInput() {
    State& s = S();
    s.down.fill(false);
    s.up.fill(false);
    s.anyDown = false;
    s.changes.clear();
    s.hoverMoved = false;
    // One time serves the whole batch, so a finger pressed and released within it reports timeHeld
    // 0.
    const double now = Now();
    for (auto& f : s.fingers) {
        f.delta = {0, 0};
        f.timeHeld = static_cast<float>(now - f.startTime);
    }

    // Handlers may queue more (scripted sequences); those wait for the next frame.
    s.working.clear();
    s.working.swap(s.queue);
    for (const InputEvent& e : s.working) {
        // Listeners get the event before it changes the state.
        applied.Invoke(e);
        switch (e.type) {
            case InputEvent::Type::KeyDown: {
                int k = static_cast<int>(e.key);
                if (k <= 0 || k >= kKeyCount) break;
                // A repeated KeyDown for a held key gives no new press. A first press and its
                // release in one batch leave both flags set and held false.
                if (!s.held[k]) {
                    s.down[k] = true;
                    s.anyDown = true;
                }
                s.held[k] = true;
                break;
            }
            case InputEvent::Type::KeyUp: {
                int k = static_cast<int>(e.key);
                if (k <= 0 || k >= kKeyCount) break;
                if (s.held[k]) s.up[k] = true;
                s.held[k] = false;
                break;
            }
            case InputEvent::Type::Stick:
                s.stick = {std::clamp(e.stick.x, -1.0f, 1.0f), std::clamp(e.stick.y, -1.0f, 1.0f)};
                break;
            case InputEvent::Type::Hover:
                s.pointer = e.position;
                s.hoverMoved = true;
                break;
            case InputEvent::Type::FingerDown: {
                if (FindFinger(e.finger)) break;  // a second press without release: keep the first
                Finger f;
                f.index = e.finger;
                f.position = f.startPosition = e.position;
                f.startTime = now;
                f.down = true;
                s.fingers.push_back(f);
                // Keeps fingers() in index order whatever the press order; f is a separate copy,
                // so handlers do not depend on where the element ends up.
                std::sort(s.fingers.begin(), s.fingers.end(),
                          [](const Finger& a, const Finger& b) { return a.index < b.index; });
                if (e.finger == 0) s.pointer = e.position;
                s.changes.push_back({FingerChange::Kind::Down, f});
                fingerDown.Invoke(f);
                break;
            }
            case InputEvent::Type::FingerMove: {
                Finger* f = FindFinger(e.finger);
                if (!f) break;
                // Adds up over the batch: moves from x = 100 to 104 and then 110 give a delta of
                // 10.
                f->delta += e.position - f->position;
                f->position = e.position;
                if (e.finger == 0) s.pointer = e.position;
                Finger copy = *f;
                s.changes.push_back({FingerChange::Kind::Move, copy});
                fingerMove.Invoke(copy);
                break;
            }
            case InputEvent::Type::FingerUp: {
                Finger* f = FindFinger(e.finger);
                if (!f) break;
                f->delta += e.position - f->position;
                f->position = e.position;
                f->down = false;
                f->timeHeld = static_cast<float>(now - f->startTime);
                Finger copy = *f;
                // Erasing invalidates f, so the copy is taken first. Handlers then find the finger
                // gone from fingers() and get its last values from the copy.
                std::erase_if(s.fingers, [&](const Finger& x) { return x.index == e.finger; });
                s.changes.push_back({FingerChange::Kind::Up, copy});
                fingerUp.Invoke(copy);
                break;
            }
        }
    }
    s.working.clear();
}

bool Input::GetKey(Key k) {
    int i = static_cast<int>(k);
    return i > 0 && i < kKeyCount && S().held[i];
}
bool Input::GetKeyDown(Key k) {
    int i = static_cast<int>(k);
    return i > 0 && i < kKeyCount && S().down[i];
}
bool Input::GetKeyUp(Key k) {
    int i = static_cast<int>(k);
    return i > 0 && i < kKeyCount && S().up[i];
}
bool Input::AnyKeyDown() {
    return S().anyDown;
}

const std::vector<Finger>& Input::fingers() {
    return S().fingers;
}
const Finger* Input::GetFinger(int index) {
    return FindFinger(index);
}
int Input::fingerCount() {
    return static_cast<int>(S().fingers.size());
}
Vector2 Input::pointerPosition() {
    return S().pointer;
}
const std::vector<Input::FingerChange>& Input::fingerChanges() {
    return S().changes;
}
bool Input::hoverMoved() {
    return S().hoverMoved;
}

// Opposite keys cancel. Two at right angles give (1, 1), cut to about (0.71, 0.71) so diagonals
// are no faster.
Vector2 Input::keyAxis() {
    Vector2 a{0, 0};
    if (GetKey(Key::D) || GetKey(Key::Right)) a.x += 1;
    if (GetKey(Key::A) || GetKey(Key::Left)) a.x -= 1;
    if (GetKey(Key::W) || GetKey(Key::Up)) a.y += 1;
    if (GetKey(Key::S) || GetKey(Key::Down)) a.y -= 1;
    float m = math::Magnitude(a);
    return m > 1 ? a / m : a;
}

Vector2 Input::stickAxis() {
    Vector2 s = S().stick;
    float m = math::Magnitude(s);
    float dz = S().deadZone;
    // Also catches a centred stick, so the division by m below never sees zero. With a dead zone
    // of 0.2, a length of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5.
    if (m <= dz) return {0, 0};
    // Rescale so the stick starts from zero just outside the dead zone.
    float scaled = std::min(1.0f, (m - dz) / (1.0f - dz));
    return s / m * scaled;
}

Vector2 Input::moveAxis() {
    Vector2 a = keyAxis() + stickAxis();
    float m = math::Magnitude(a);
    return m > 1 ? a / m : a;
}

void Input::SetStickDeadZone(float d) {
    // Staying below 1 keeps the divisor 1 - dz in stickAxis at about 0.05 or more.
    S().deadZone = std::clamp(d, 0.0f, 0.95f);
}

}  // namespace platform::input
