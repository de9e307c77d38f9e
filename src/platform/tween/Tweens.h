#pragma once
#include <type_traits>

#include "platform/math/Math.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace platform {

class Transform;
class TweenDriver;

enum class RotateMode {
    Fast,           // the shortest way to the target orientation
    FastBeyond360,  // angle by angle, so 360 or more degrees spin fully round
};

// Tween factories. Transform tweens target their game object (they stop when it is
// destroyed and KillAll finds them by it); Value tweens are the generic base, with
// a getter read when the tween starts and a setter written every frame.
// Durations are seconds, or speeds with SetSpeedBased(). The default ease is OutQuad.
class Tweens {
public:
    // Getters and setters keep small captures in place (see InlineFunction).
    template <class T>
    using Getter = InlineFunction<T()>;
    template <class T>
    using Setter = InlineFunction<void(T)>;

    // T is taken from `to`: float, int, Vector2, Vector3 or Color.
    template <class T>
    static Tween Value(std::type_identity_t<Getter<T>> get, std::type_identity_t<Setter<T>> set, T to,
                       float duration);
    static Tween ColorTo(Getter<Color> get, Setter<Color> set, Color to, float duration);
    // Alpha only; the colour channels are left as they are each frame.
    static Tween Fade(Getter<Color> get, Setter<Color> set, float alpha, float duration);

    static Tween Move(Transform& t, Vector3 to, float duration);
    static Tween LocalMove(Transform& t, Vector3 to, float duration);
    static Tween MoveX(Transform& t, float to, float duration);
    static Tween MoveY(Transform& t, float to, float duration);
    static Tween MoveZ(Transform& t, float to, float duration);
    // Hops along the straight line, rising `jumpPower` above it at each hop's middle.
    static Tween Jump(Transform& t, Vector3 to, float jumpPower, int jumps, float duration);
    static Tween LocalJump(Transform& t, Vector3 to, float jumpPower, int jumps, float duration);
    static Tween Scale(Transform& t, Vector3 to, float duration);
    static Tween Scale(Transform& t, float to, float duration);
    static Tween Rotate(Transform& t, Vector3 eulerDegrees, float duration,
                        RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform& t, Vector3 eulerDegrees, float duration,
                             RotateMode mode = RotateMode::Fast);
    // Turns the forward axis towards a world point.
    static Tween LookAt(Transform& t, Vector3 worldPoint, float duration, Vector3 up = math::Up);

    // Vibrates from the start value towards `punch` and back, ending exactly on the start.
    // `vibrato` is the number of oscillations; `elasticity` (0..1) how far it swings the other way.
    static Tween PunchPosition(Transform& t, Vector3 punch, float duration, int vibrato = 10,
                               float elasticity = 1);
    static Tween PunchScale(Transform& t, Vector3 punch, float duration, int vibrato = 10,
                            float elasticity = 1);
    static Tween PunchRotation(Transform& t, Vector3 punchDegrees, float duration, int vibrato = 10,
                               float elasticity = 1);
    // Random shakes (`vibrato` a second) drawn from Random::Get(); `randomness` in degrees
    // (0 shakes straight back and forth); ends exactly on the start value.
    static Tween ShakePosition(Transform& t, float duration, Vector3 strength, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);
    static Tween ShakeRotation(Transform& t, float duration, Vector3 strength, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);

    static Sequence NewSequence() { return Sequence::Create(); }
    // Runs `fn` after `seconds` of game time (or real time).
    static Tween DelayedCall(float seconds, TweenCallback fn, bool realTime = false);

    // Kills every tween on the target (a transform's tweens are on its game object).
    static int KillAll(const Object* target, bool complete = false);
    static int KillAll(const Transform& t, bool complete = false);
};

}  // namespace platform
