/*
 * Builds the ready-made tweens for values, colours and transforms. Each factory places a driver in
 * a record through TweenSystem::Emplace and returns the handle; the system later calls Start once
 * and Apply with every new progress. Values go through a getter and setter pair, while jumps,
 * rotations, punches and shakes have drivers that work on the transform directly. Start values are
 * read in Start, not in the factory, so changes made during a delay are respected. Transform
 * tweens hold their object weakly and take it as their target, which lets the system stop them
 * when it is destroyed.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenDriver.h"
#include "platform/tween/TweenRecord.h"
#include "platform/tween/TweenSystem.h"

namespace platform {

namespace {

// The overloads give Distance one way to measure any value type; the system divides that distance
// by the speed of a speed-based tween.
float Length(float v) {
    return std::fabs(v);
}
float Length(int v) {
    return static_cast<float>(std::abs(v));
}
float Length(const Vector2& v) {
    return glm::length(v);
}
float Length(const Vector3& v) {
    return glm::length(v);
}
float Length(const Color& v) {
    return glm::length(v);
}

template <class T>
T Interpolate(const T& a, const T& b, float e) {
    // The progress is not clamped, so overshooting eases and incremental loops pass the end: from
    // 2 to 10 at 1.1 gives 10.8.
    return a + (b - a) * e;
}
template <>
int Interpolate(const int& a, const int& b, float e) {
    // Rounds to the nearest whole number, so 0 to 3 at progress 0.5 gives 2. Cutting off the
    // fraction would hold every rising step back and show the end value only at the very end.
    return static_cast<int>(std::lround(static_cast<float>(a) + static_cast<float>(b - a) * e));
}

// Every write is worked out from the stored start and end, not from the current value, so rounding
// does not build up and changes made by others meanwhile are overwritten. Distance means something
// only after Start.
template <class T>
class ValueDriver final : public TweenDriver {
public:
    ValueDriver(Tweens::Getter<T> get, Tweens::Setter<T> set, T to)
        : get_(std::move(get)), set_(std::move(set)), to_(to) {}
    void Start(bool relative) override {
        start_ = get_();
        // With a start of 3 and `to_` of 2, a relative tween ends at 5 and an absolute one at 2.
        end_ = relative ? start_ + to_ : to_;
    }
    void Apply(float eased, float) override { set_(Interpolate(start_, end_, eased)); }
    float Distance() const override { return Length(end_ - start_); }

private:
    Tweens::Getter<T> get_;
    Tweens::Setter<T> set_;
    T to_, start_{}, end_{};
};

// Alpha of a colour read and written through the caller's accessors.
class FadeDriver final : public TweenDriver {
public:
    FadeDriver(Tweens::Getter<Color> get, Tweens::Setter<Color> set, float to)
        : get_(std::move(get)), set_(std::move(set)), to_(to) {}
    void Start(bool relative) override {
        start_ = get_().a;
        end_ = relative ? start_ + to_ : to_;
    }
    void Apply(float eased, float) override {
        // The colour is read afresh for each write and only its alpha replaced, so something else
        // can change red, green and blue while the fade runs.
        Color c = get_();
        c.a = Interpolate(start_, end_, eased);
        set_(c);
    }
    float Distance() const override { return std::fabs(end_ - start_); }

private:
    Tweens::Getter<Color> get_;
    Tweens::Setter<Color> set_;
    float to_, start_ = 0, end_ = 0;
};

template <class T>
Tween MakeValue(Tweens::Getter<T> get, Tweens::Setter<T> set, T to, float duration) {
    return TweenSystem::Get().Emplace<ValueDriver<T>>(duration, std::move(get), std::move(set), to);
}

// The target is the game object rather than the transform, so KillAll must be given the object;
// the Transform overload at the end of the file does that conversion.
Tween OnObject(Tween t, Transform& tr) {
    return t.SetTarget(&tr.gameObject());
}

// Transform tweens reach their transform through a weak reference to its object: a tween
// aimed at another target (so KillAll on a parent finds it) never writes into a dead object.
Transform* Of(const Ref<GameObject>& owner) {
    // Looked up on each call and not kept, since the object may go between two frames. Callers
    // must handle null.
    GameObject* g = owner.get();
    return g ? &g->transform() : nullptr;
}

class TransformDriver : public TweenDriver {
protected:
    explicit TransformDriver(Transform& t) : owner_(&t.gameObject()) {}
    Transform* target() const { return Of(owner_); }

private:
    Ref<GameObject> owner_;
};

// Shortest-way rotation; the end is worked out when the tween starts.
class RotationDriver final : public TransformDriver {
public:
    // Decides how `v_` is read: as Euler angles, or as a world position to face.
    enum class Goal { Euler, LookAt };
    RotationDriver(Transform& t, bool local, Goal goal, Vector3 v, Vector3 up)
        : TransformDriver(t), local_(local), goal_(goal), v_(v), up_(up) {}
    void Start(bool relative) override {
        Transform* t = target();
        if (!t) return;
        start_ = local_ ? t->localRotation() : t->rotation();
        if (goal_ == Goal::LookAt) {
            Vector3 dir = v_ - t->position();
            // A point at the object's own position gives no direction, so the start rotation is
            // kept and nothing turns. `relative` has no effect on this goal.
            end_ = math::SqrMagnitude(dir) > math::Epsilon ? math::LookRotation(dir, up_) : start_;
        } else {
            // Multiplying on the right applies the offset about the object's own axes.
            end_ = relative ? start_ * math::Euler(v_) : math::Euler(v_);
        }
    }
    void Apply(float eased, float) override {
        Transform* t = target();
        if (!t) return;
        // At full progress the exact end is written rather than an interpolated one. Beyond it the
        // unclamped slerp lets overshooting eases turn past the goal.
        Quaternion q = eased == 1.0f ? end_ : math::SlerpUnclamped(start_, end_, eased);
        if (local_)
            t->SetLocalRotation(q);
        else
            t->SetRotation(q);
    }
    float Distance() const override { return math::Angle(start_, end_); }

private:
    bool local_;
    Goal goal_;
    Vector3 v_, up_;
    Quaternion start_{1, 0, 0, 0}, end_{1, 0, 0, 0};
};

// Moves in a straight line from start to end and adds the height of the hops to y. Fewer than one
// jump is taken as one, and Distance measures the straight line without the arcs.
class JumpDriver final : public TransformDriver {
public:
    JumpDriver(Transform& t, bool local, Vector3 to, float power, int jumps)
        : TransformDriver(t), local_(local), to_(to), power_(power), jumps_(std::max(1, jumps)) {}
    void Start(bool relative) override {
        Transform* t = target();
        if (!t) return;
        start_ = local_ ? t->localPosition() : t->position();
        end_ = relative ? start_ + to_ : to_;
    }
    void Apply(float eased, float) override {
        Transform* t = target();
        if (!t) return;
        Vector3 p = Interpolate(start_, end_, eased);
        // One parabola per hop, peaking at `power` halfway through it.
        float hops = std::clamp(eased, 0.0f, 1.0f) * static_cast<float>(jumps_);
        // The whole part of hops is the hop number and `u` the way through it. With 2 jumps, eased
        // 0.25 gives hops 0.5 and u 0.5, and 4 * 0.5 * 0.5 is 1: the peak of the first hop, at
        // full power.
        float u = hops - std::floor(hops);
        // At the end, or past it with an overshooting ease, the arc adds nothing and the position
        // is just the interpolated one.
        if (hops >= static_cast<float>(jumps_)) u = 0;
        p.y += power_ * 4 * u * (1 - u);
        if (local_)
            t->SetLocalPosition(p);
        else
            t->SetPosition(p);
    }
    float Distance() const override { return Length(end_ - start_); }

private:
    bool local_;
    Vector3 to_;
    float power_;
    int jumps_;
    Vector3 start_{}, end_{};
};

// Offsets around the local pose captured at start; punches and shakes build on it.
class OffsetDriver : public TransformDriver {
public:
    enum class Channel { Position, Scale, Rotation };
    OffsetDriver(Transform& t, Channel channel) : TransformDriver(t), channel_(channel) {}
    // `relative` is ignored, as these tweens are offsets from the start pose anyway. The whole
    // pose is captured whichever channel is used.
    void Start(bool) override {
        Transform* t = target();
        if (!t) return;
        position_ = t->localPosition();
        scale_ = t->localScale();
        rotation_ = t->localRotation();
    }

protected:
    // Adds to the captured pose, not the current one, so offsets from successive frames replace
    // each other instead of piling up.
    void Offset(const Vector3& o) {
        Transform* t = target();
        if (!t) return;
        switch (channel_) {
            case Channel::Position:
                t->SetLocalPosition(position_ + o);
                break;
            case Channel::Scale:
                t->SetLocalScale(scale_ + o);
                break;
            case Channel::Rotation:
                t->SetLocalRotation(rotation_ * math::Euler(o));
                break;
        }
    }
    // Exactly the start pose, not start plus a rounded zero.
    void Restore() {
        Transform* t = target();
        if (!t) return;
        switch (channel_) {
            case Channel::Position:
                t->SetLocalPosition(position_);
                break;
            case Channel::Scale:
                t->SetLocalScale(scale_);
                break;
            case Channel::Rotation:
                t->SetLocalRotation(rotation_);
                break;
        }
    }

private:
    Channel channel_;
    Vector3 position_{}, scale_{1, 1, 1};
    Quaternion rotation_{1, 0, 0, 0};
};

// A sine that swings `vibrato` times along the punch vector and dies away linearly. Elasticity
// scales the half swings to the far side: 0 keeps the motion on the punch side, 1 lets it swing
// back just as strongly.
class PunchDriver final : public OffsetDriver {
public:
    PunchDriver(Transform& t, Channel c, Vector3 punch, int vibrato, float elasticity)
        : OffsetDriver(t, c),
          punch_(punch),
          vibrato_(static_cast<float>(std::max(1, vibrato))),
          elasticity_(std::clamp(elasticity, 0.0f, 1.0f)) {}
    void Apply(float eased, float) override {
        if (eased <= 0 || eased >= 1) {
            Restore();
            return;
        }
        // With vibrato 2, eased 0.125 is the first peak: the sine is 1, and fading leaves 0.875 of
        // the punch. At 0.375 it is -1, which with elasticity 0.5 and fading gives -0.3125.
        float s = std::sin(2 * math::Pi * vibrato_ * eased);
        if (s < 0) s *= elasticity_;
        Offset(punch_ * (s * (1 - eased)));
    }
    float Distance() const override { return Length(punch_); }

private:
    Vector3 punch_;
    float vibrato_, elasticity_;
};

// Glides between random offsets, one per segment, and returns to rest in the last one. It follows
// the linear progress alone, so an ease set on the tween does not alter it.
class ShakeDriver final : public OffsetDriver {
public:
    ShakeDriver(Transform& t, Channel c, float duration, Vector3 strength, int vibrato, float randomness,
                bool fadeOut)
        : OffsetDriver(t, c),
          strength_(strength),
          segments_(std::max(2, static_cast<int>(std::lround(duration * static_cast<float>(vibrato))))),
          randomness_(std::clamp(randomness, 0.0f, 180.0f)),
          fadeOut_(fadeOut) {}
    void Start(bool relative) override {
        OffsetDriver::Start(relative);
        // -1 matches no segment, so the first Apply picks a fresh goal and sets out from zero.
        segment_ = -1;
        direction_ = Vector3(0);
    }
    void Apply(float, float raw) override {
        if (raw <= 0 || raw >= 1) {
            Restore();
            return;
        }
        float f = raw * static_cast<float>(segments_);
        // With 5 segments, raw 0.5 gives f 2.5, which is halfway through segment 2. The limit
        // keeps rounding near the end from naming a segment past the last.
        int seg = std::min(static_cast<int>(f), segments_ - 1);
        if (seg != segment_) {
            // Each segment sets out from the goal of the one before, which keeps the path
            // continuous. A goal is picked only on entering a segment, not on every frame.
            from_ = segment_ < 0 ? Vector3(0) : to_;
            // The strength is taken at the segment's end: with 5 segments, segment 1 picks its
            // goal at 0.4, where fading leaves 0.6 of the strength.
            to_ = seg == segments_ - 1 ? Vector3(0) : Pick(static_cast<float>(seg + 1) / segments_);
            segment_ = seg;
        }
        Offset(Interpolate(from_, to_, f - static_cast<float>(seg)));
    }

private:
    // Randomness 0 reverses the last direction exactly. At 90 the random part is as long as the
    // reversed one, and at the upper limit of 180 it is twice as long and dominates.
    Vector3 Pick(float at) {
        Random& rnd = Random::Get();
        // Roughly the other way from the last shake, give or take `randomness`.
        Vector3 d = math::SqrMagnitude(direction_) > 0
                        ? math::Normalized(-direction_ + rnd.OnUnitSphere() * (randomness_ / 90.0f))
                        : rnd.OnUnitSphere();
        // The reversed direction and the random part can cancel out, leaving no direction to use.
        if (math::SqrMagnitude(d) == 0) d = rnd.OnUnitSphere();
        direction_ = d;
        float amplitude = fadeOut_ ? 1 - at : 1;
        // Strength applies per axis, so an axis with strength 0 does not move.
        return math::Scale(strength_, d) * amplitude;
    }

    Vector3 strength_;
    int segments_;
    float randomness_;
    bool fadeOut_;
    int segment_ = -1;
    Vector3 direction_{0}, from_{0}, to_{0};
};

// Every driver made here fits a record's own storage.
static_assert(sizeof(ValueDriver<Color>) <= DriverSlot::kBytes &&
              sizeof(ValueDriver<Vector3>) <= DriverSlot::kBytes);
// A driver that outgrew the storage would still work, but Emplace would quietly move it to the
// heap. These checks make that show at build time.
static_assert(sizeof(FadeDriver) <= DriverSlot::kBytes && sizeof(ShakeDriver) <= DriverSlot::kBytes);
static_assert(sizeof(PunchDriver) <= DriverSlot::kBytes && sizeof(JumpDriver) <= DriverSlot::kBytes &&
              sizeof(RotationDriver) <= DriverSlot::kBytes);

}  // namespace

// The accessors' types are kept out of deduction, so T comes from `to` or is spelled out, and
// plain lambdas convert to the getter and setter.
template <class T>
Tween Tweens::Value(std::type_identity_t<Getter<T>> get, std::type_identity_t<Setter<T>> set, T to,
                    float duration) {
    return MakeValue<T>(std::move(get), std::move(set), to, duration);
}
// The template's body is visible only in this source file, so other sources can link against just
// the types instantiated here.
template Tween Tweens::Value<float>(Getter<float>, Setter<float>, float, float);
template Tween Tweens::Value<int>(Getter<int>, Setter<int>, int, float);
template Tween Tweens::Value<Vector2>(Getter<Vector2>, Setter<Vector2>, Vector2, float);
template Tween Tweens::Value<Vector3>(Getter<Vector3>, Setter<Vector3>, Vector3, float);
template Tween Tweens::Value<Color>(Getter<Color>, Setter<Color>, Color, float);

Tween Tweens::ColorTo(Getter<Color> get, Setter<Color> set, Color to, float duration) {
    return MakeValue<Color>(std::move(get), std::move(set), to, duration);
}
Tween Tweens::Fade(Getter<Color> get, Setter<Color> set, float alpha, float duration) {
    // Uses its own driver instead of a colour tween, so that only the alpha is written.
    return TweenSystem::Get().Emplace<FadeDriver>(duration, std::move(get), std::move(set), alpha);
}

Tween Tweens::Move(Transform& t, Vector3 to, float duration) {
    // The accessors capture this weak reference instead of the transform. If the object is gone,
    // the getter returns a neutral value and the setter does nothing.
    Ref<GameObject> o(&t.gameObject());
    auto get = [o] {
        Transform* p = Of(o);
        return p ? p->position() : Vector3(0);
    };
    auto set = [o](Vector3 v) {
        if (Transform* p = Of(o)) p->SetPosition(v);
    };
    return OnObject(Value<Vector3>(get, set, to, duration), t);
}
Tween Tweens::LocalMove(Transform& t, Vector3 to, float duration) {
    Ref<GameObject> o(&t.gameObject());
    auto get = [o] {
        Transform* p = Of(o);
        return p ? p->localPosition() : Vector3(0);
    };
    auto set = [o](Vector3 v) {
        if (Transform* p = Of(o)) p->SetLocalPosition(v);
    };
    return OnObject(Value<Vector3>(get, set, to, duration), t);
}

namespace {
Tween MoveAxis(Transform& t, int axis, float to, float duration) {
    Ref<GameObject> o(&t.gameObject());
    auto get = [o, axis] {
        Transform* p = Of(o);
        return p ? p->position()[axis] : 0.0f;
    };
    auto set = [o, axis](float v) {
        Transform* p = Of(o);
        if (!p) return;
        // The other two axes are read again at each write, so tweens on different axes of one
        // object can run side by side.
        Vector3 pos = p->position();
        pos[axis] = v;
        p->SetPosition(pos);
    };
    return OnObject(Tweens::Value<float>(get, set, to, duration), t);
}
}  // namespace

Tween Tweens::MoveX(Transform& t, float to, float duration) {
    return MoveAxis(t, 0, to, duration);
}
Tween Tweens::MoveY(Transform& t, float to, float duration) {
    return MoveAxis(t, 1, to, duration);
}
Tween Tweens::MoveZ(Transform& t, float to, float duration) {
    return MoveAxis(t, 2, to, duration);
}

Tween Tweens::Jump(Transform& t, Vector3 to, float jumpPower, int jumps, float duration) {
    // `false` selects the world position; LocalJump passes `true` for the position relative to the
    // parent.
    return OnObject(TweenSystem::Get().Emplace<JumpDriver>(duration, t, false, to, jumpPower, jumps), t);
}
Tween Tweens::LocalJump(Transform& t, Vector3 to, float jumpPower, int jumps, float duration) {
    return OnObject(TweenSystem::Get().Emplace<JumpDriver>(duration, t, true, to, jumpPower, jumps), t);
}

Tween Tweens::Scale(Transform& t, Vector3 to, float duration) {
    Ref<GameObject> o(&t.gameObject());
    auto get = [o] {
        Transform* p = Of(o);
        // One is the neutral value for a scale, where the position tweens fall back to zero.
        return p ? p->localScale() : Vector3(1);
    };
    auto set = [o](Vector3 v) {
        if (Transform* p = Of(o)) p->SetLocalScale(v);
    };
    return OnObject(Value<Vector3>(get, set, to, duration), t);
}
Tween Tweens::Scale(Transform& t, float to, float duration) {
    return Scale(t, Vector3(to), duration);
}

namespace {
// Fast turns the shortest way: from 0 to 350 degrees about one axis it goes 10 degrees backwards.
// Other modes interpolate the three angles as plain numbers and so travel the full 350.
Tween RotateImpl(Transform& t, Vector3 euler, float duration, RotateMode mode, bool local) {
    if (mode == RotateMode::Fast)
        return OnObject(TweenSystem::Get().Emplace<RotationDriver>(
                            duration, t, local, RotationDriver::Goal::Euler, euler, math::Up),
                        t);
    // Angle by angle from the current angles, so a 360 target turns all the way round.
    Ref<GameObject> o(&t.gameObject());
    auto get = [o, local] {
        Transform* p = Of(o);
        return !p ? Vector3(0) : local ? p->localEulerAngles() : p->eulerAngles();
    };
    auto set = [o, local](Vector3 v) {
        Transform* p = Of(o);
        if (!p) return;
        if (local)
            p->SetLocalEulerAngles(v);
        else
            p->SetEulerAngles(v);
    };
    return OnObject(Tweens::Value<Vector3>(get, set, euler, duration), t);
}
}  // namespace

Tween Tweens::Rotate(Transform& t, Vector3 eulerDegrees, float duration, RotateMode mode) {
    return RotateImpl(t, eulerDegrees, duration, mode, false);
}
Tween Tweens::LocalRotate(Transform& t, Vector3 eulerDegrees, float duration, RotateMode mode) {
    return RotateImpl(t, eulerDegrees, duration, mode, true);
}
// The direction is worked out when the tween starts, from where the object is then. The point is a
// fixed position, so something moving there is not followed.
Tween Tweens::LookAt(Transform& t, Vector3 worldPoint, float duration, Vector3 up) {
    return OnObject(TweenSystem::Get().Emplace<RotationDriver>(duration, t, false,
                                                               RotationDriver::Goal::LookAt, worldPoint, up),
                    t);
}

namespace {
// The driver shapes the motion itself, so the ease is set to linear; the default OutQuad would
// crowd the swings into the beginning.
Tween Punch(Transform& t, OffsetDriver::Channel c, Vector3 punch, float duration, int vibrato,
            float elasticity) {
    return OnObject(TweenSystem::Get().Emplace<PunchDriver>(duration, t, c, punch, vibrato, elasticity), t)
        .SetEase(Ease::Linear);
}
Tween Shake(Transform& t, OffsetDriver::Channel c, float duration, Vector3 strength, int vibrato,
            float randomness, bool fadeOut) {
    // The duration is given twice: Emplace keeps the first for the tween, and the second reaches
    // the driver, which needs it to count segments.
    return OnObject(TweenSystem::Get().Emplace<ShakeDriver>(duration, t, c, duration, strength, vibrato,
                                                            randomness, fadeOut),
                    t)
        .SetEase(Ease::Linear);
}
}  // namespace

Tween Tweens::PunchPosition(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
    return Punch(t, OffsetDriver::Channel::Position, punch, duration, vibrato, elasticity);
}
Tween Tweens::PunchScale(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
    return Punch(t, OffsetDriver::Channel::Scale, punch, duration, vibrato, elasticity);
}
Tween Tweens::PunchRotation(Transform& t, Vector3 punchDegrees, float duration, int vibrato,
                            float elasticity) {
    return Punch(t, OffsetDriver::Channel::Rotation, punchDegrees, duration, vibrato, elasticity);
}
Tween Tweens::ShakePosition(Transform& t, float duration, Vector3 strength, int vibrato, float randomness,
                            bool fadeOut) {
    return Shake(t, OffsetDriver::Channel::Position, duration, strength, vibrato, randomness, fadeOut);
}
Tween Tweens::ShakeRotation(Transform& t, float duration, Vector3 strength, int vibrato, float randomness,
                            bool fadeOut) {
    return Shake(t, OffsetDriver::Channel::Rotation, duration, strength, vibrato, randomness, fadeOut);
}

// The tween has no target unless the caller sets one, so killing by object does not find it, while
// a KillAll without a target does.
Tween Tweens::DelayedCall(float seconds, TweenCallback fn, bool realTime) {
    return TweenSystem::Get().CreateDelayedCall(seconds, std::move(fn), realTime);
}

// Looks for an existing system without creating one just to kill nothing. A null target returns 0
// here because the system's own KillAll takes null to mean every tween.
int Tweens::KillAll(const Object* target, bool complete) {
    TweenSystem* s = TweenSystem::TryGet();
    return s && target ? s->KillAll(target, complete) : 0;
}
int Tweens::KillAll(const Transform& t, bool complete) {
    return KillAll(&t.gameObject(), complete);
}

}  // namespace platform
