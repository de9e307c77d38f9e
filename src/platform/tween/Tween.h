#pragma once
#include <cstdint>
#include "platform/core/InlineFunction.h"
#include "platform/tween/Ease.h"

namespace platform {

class Object;
class AnimationCurve;
struct TweenRecord;

// Tween callbacks keep small captures in place: making a tween allocates nothing.
using TweenCallback = InlineFunction<void()>;

enum class LoopType {
    Restart,      // every loop starts again from the start value
    Yoyo,         // every other loop plays backwards
    Incremental,  // every loop continues from where the last one ended
};

// A handle to a running tween or sequence. It stays harmless once the tween has
// finished or been killed: setters do nothing and queries read "not active".
// Setters are meant to be chained right after creation.
class Tween {
public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    // For Flash eases, the number of flashes (odd counts reach the end value smoothly).
    Tween& SetEase(Ease ease, float flashes);
    // The curve is read over time 0..1.
    Tween& SetEase(const AnimationCurve& curve);
    // Seconds before the first loop starts; the start value is read when it ends.
    Tween& SetDelay(float seconds);
    // -1 loops for ever.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    // The duration given at creation is read as a speed (units, or degrees, per second).
    Tween& SetSpeedBased(bool speedBased = true);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // Real time ignores the time scale (menus while the game is paused).
    Tween& SetUpdate(bool realTime);
    // The tween stops silently once its target is destroyed; KillAll finds it by target.
    Tween& SetTarget(Object* target);
    Tween& OnStart(TweenCallback fn);
    Tween& OnUpdate(TweenCallback fn);
    Tween& OnComplete(TweenCallback fn);
    Tween& OnKill(TweenCallback fn);

    // With `complete`, jumps to the end value and runs OnComplete first.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause();
    void Play();
    // Jumps to `seconds` after the delay (loops included) and pauses unless `andPlay`.
    void Goto(float seconds, bool andPlay = false);

    bool IsActive() const;
    bool IsPlaying() const;
    // Seconds of one loop (known for speed-based tweens once they started).
    float Duration() const;
    // Seconds played in the current loop.
    float Elapsed() const;
    int CompletedLoops() const;

    bool operator==(const Tween& o) const = default;

protected:
    friend class TweenSystem;
    Tween(uint32_t index, uint32_t generation, uint32_t serial)
        : index_(index), generation_(generation), serial_(serial) {}
    TweenRecord* Record() const;

    uint32_t index_ = 0;
    uint32_t generation_ = 0;
    uint32_t serial_ = 0;
};

}  // namespace platform
