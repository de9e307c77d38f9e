/*
 * Turns SDL events into the engine's raw input events and hands them to Input::Queue, so nothing
 * here changes the visible input state directly. FeedSdlEvent is the way in: it maps keycodes and
 * pad buttons to Key values, gives the mouse and each touch a small finger index, and flips window
 * coordinates to a bottom-left origin. One process-wide SdlState remembers open pads and held
 * fingers between events, and it changes as soon as an event is fed, ahead of the next OnInput.
 * Rumble and the connection query bypass the queue and use the pad list directly.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/Gamepad.h"
#include "platform/input/Input.h"

namespace platform::input {

namespace {

struct SdlState {
    bool controllerInit = false;
    std::vector<SDL_GameController*> pads;
    std::map<SDL_FingerID, int> touchIndex;  // SDL finger id -> our finger index
    int mouseIndex = -1;                     // finger index held by the left button
    // Indices held by the mouse and by touches together, so a click during a touch gets a
    // different finger index.
    std::vector<int> used;
};

SdlState& St() {
    static SdlState s;
    return s;
}

// Takes the lowest index not in use: with 0 and 2 held it returns 1. The caller must give it back
// through FreeIndex, or it stays taken.
int AllocIndex() {
    auto& used = St().used;
    int i = 0;
    while (std::find(used.begin(), used.end(), i) != used.end()) ++i;
    used.push_back(i);
    return i;
}
void FreeIndex(int i) {
    std::erase(St().used, i);
}

// SDL gives top-left pixels; the engine uses bottom-left.
Vector2 FromWindow(int x, int y) {
    // A row counted from the top becomes a height from the bottom: in a window 720 high, y 100
    // becomes 620.
    return {static_cast<float>(x), static_cast<float>(Screen::height() - y)};
}
// SDL reports touches as fractions of the window, so the flip comes before scaling: (0.25, 0.25)
// in an 800 by 600 window becomes (200, 450).
Vector2 FromTouch(float x, float y) {
    return {x * Screen::width(), (1.0f - y) * Screen::height()};
}

// The three range tests need Key to list A to Z, Num0 to Num9 and F1 to F12 without gaps and in
// SDL's order: SDLK_c becomes Key::A + 2. Reordering that enum would silently remap keys.
Key MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
            return Key::Return;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_BACKQUOTE:
            return Key::Backquote;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftCtrl;
        case SDLK_RCTRL:
            return Key::RightCtrl;
        default:
            return Key::None;
    }
}

// The d-pad shares the arrow Key values, so code that reads the arrows also answers to a gamepad.
Key MapButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return Key::GamepadSouth;
        case SDL_CONTROLLER_BUTTON_B:
            return Key::GamepadEast;
        case SDL_CONTROLLER_BUTTON_X:
            return Key::GamepadWest;
        case SDL_CONTROLLER_BUTTON_Y:
            return Key::GamepadNorth;
        case SDL_CONTROLLER_BUTTON_START:
            return Key::GamepadStart;
        case SDL_CONTROLLER_BUTTON_BACK:
            return Key::GamepadBack;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return Key::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return Key::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Key::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Key::Right;
        default:
            return Key::None;
    }
}

void QueueKey(InputEvent::Type t, Key k) {
    // Unmapped keys and buttons are dropped here, so callers can pass the mapping result
    // unchecked.
    if (k == Key::None) return;
    InputEvent e;
    e.type = t;
    e.key = k;
    Input::Queue(e);
}

void QueueFinger(InputEvent::Type t, int index, Vector2 p) {
    InputEvent e;
    e.type = t;
    e.finger = index;
    e.position = p;
    Input::Queue(e);
}

void EnsureControllers() {
    auto& s = St();
    if (s.controllerInit) return;
    // Set before the attempt, so a failed start warns once and isn't retried with every event.
    s.controllerInit = true;
    // Controllers already plugged in arrive as device-added events after this.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        log::Warn(std::string("[input] no gamepad support: ") + SDL_GetError());
}

// Samples both axes of the first pad, because an axis event carries just one of them while a Stick
// event replaces the pair. Motion on another pad also leads to a reading of the first.
void QueueStick() {
    auto& s = St();
    if (s.pads.empty()) return;
    SDL_GameController* pad = s.pads.front();
    float x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
    float y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
    InputEvent e;
    e.type = InputEvent::Type::Stick;
    e.stick = {x, -y};  // SDL's y grows downwards
    Input::Queue(e);
}

}  // namespace

void FeedSdlEvent(const SDL_Event& ev) {
    auto& s = St();
    EnsureControllers();
    switch (ev.type) {
        case SDL_KEYDOWN:
            // SDL repeats key-down events while a key is held; dropping them leaves one KeyDown
            // per press.
            if (!ev.key.repeat) QueueKey(InputEvent::Type::KeyDown, MapKey(ev.key.keysym.sym));
            break;
        case SDL_KEYUP:
            QueueKey(InputEvent::Type::KeyUp, MapKey(ev.key.keysym.sym));
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_RIGHT) {
                QueueKey(InputEvent::Type::KeyDown, Key::MouseRight);
                break;
            }
            // SDL can also report a touch as a mouse press under SDL_TOUCH_MOUSEID. Those are
            // skipped since the touch has its own finger events and would otherwise count twice. A
            // press while the left button already holds an index is ignored too.
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT ||
                s.mouseIndex >= 0)
                break;
            s.mouseIndex = AllocIndex();
            QueueFinger(InputEvent::Type::FingerDown, s.mouseIndex, FromWindow(ev.button.x, ev.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_RIGHT) {
                QueueKey(InputEvent::Type::KeyUp, Key::MouseRight);
                break;
            }
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT ||
                s.mouseIndex < 0)
                break;
            // The index must still be set when the up event is queued; only then is it freed and
            // cleared.
            QueueFinger(InputEvent::Type::FingerUp, s.mouseIndex, FromWindow(ev.button.x, ev.button.y));
            FreeIndex(s.mouseIndex);
            s.mouseIndex = -1;
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
            // Motion with the left button held is a finger drag; without it there is no finger, so
            // it becomes a hover.
            if (s.mouseIndex >= 0)
                QueueFinger(InputEvent::Type::FingerMove, s.mouseIndex, FromWindow(ev.motion.x, ev.motion.y));
            else
                QueueFinger(InputEvent::Type::Hover, 0, FromWindow(ev.motion.x, ev.motion.y));
            break;
        case SDL_FINGERDOWN: {
            // A second down for a tracked id would overwrite its index and leave the first one
            // taken for good.
            if (s.touchIndex.count(ev.tfinger.fingerId)) break;
            int i = AllocIndex();
            s.touchIndex[ev.tfinger.fingerId] = i;
            QueueFinger(InputEvent::Type::FingerDown, i, FromTouch(ev.tfinger.x, ev.tfinger.y));
            break;
        }
        case SDL_FINGERMOTION: {
            auto it = s.touchIndex.find(ev.tfinger.fingerId);
            if (it != s.touchIndex.end())
                QueueFinger(InputEvent::Type::FingerMove, it->second, FromTouch(ev.tfinger.x, ev.tfinger.y));
            break;
        }
        case SDL_FINGERUP: {
            auto it = s.touchIndex.find(ev.tfinger.fingerId);
            // Touches without a recorded down have no index to release.
            if (it == s.touchIndex.end()) break;
            QueueFinger(InputEvent::Type::FingerUp, it->second, FromTouch(ev.tfinger.x, ev.tfinger.y));
            FreeIndex(it->second);
            s.touchIndex.erase(it);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // Here `which` is a device index, but in the removed event it is an instance id, hence
            // the different lookups.
            if (SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which)) {
                s.pads.push_back(pad);
                log::Info(std::string("[input] gamepad connected: ") +
                          (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?"));
            }
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            SDL_GameController* gone = SDL_GameControllerFromInstanceID(ev.cdevice.which);
            if (gone) {
                // Leaves the list before it is closed, so no closed pad stays reachable. If it was
                // the first, the next pad takes over steering and rumble.
                std::erase(s.pads, gone);
                SDL_GameControllerClose(gone);
                log::Info("[input] gamepad disconnected");
            }
            // With no pad left, no axis event would recentre a stick that was pushed when
            // unplugged. The default event carries stick (0, 0) and does it.
            if (s.pads.empty()) {
                InputEvent e;
                e.type = InputEvent::Type::Stick;
                Input::Queue(e);
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                QueueStick();
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            QueueKey(InputEvent::Type::KeyDown, MapButton(ev.cbutton.button));
            break;
        case SDL_CONTROLLERBUTTONUP:
            QueueKey(InputEvent::Type::KeyUp, MapButton(ev.cbutton.button));
            break;
        default:
            break;
    }
}

bool GamepadConnected() {
    return !St().pads.empty();
}

// Plays on the first pad only and returns false when there is none or SDL refuses.
bool RumbleGamepad(float lowFrequency, float highFrequency, int milliseconds) {
    auto& s = St();
    if (s.pads.empty()) return false;
    // Clamping comes first because a float outside the Uint16 range has no defined conversion; 0.5
    // gives 32767.
    auto toMotor = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
    return SDL_GameControllerRumble(s.pads.front(), toMotor(lowFrequency), toMotor(highFrequency),
                                    static_cast<Uint32>(std::max(0, milliseconds))) == 0;
}

}  // namespace platform::input
