#pragma once
#include "platform/tween/Tween.h"

namespace platform {

// A timeline of tweens and callbacks played as one tween. Tweens added to it
// stop running on their own; their start values are read when the sequence
// reaches them, so appended moves chain from one another. Set up a tween (delay,
// loops) before adding it, and the sequence before its first frame: a started
// sequence no longer changes.
class Sequence : public Tween {
public:
    Sequence() = default;
    static Sequence Create();

    // At the end of the timeline.
    Sequence& Append(Tween tween);
    // At the start of the last appended or inserted element.
    Sequence& Join(Tween tween);
    Sequence& Insert(float atSeconds, Tween tween);
    Sequence& AppendInterval(float seconds);
    // Shifts everything already there later by `seconds`.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(TweenCallback fn);
    Sequence& InsertCallback(float atSeconds, TweenCallback fn);

    // The shared setters, typed for chaining.
    Sequence& SetEase(Ease ease) { return Chain(Tween::SetEase(ease)); }
    Sequence& SetDelay(float s) { return Chain(Tween::SetDelay(s)); }
    Sequence& SetLoops(int count, LoopType type = LoopType::Restart) {
        return Chain(Tween::SetLoops(count, type));
    }
    Sequence& SetUpdate(bool realTime) { return Chain(Tween::SetUpdate(realTime)); }
    Sequence& SetTarget(Object* target) { return Chain(Tween::SetTarget(target)); }
    Sequence& OnStart(TweenCallback fn) { return Chain(Tween::OnStart(std::move(fn))); }
    Sequence& OnUpdate(TweenCallback fn) { return Chain(Tween::OnUpdate(std::move(fn))); }
    Sequence& OnComplete(TweenCallback fn) { return Chain(Tween::OnComplete(std::move(fn))); }
    Sequence& OnKill(TweenCallback fn) { return Chain(Tween::OnKill(std::move(fn))); }

private:
    friend class TweenSystem;
    explicit Sequence(Tween t) : Tween(t) {}
    Sequence& Chain(Tween&) { return *this; }
};

}  // namespace platform
