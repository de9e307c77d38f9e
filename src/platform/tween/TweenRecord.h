#pragma once
// Internal to the tween module: the pooled state behind a Tween handle.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/AnimationCurve.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenDriver.h"

namespace platform {

// One element of a sequence's timeline: a nested tween or a callback.
struct SequenceItem {
    float start = 0;
    float length = 0;  // the nested tween's delay plus all its loops
    uint32_t index = 0, generation = 0;
    std::function<void()> callback;  // set for callbacks
    float last = 0;                  // local time last applied
    bool touched = false;            // the nested tween has started
    bool fired = false;              // callback fired in this pass
    bool isCallback() const { return static_cast<bool>(callback); }
};

struct TweenRecord {
    enum class State : uint8_t { Free, Alive, Dead };
    uint32_t generation = 1;
    State state = State::Free;
    bool isSequence = false;
    bool started = false;
    bool paused = false;
    bool realTime = false;
    bool speedBased = false;
    bool relative = false;
    bool hasTarget = false;
    bool completing = false;
    int parent = -1;  // index of the owning sequence

    Ease ease = Ease::OutQuad;
    float flashes = ease::DefaultFlashes;
    bool useCurve = false;
    AnimationCurve curve;

    float delay = 0, delayLeft = 0;
    float duration = 0;  // one loop; a speed until a speed-based tween starts
    float position = 0;  // within the current loop
    int loops = 1;
    int loop = 0;
    LoopType loopType = LoopType::Restart;

    Ref<Object> target;
    std::function<void()> onStart, onUpdate, onComplete, onKill;
    std::unique_ptr<TweenDriver> driver;

    // Sequences.
    std::vector<SequenceItem> items;
    float lastStart = 0;
    float cursor = 0;  // timeline position last applied
    bool sorted = false;
};

}  // namespace platform
