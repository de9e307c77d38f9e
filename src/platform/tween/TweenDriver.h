#pragma once

namespace platform {

// What a tween animates. Created once with the tween; reads its start value when
// the tween starts (after its delay), then writes eased values every frame.
class TweenDriver {
public:
    virtual ~TweenDriver() = default;
    // Reads the start value; `relative` makes the end an offset from it.
    virtual void Start(bool relative) = 0;
    // `eased` is the eased progress (beyond 0..1 for overshooting eases and
    // incremental loops); `raw` is the linear progress of the current loop.
    virtual void Apply(float eased, float raw) = 0;
    // Distance from start to end, in the units a speed-based tween's speed is given in.
    virtual float Distance() const { return 0; }
};

}  // namespace platform
