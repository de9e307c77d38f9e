#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/input/Finger.h"
#include "platform/input/InputEvent.h"
#include "platform/input/Key.h"

namespace platform::input {

// The frame's input state. Back ends queue raw events (Queue); OnInput applies
// them once a frame and raises the finger events. Game code reads the static
// accessors, so there is one input state per process (one engine at a time).
class Input final : public EngineSystem {
public:
    Input();
    ~Input() override;

    SystemPhase phase() const override { return SystemPhase::Input; }
    void OnInput() override;

    // Raw events, applied at the next OnInput in the order queued.
    static void Queue(const InputEvent& e);

    // Keys.
    static bool GetKey(Key k);      // held
    static bool GetKeyDown(Key k);  // went down this frame
    static bool GetKeyUp(Key k);    // went up this frame
    static bool AnyKeyDown();

    // Fingers currently on the screen, lowest index first.
    static const std::vector<Finger>& fingers();
    static const Finger* GetFinger(int index);
    static int fingerCount();
    // Last known pointer position (hover or finger 0), screen pixels.
    static Vector2 pointerPosition();

    // Finger changes of this frame, in order, for the interface's event system.
    struct FingerChange {
        enum class Kind { Down, Move, Up };
        Kind kind;
        Finger finger;
    };
    static const std::vector<FingerChange>& fingerChanges();
    static bool hoverMoved();

    // Steering: WASD or arrows, and the left stick beyond its dead zone.
    static Vector2 keyAxis();
    static Vector2 stickAxis();  // dead zone applied
    // Keys plus stick, magnitude at most 1.
    static Vector2 moveAxis();
    static void SetStickDeadZone(float d);

    static Event<const Finger&> fingerDown;
    static Event<const Finger&> fingerMove;
    static Event<const Finger&> fingerUp;
    // Every raw event as OnInput applies it, in order (a replay recorder listens).
    static Event<const InputEvent&> applied;

    // Forgets every finger, key and queued event (scene resets, tests).
    static void Reset();
};

}  // namespace platform::input
