/*
 * Plays tweens and sequences in a simulated world and compares what they write with values worked
 * out by hand. Most tests share a fixture holding the world, its tween system and one float: a
 * test makes tweens, steps the world, then reads back the object, the float or the handle. Steps
 * last 1/120 s unless a test changes them, so values in mid-flight are compared within a
 * tolerance, while many end values must match exactly. Handles outlive their tweens, and several
 * tests go on using one after its tween has ended to show that nothing happens.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/math/AnimationCurve.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

// Smaller than one frame of typical motion: 2 units in 1 s is about 0.017 per step, so a tween
// running one frame early or late fails.
constexpr float Tol = 2e-3f;

class TweenTest : public ::testing::Test {
protected:
    test::TestWorld world;
    // Must stay below world, since members are initialised in order of declaration and this
    // reference is taken from the world's engine.
    TweenSystem& system = world.engine().AddSystem<TweenSystem>();

    // A float the test owns, tweened through getter and setter.
    float value = 0;
    // Linear by default so that expected values can be worked out by proportion: from 0 to 10 in 1
    // s reads 2.5 after 0.25 s. A test that needs another ease chains its own SetEase, which
    // replaces this one.
    Tween ValueTo(float to, float duration) {
        return Tweens::Value<float>([this] { return value; }, [this](float v) { value = v; }, to, duration)
            .SetEase(Ease::Linear);
    }
    // Game time, which follows the time scale. Callbacks record it to show when they fired.
    float Now() { return world.time().time(); }
};

// Compares one axis at a time, so a failure names the axis that is off, and the test carries on
// after it.
void ExpectVec(const Vector3& expected, const Vector3& actual, float tol = Tol) {
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

// ---------------------------------------------------------------- eases

struct EaseCase {
    Ease ease;
    const char* name;
    // A std::function rather than a plain function pointer, because some of the formulas capture
    // pi.
    std::function<float(float)> formula;
};

float Pow2(float x) {
    return std::pow(2.0f, x);
}
// Sets how far the back eases overshoot. InBack at 0.25 gives 0.0625 * (2.70158 * 0.25 - 1.70158),
// about -0.064, so the value first moves away from its target.
constexpr float S = 1.70158f;

// The formulas are written out separately from the library, so the two can be compared. Some miss
// the exact ends: InExpo at 0 gives 2^-10, about 0.001, not 0. The test therefore checks 0 and 1
// against constants and uses the formulas only in between.
std::vector<EaseCase> EaseCases() {
    const float pi = math::Pi;
    return {
        {Ease::Linear, "Linear", [](float t) { return t; }},
        {Ease::InQuad, "InQuad", [](float t) { return t * t; }},
        {Ease::OutQuad, "OutQuad", [](float t) { return t * (2 - t); }},
        {Ease::InOutQuad, "InOutQuad",
         [](float t) { return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }},
        {Ease::InSine, "InSine", [pi](float t) { return 1 - std::cos(t * pi / 2); }},
        {Ease::OutSine, "OutSine", [pi](float t) { return std::sin(t * pi / 2); }},
        {Ease::InOutSine, "InOutSine", [pi](float t) { return (1 - std::cos(pi * t)) / 2; }},
        {Ease::InExpo, "InExpo", [](float t) { return Pow2(10 * (t - 1)); }},
        {Ease::OutExpo, "OutExpo", [](float t) { return 1 - Pow2(-10 * t); }},
        {Ease::InOutExpo, "InOutExpo",
         [](float t) { return t < 0.5f ? Pow2(20 * t - 10) / 2 : (2 - Pow2(-20 * t + 10)) / 2; }},
        {Ease::InElastic, "InElastic",
         [pi](float t) { return -Pow2(10 * (t - 1)) * std::sin((t - 1 - 0.075f) * 2 * pi / 0.3f); }},
        {Ease::OutElastic, "OutElastic",
         [pi](float t) { return Pow2(-10 * t) * std::sin((t - 0.075f) * 2 * pi / 0.3f) + 1; }},
        {Ease::InOutElastic, "InOutElastic",
         [pi](float t) {
             // u runs from -1 to 1 and the halves meet at u = 0. There the sine's argument is -s *
             // 2 * pi / p = -pi / 2, so the first half gives -0.5 * -1 = 0.5 and the second 0.5 *
             // -1 + 1 = 0.5.
             float u = 2 * t - 1, p = 0.45f, s = p / 4;
             return u < 0 ? -0.5f * Pow2(10 * u) * std::sin((u - s) * 2 * pi / p)
                          : 0.5f * Pow2(-10 * u) * std::sin((u - s) * 2 * pi / p) + 1;
         }},
        {Ease::InBack, "InBack", [](float t) { return t * t * ((S + 1) * t - S); }},
        {Ease::OutBack, "OutBack",
         [](float t) {
             // u runs from -1 to 0. At the start the product is -(S + 1) + S = -1, so the result
             // is 0; at the end it is 1. In between it rises above 1 once u passes -S / (S + 1),
             // about -0.63.
             float u = t - 1;
             return u * u * ((S + 1) * u + S) + 1;
         }},
        {Ease::InOutBack, "InOutBack",
         [](float t) {
             // The overshoot is scaled up because each half covers only half the range. Both
             // halves give 0.5 at the join: u = 1 makes 0.5 * (s + 1 - s), and u - 2 = -1 makes
             // 0.5 * (-1 + 2).
             float s = S * 1.525f, u = 2 * t;
             if (u < 1) return 0.5f * u * u * ((s + 1) * u - s);
             u -= 2;
             return 0.5f * (u * u * ((s + 1) * u + s) + 2);
         }},
        // Three flashes: up by a third, down by two thirds, up again at the end.
        {Ease::Flash, "Flash",
         [](float t) { return t <= 1 / 3.0f   ? 3 * t
                              : t <= 2 / 3.0f ? 2 - 3 * t
                                              : 3 * t - 2; }},
    };
}

TEST_F(TweenTest, EasedValueAtKnownPointsMatchesTheFormula) {
    for (const auto& c : EaseCases()) {
        SCOPED_TRACE(c.name);
        // Exact equality on purpose: a tween has to start and land precisely on its values,
        // whatever the curve does in between.
        EXPECT_EQ(0.0f, ease::Evaluate(c.ease, 0));
        EXPECT_EQ(1.0f, ease::Evaluate(c.ease, 1));
        for (float t : {0.1f, 0.25f, 0.5f, 0.8f})
            EXPECT_NEAR(c.formula(t), ease::Evaluate(c.ease, t), 1e-4f) << t;

        // The same through a running tween from 10 to 30 at a quarter of its duration.
        value = 10;
        ValueTo(30, 2).SetEase(c.ease);
        world.StepSeconds(0.5);
        EXPECT_NEAR(10 + 20 * c.formula(0.25f), value, 0.05f);
        // 2.1 s in total, past the 2 s duration. The tween is over before the next case resets the
        // shared float, so no two cases write to it at once.
        world.StepSeconds(1.6);
        EXPECT_EQ(30.0f, value);
    }
}

TEST_F(TweenTest, FlashVariantsAndCurveEase) {
    // InFlash speeds up: its first peak comes later than Flash's; OutFlash's earlier.
    EXPECT_NEAR(1.0f, ease::Evaluate(Ease::InFlash, std::sqrt(1 / 3.0f)), 1e-4f);
    // OutFlash peaks where 1 - (1 - t)^2 = 1/3, at t of about 0.18; Flash does so at 0.33 and
    // InFlash, where t^2 = 1/3, at about 0.58.
    EXPECT_NEAR(1.0f, ease::Evaluate(Ease::OutFlash, 1 - std::sqrt(2 / 3.0f)), 1e-4f);
    // The last argument sets the number of flashes. With two, the value goes up to 1 at half time
    // and back down, so it is 0.5 at three quarters.
    EXPECT_NEAR(1.0f, ease::Evaluate(Ease::Flash, 0.5f, 2), 1e-4f);
    EXPECT_NEAR(0.5f, ease::Evaluate(Ease::Flash, 0.75f, 2), 1e-4f);

    AnimationCurve curve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
    ValueTo(10, 1).SetEase(curve);
    world.StepSeconds(0.5);
    EXPECT_NEAR(10 * curve.Evaluate(0.5f), value, 0.05f);
    // A fixed number beside the comparison with the curve: a curve that evaluated wrongly would
    // agree with itself above, but not with its own key of 1 at 0.5.
    EXPECT_NEAR(10.0f, value, 0.05f);
}

// ---------------------------------------------------------------- transforms

TEST_F(TweenTest, JumpPeaksAtItsPowerInTheMiddleOfEachHop) {
    struct Case {
        int jumps;
        float power;
    };
    for (Case c : {Case{1, 2.0f}, Case{2, 1.5f}}) {
        SCOPED_TRACE(c.jumps);
        GameObject* g = world.Create("Jumper");
        g->transform().SetPosition({0, 1, 0});
        Tweens::Jump(g->transform(), {4, 1, 0}, c.power, c.jumps, 1).SetEase(Ease::Linear);
        float hop = 1.0f / static_cast<float>(c.jumps);
        float peak = 0;
        // 120 steps cover the whole 1 s. The middle of a hop falls on a frame in both cases (frame
        // 60 for one jump, frames 30 and 90 for two), so the highest sample is the true peak and
        // the tolerance can be tight.
        for (int i = 0; i < 120; ++i) {
            world.Step();
            peak = std::max(peak, g->transform().position().y);
        }
        EXPECT_NEAR(1 + c.power, peak, 1e-3f);
        world.StepSeconds(0.1);
        ExpectVec({4, 1, 0}, g->transform().position(), 1e-5f);

        // Replay with Goto to look at the hop's middle and its end exactly.
        g->transform().SetPosition({0, 1, 0});
        Tween t = Tweens::Jump(g->transform(), {4, 1, 0}, c.power, c.jumps, 1).SetEase(Ease::Linear);
        // For two jumps hop is 0.5, so this goes to 0.25 s: x is 4 * 0.25 = 1 and y is 1 + 1.5 =
        // 2.5.
        t.Goto(hop / 2);
        ExpectVec({4 * hop / 2, 1 + c.power, 0}, g->transform().position());
        t.Goto(hop);
        ExpectVec({4 * hop, 1, 0}, g->transform().position());
        // With two jumps the tween is only halfway here, so it has to be stopped before the next
        // case.
        t.Kill();
    }
}

TEST_F(TweenTest, PunchesMoveAwayAndReturnExactlyToTheStart) {
    GameObject* g = world.Create("Punched");
    Transform& tr = g->transform();
    tr.SetLocalPosition({1, 2, 3});
    tr.SetLocalScale({2, 2, 2});
    tr.SetLocalRotation(math::Euler(0, 30, 0));
    // Copies taken before the punches start, since the tweens overwrite the transform they were
    // read from.
    const Vector3 pos = tr.localPosition(), scale = tr.localScale();
    const Quaternion rot = tr.localRotation();

    Tweens::PunchScale(tr, {0.5f, 0.5f, 0.5f}, 0.5f, 6, 1);
    Tweens::PunchRotation(tr, {0, 0, 20}, 0.5f, 6, 1);
    Tweens::PunchPosition(tr, {0, 1, 0}, 0.5f, 6, 0);  // no swing below the start
    float maxScale = 0, minY = 1e9f, maxAngle = 0;
    // 59 frames of the 60 that 0.5 s lasts, so every sample is taken while the punches are still
    // running.
    for (int i = 0; i < 59; ++i) {
        world.Step();
        maxScale = std::max(maxScale, tr.localScale().x);
        minY = std::min(minY, tr.localPosition().y);
        maxAngle = std::max(maxAngle, math::Angle(rot, tr.localRotation()));
    }
    EXPECT_GT(maxScale, 2.2f);
    EXPECT_GT(maxAngle, 8.0f);
    EXPECT_GE(minY, pos.y - 1e-5f);
    world.Step(3);
    // No tolerance here: the last write has to be the stored start itself, not the start plus what
    // is left of a fading swing. Otherwise repeated punches would slowly change the object.
    EXPECT_EQ(scale, tr.localScale());
    EXPECT_EQ(pos, tr.localPosition());
    EXPECT_NEAR(0.0f, math::Angle(rot, tr.localRotation()), 1e-3f);  // the transform renormalises
    EXPECT_EQ(0, system.activeCount());
}

TEST_F(TweenTest, ShakeRotationShakesThenSettlesOnTheStart) {
    GameObject* g = world.Create("Shaken");
    Transform& tr = g->transform();
    tr.SetLocalRotation(math::Euler(10, 0, 0));
    const Quaternion rot = tr.localRotation();
    Tweens::ShakeRotation(tr, 0.5f, {0, 0, 30}, 20, 90, true);
    float maxAngle = 0;
    int turns = 0;
    float lastZ = 0;
    for (int i = 0; i < 59; ++i) {
        world.Step();
        maxAngle = std::max(maxAngle, math::Angle(rot, tr.localRotation()));
        // Euler angles may read 350 where -10 is meant. DeltaAngle brings them into the range
        // around zero, so the sign tells which side of the start the object leans to.
        float z = math::DeltaAngle(0, tr.localEulerAngles().z);
        // The product is negative only when z has changed sides since the last frame. lastZ starts
        // at 0, so the first frame cannot count as a turn.
        if (z * lastZ < 0) ++turns;
        lastZ = z;
    }
    EXPECT_GT(maxAngle, 5.0f);
    // The shake is given 30 degrees about z; the extra half degree is slack for rounding.
    EXPECT_LE(maxAngle, 30.5f);
    EXPECT_GE(turns, 2);  // it shakes back and forth, not a single swing
    world.Step(3);
    EXPECT_NEAR(0.0f, math::Angle(rot, tr.localRotation()), 1e-3f);
}

TEST_F(TweenTest, RotateModes) {
    GameObject* g = world.Create("Spinner");
    Transform& tr = g->transform();

    // Shortest way: a full turn is no turn at all; a quarter turn passes 45 halfway.
    Tween t = Tweens::Rotate(tr, {0, 360, 0}, 1).SetEase(Ease::Linear);
    world.StepSeconds(0.5);
    EXPECT_NEAR(0.0f, math::Angle(math::Identity, tr.rotation()), 0.1f);
    // Stopped before the next rotation starts, or two tweens would write the same rotation on the
    // same frames.
    t.Kill();
    Tweens::Rotate(tr, {0, 90, 0}, 1).SetEase(Ease::Linear);
    world.StepSeconds(0.5);
    EXPECT_NEAR(45.0f, tr.eulerAngles().y, 0.1f);
    world.StepSeconds(0.6);
    EXPECT_NEAR(90.0f, tr.eulerAngles().y, 0.01f);

    // Beyond 360: 360 more degrees spin all the way round, passing the far side halfway.
    tr.SetRotation(math::Identity);
    Tweens::LocalRotate(tr, {0, 360, 0}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    world.StepSeconds(0.5);
    // 180 tells the modes apart: the shortest way to 360 would still read 0 here, as in the first
    // case.
    EXPECT_NEAR(180.0f, tr.localEulerAngles().y, 0.2f);
    world.StepSeconds(0.6);
    EXPECT_NEAR(0.0f, math::Angle(math::Identity, tr.rotation()), 0.05f);

    // LookAt turns the forward axis onto the point.
    tr.SetPosition({0, 0, 0});
    // From the origin the point lies along +x, so forward has to swing from +z to the right axis.
    Tweens::LookAt(tr, {5, 0, 0}, 0.5f);
    world.StepSeconds(0.6);
    ExpectVec(math::Right, tr.forward());
}

TEST_F(TweenTest, MovesScalesAndAxes) {
    GameObject* parent = world.Create("Parent");
    // The offset separates local from world space: the local move to (0, 2, 0) ends at world (10,
    // 2, 0), which is where the world-space move below begins.
    parent->transform().SetPosition({10, 0, 0});
    GameObject* g = world.Create("Mover", &parent->transform());
    Transform& tr = g->transform();
    Tweens::LocalMove(tr, {0, 2, 0}, 1).SetEase(Ease::Linear);
    Tweens::Scale(tr, 3.0f, 1).SetEase(Ease::Linear);
    world.StepSeconds(0.5);
    ExpectVec({0, 1, 0}, tr.localPosition());
    ExpectVec({2, 2, 2}, tr.localScale());
    world.StepSeconds(0.6);

    Tweens::Move(tr, {10, 2, 4}, 1).SetEase(Ease::Linear);
    // The delay starts this after the first move has ended at 1 s, so the two never fight over x.
    // The check at 1.05 s falls in the gap between them.
    Tweens::MoveX(tr, 14, 1).SetEase(Ease::Linear).SetDelay(1.1f);
    world.StepSeconds(1.05);
    ExpectVec({10, 2, 4}, tr.position());
    // 1.6 s in, so MoveX is halfway from 10 to 14. z must still be 4, because an axis move leaves
    // the other axes alone.
    world.StepSeconds(0.55);
    EXPECT_NEAR(12.0f, tr.position().x, 0.05f);
    EXPECT_NEAR(4.0f, tr.position().z, 1e-4f);
    world.StepSeconds(0.6);
    ExpectVec({14, 2, 4}, tr.position());

    // Relative moves add to where the object is when they start.
    Tweens::MoveY(tr, 3, 0.5f).SetRelative();
    // y stands at 2 when the relative move starts, so adding 3 ends at 5, not at 3.
    world.StepSeconds(0.6);
    EXPECT_NEAR(5.0f, tr.position().y, 1e-4f);
}

// ---------------------------------------------------------------- values

TEST_F(TweenTest, ValueTypesColorAndFade) {
    int count = 0;
    Vector2 v2{0, 0};
    Color color{1, 0, 0, 1};
    Tweens::Value<int>([&] { return count; }, [&](int v) { count = v; }, 10, 1).SetEase(Ease::Linear);
    Tweens::Value<Vector2>([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2{4, -4}, 1)
        .SetEase(Ease::Linear);
    Tweens::ColorTo([&] { return color; }, [&](Color c) { color = c; }, Color{0, 0, 1, 1}, 1)
        .SetEase(Ease::Linear);
    world.StepSeconds(0.35);
    EXPECT_EQ(4, count);  // 3.5 rounds up
    EXPECT_NEAR(1.4f, v2.x, 0.01f);
    EXPECT_NEAR(0.65f, color.r, 0.01f);
    EXPECT_NEAR(0.35f, color.b, 0.01f);
    world.StepSeconds(0.8);
    EXPECT_EQ(10, count);
    EXPECT_EQ((Vector2{4, -4}), v2);
    EXPECT_EQ((Color{0, 0, 1, 1}), color);

    // Fade leaves the colour alone, even while something else changes it.
    Tweens::Fade([&] { return color; }, [&](Color c) { color = c; }, 0, 1).SetEase(Ease::Linear);
    world.StepSeconds(0.5);
    // Changed by hand halfway through the fade. Had the fade kept the colour it read at the start
    // and written it back whole, green would return to 0 on the next frame.
    color.g = 0.5f;
    world.StepSeconds(0.6);
    EXPECT_EQ((Color{0, 0.5f, 1, 0}), color);
}

// ---------------------------------------------------------------- loops

TEST_F(TweenTest, LoopsEndWhereTheyShould) {
    struct Case {
        int loops;
        LoopType type;
        // A quarter into the second loop, where the loop types differ: Restart reads 2.5, Yoyo 10
        // - 2.5 and Incremental 10 + 2.5.
        float at1_25;  // value 1.25 s in
        float end;
    };
    const Case cases[] = {
        {2, LoopType::Restart, 2.5f, 10},       // restarted from 0
        {2, LoopType::Yoyo, 7.5f, 0},           // on its way back, home at the end
        {3, LoopType::Yoyo, 7.5f, 10},          // there, back, and there again
        {2, LoopType::Incremental, 12.5f, 20},  // carries on from 10
    };
    for (const Case& c : cases) {
        // Loop count and type are packed into one number, because two loops occur with three
        // different types and the count alone would not name the case.
        SCOPED_TRACE(c.loops * 10 + static_cast<int>(c.type));
        value = 0;
        int completed = 0;
        Tween t = ValueTo(10, 1).SetLoops(c.loops, c.type).OnComplete([&] { ++completed; });
        world.StepSeconds(1.25);
        EXPECT_NEAR(c.at1_25, value, 0.01f);
        EXPECT_EQ(1, t.CompletedLoops());
        // Runs out the remaining loops plus 0.1 s: for two loops that is 0.85 s, ending 2.1 s in.
        world.StepSeconds(c.loops - 1.25 + 0.1);
        EXPECT_EQ(c.end, value);
        // OnComplete belongs to the whole tween, so it fires once after the last loop rather than
        // once per loop.
        EXPECT_EQ(1, completed);
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(TweenTest, InfiniteLoopsRunUntilKilledAndCompleteEndsTheCurrentLoop) {
    Tween t = ValueTo(10, 0.5f).SetLoops(-1, LoopType::Yoyo);
    world.StepSeconds(5.1);  // ten loops and a bit: going forwards again
    EXPECT_TRUE(t.IsActive());
    EXPECT_NEAR(2.0f, value, 0.05f);
    // An endless tween has no final end to jump to, so it lands on the end of the loop it is in.
    // Loop eleven runs forwards, so that is 10; on a way back it would be 0.
    t.Complete();
    EXPECT_EQ(10.0f, value);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, SpeedBasedDurationIsDistanceOverSpeed) {
    GameObject* g = world.Create("Runner");
    g->transform().SetPosition({1, 0, 0});
    Tween t =
        Tweens::Move(g->transform(), {7, 0, 8}, 5).SetSpeedBased().SetEase(Ease::Linear);  // 10 m at 5 m/s
    // The distance is known only once the tween has started and read its position, so a step has
    // to run before Duration is asked for. From (1, 0, 0) to (7, 0, 8) is 10, and 10 / 5 gives 2
    // s.
    world.Step();
    EXPECT_NEAR(2.0f, t.Duration(), 1e-5f);
    // Together with the step above this makes exactly 1 s, half of the derived duration.
    world.StepSeconds(1 - 1 / 120.0);
    ExpectVec({4, 0, 4}, g->transform().position(), 0.01f);
    world.StepSeconds(0.9);
    EXPECT_TRUE(t.IsActive());
    world.StepSeconds(0.15);
    EXPECT_FALSE(t.IsActive());
    ExpectVec({7, 0, 8}, g->transform().position(), 1e-5f);

    // Speed-based rotation: degrees per second.
    Tween r = Tweens::Rotate(g->transform(), {0, 90, 0}, 45).SetSpeedBased();
    world.Step();
    EXPECT_NEAR(2.0f, r.Duration(), 1e-3f);
}

// ---------------------------------------------------------------- control

TEST_F(TweenTest, KillAllByTargetWithAndWithoutCompleting) {
    GameObject* a = world.Create("A");
    GameObject* b = world.Create("B");
    int completedA = 0, killedA = 0, completedB = 0;
    Tween moveA =
        Tweens::Move(a->transform(), {10, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++completedA; });
    moveA.OnKill([&] { ++killedA; });
    Tweens::Scale(a->transform(), 5.0f, 1).SetEase(Ease::Linear);
    Tweens::Move(b->transform(), {0, 10, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++completedB; });
    // A value tween aimed at A by hand counts as A's too.
    Tweens::Value<float>([&] { return value; }, [&](float v) { value = v; }, 1, 1).SetTarget(a);
    world.StepSeconds(0.5);

    // The move, the scale and the value tween make three. A transform and its GameObject count as
    // the same target: this call finds a tween aimed at the GameObject, and the one for B below
    // works the other way round.
    EXPECT_EQ(3, Tweens::KillAll(a->transform()));
    EXPECT_NEAR(5.0f, a->transform().position().x, 0.01f);  // left where it was
    EXPECT_EQ(0, completedA);
    EXPECT_EQ(1, killedA);
    EXPECT_FALSE(moveA.IsActive());
    // A stale handle is harmless.
    moveA.Kill(true);
    // Setters on a dead handle still return something to chain on, so callers need not test
    // IsActive first.
    moveA.SetEase(Ease::InBack).SetLoops(3).Pause();
    EXPECT_EQ(0, completedA);

    // Passing true finishes the tween before removing it: it lands on its end and OnComplete
    // fires, unlike the plain kill above.
    EXPECT_EQ(1, Tweens::KillAll(b, true));
    ExpectVec({0, 10, 0}, b->transform().position(), 1e-6f);
    EXPECT_EQ(1, completedB);
    world.StepSeconds(1);
    EXPECT_EQ(1, completedB);
    EXPECT_NEAR(5.0f, a->transform().position().x, 0.01f);
    EXPECT_EQ(0, system.activeCount());
}

TEST_F(TweenTest, CompleteBeforeStartAndFromInsideCallbacks) {
    // Completed during its delay: reads the start, lands on the end, OnComplete once.
    value = 3;
    int completed = 0;
    Tween t = ValueTo(10, 1).SetDelay(5).OnComplete([&] { ++completed; });
    // The second call finds a dead handle and must not fire OnComplete again.
    t.Complete();
    t.Complete();
    EXPECT_EQ(10.0f, value);
    EXPECT_EQ(1, completed);

    // Completing itself from OnComplete, killing itself from OnUpdate, and starting
    // a new tween from OnComplete are all safe.
    Tween self;
    // The handle is declared first and captured by reference, so by the time the callback runs it
    // refers to this tween.
    self = ValueTo(20, 0.2f).OnComplete([&] {
        ++completed;
        self.Complete();
        ValueTo(0, 0.2f);
    });
    world.StepSeconds(0.25);
    // One from the delayed tween and one from this: completing again inside OnComplete does not
    // run the callback a second time.
    EXPECT_EQ(2, completed);
    world.StepSeconds(0.25);
    EXPECT_EQ(0.0f, value);

    Tween killer;
    int updates = 0;
    killer = ValueTo(5, 1).OnUpdate([&] {
        if (++updates == 3) killer.Kill();
    });
    world.StepSeconds(0.5);
    // The 0.5 s hold 60 frames, so a count still at 3 shows the kill took effect at once.
    EXPECT_EQ(3, updates);
    EXPECT_FALSE(killer.IsActive());
}

TEST_F(TweenTest, PauseGotoAndPlay) {
    Tween t = ValueTo(10, 1);
    world.StepSeconds(0.25);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    world.StepSeconds(0.5);
    EXPECT_NEAR(2.5f, value, 0.01f);
    t.Goto(0.8f);
    EXPECT_NEAR(8.0f, value, 1e-4f);
    // Goto moves a paused tween without waking it, so Play is still needed below.
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    world.StepSeconds(0.1);
    EXPECT_NEAR(9.0f, value, 0.01f);
    t.Goto(2);  // past the end completes it
    EXPECT_EQ(10.0f, value);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, TimeScaleZeroFreezesGameTimeButNotRealTime) {
    float real = 0;
    bool realCall = false, gameCall = false;
    ValueTo(10, 1);
    Tweens::Value<float>([&] { return real; }, [&](float v) { real = v; }, 10, 1)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    Tweens::DelayedCall(
        0.5f, [&] { realCall = true; }, true);
    Tweens::DelayedCall(0.5f, [&] { gameCall = true; });
    world.StepSeconds(0.25);
    world.time().SetTimeScale(0);
    world.StepSeconds(0.5);
    // Only the first 0.25 s passed in game time. The real-time tween also ran through the freeze
    // and stands at 0.75 s, or 7.5.
    EXPECT_NEAR(2.5f, value, 0.01f);
    EXPECT_NEAR(7.5f, real, 0.01f);
    EXPECT_TRUE(realCall);
    EXPECT_FALSE(gameCall);
    world.time().SetTimeScale(2);
    // At double speed 0.15 s counts as 0.3 s of game time. The game clock reaches 0.55 s, which
    // gives 5.5 and takes the delayed call past its 0.5 s.
    world.StepSeconds(0.15);
    EXPECT_NEAR(5.5f, value, 0.01f);
    EXPECT_TRUE(gameCall);
}

TEST_F(TweenTest, DelayWaitsAndReadsTheStartWhenItEnds) {
    value = 0;
    float startedAt = -1;
    ValueTo(10, 1).SetDelay(0.5f).OnStart([&] { startedAt = Now(); });
    world.StepSeconds(0.25);
    EXPECT_EQ(0.0f, value);
    value = 4;  // changed during the delay: the tween starts from here
    // 1 s in total, of which 0.5 s was delay, so the tween is halfway from 4 to 10. Had it read
    // its start when it was made, the value would be 5.
    world.StepSeconds(0.75);
    EXPECT_NEAR(0.5f, startedAt, 0.01f);
    EXPECT_NEAR(7.0f, value, 0.01f);

    float calledAt = -1;
    Tweens::DelayedCall(0.3f, [&] { calledAt = Now(); });
    world.StepSeconds(0.5);
    // The call was due 0.3 s into a 0.5 s stretch, so it happened 0.2 s before now.
    EXPECT_NEAR(Now() - 0.2f, calledAt, 0.01f);
}

TEST_F(TweenTest, TweenOnADestroyedObjectStopsSilently) {
    GameObject* g = world.Create("Doomed");
    bool called = false;
    // Both callbacks set the same flag, so one check shows that neither OnComplete nor OnKill
    // fires when the object goes away.
    Tween t = Tweens::Move(g->transform(), {10, 0, 0}, 1).OnComplete([&] { called = true; }).OnKill([&] {
        called = true;
    });
    // These lambdas hold a bare pointer, so the system cannot tell from them that the object is
    // gone. SetTarget is the only link, and the tween has to stop before either lambda runs again.
    Tween loose = Tweens::Value<float>([&] { return g->transform().position().y; },
                                       [&](float v) {
                                           g->transform().SetPosition({0, v, 0});
                                       },
                                       5, 1)
                      .SetTarget(g);
    Sequence s = Sequence::Create();
    s.Append(Tweens::Scale(g->transform(), 3.0f, 1)).AppendCallback([&] { called = true; }).SetTarget(g);
    // A sequence aimed elsewhere plays on past the nested tween that lost its object.
    bool otherCalled = false;
    Sequence other = Sequence::Create();
    other.Append(Tweens::Scale(g->transform(), 3.0f, 1)).AppendCallback([&] { otherCalled = true; });
    world.StepSeconds(0.25);
    Destroy(g);
    world.StepSeconds(1.5);
    EXPECT_EQ(nullptr, world.Find("Doomed"));
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(loose.IsActive());
    EXPECT_FALSE(called);
    // This sequence has no target of its own, so it keeps its full 1 s and its callback still
    // fires at the end.
    EXPECT_TRUE(otherCalled);
    EXPECT_FALSE(s.IsActive());
    t.Kill(true);
    EXPECT_FALSE(called);
    s.Kill();
    EXPECT_EQ(0, system.activeCount());
}

TEST_F(TweenTest, PausedOrRetargetedTweensNeverTouchAnObjectThatIsGone) {
    GameObject* holder = world.Create("Holder");
    GameObject* paused = world.Create("Paused");
    GameObject* moved = world.Create("Moved");
    bool called = false;
    Tween p = Tweens::Move(paused->transform(), {10, 0, 0}, 1).OnComplete([&] { called = true; });
    p.Pause();
    // Aimed at another object (so KillAll on it finds the tween) while it moves this one.
    Tween r = Tweens::LocalJump(moved->transform(), {0, 0, 5}, 1, 2, 1).SetTarget(holder);
    // Here the target outlives the object being moved, so watching the target is not enough: what
    // writes the transform has to notice by itself that it is gone.
    Tween s = Tweens::ShakePosition(moved->transform(), 1, {1, 1, 1}).SetTarget(holder);
    world.StepSeconds(0.25);
    Destroy(paused);
    Destroy(moved);
    world.Step(2);
    ASSERT_EQ(nullptr, world.Find("Paused"));
    // A paused tween does not advance, yet it still has to be dropped when its object is
    // destroyed.
    EXPECT_FALSE(p.IsActive());
    p.Goto(0.5f);
    p.Complete();
    EXPECT_FALSE(called);
    world.StepSeconds(0.5);
    // About 0.77 s have passed, so neither 1 s tween would have ended by itself. Complete and Goto
    // would both write a position now, to a transform that no longer exists.
    r.Complete();
    s.Goto(0.9f, true);
    world.StepSeconds(1);
    EXPECT_FALSE(r.IsActive());
    EXPECT_EQ(0, system.activeCount());
}

TEST_F(TweenTest, ThrowingSetterKillsOnlyThatTween) {
    test::LogCapture logs;
    int calls = 0;
    // The exception must not escape the system's update, or the second tween would miss its frame
    // as well. One call in 60 frames shows that the setter is not tried again.
    Tween bad = Tweens::Value<float>([] { return 0.0f; },
                                     [&](float) {
                                         ++calls;
                                         throw std::runtime_error("setter broke");
                                     },
                                     1, 1);
    Tween good = ValueTo(10, 1);
    world.StepSeconds(0.5);
    EXPECT_EQ(1, calls);
    EXPECT_FALSE(bad.IsActive());
    EXPECT_TRUE(good.IsActive());
    EXPECT_NEAR(5.0f, value, 0.01f);
    EXPECT_TRUE(logs.Contains("setter broke"));
}

// ---------------------------------------------------------------- sequences

TEST_F(TweenTest, SequenceOrderAndTiming) {
    GameObject* g = world.Create("Seq");
    Transform& tr = g->transform();
    std::vector<std::pair<std::string, float>> events;
    // Returns a callback that records a name and the game time. The name is captured by value,
    // because the parameter is gone when the callback runs.
    auto mark = [&](std::string what) { return [&events, this, what] { events.emplace_back(what, Now()); }; };

    Sequence s = Sequence::Create();
    s.Append(Tweens::MoveX(tr, 1, 1).SetEase(Ease::Linear).OnComplete(mark("x done")))  // 0.5 .. 1.5
        .Join(Tweens::MoveY(tr, 2, 1).SetEase(Ease::Linear))                            // 0.5 .. 1.5
        .AppendInterval(0.5f)                                                           // 1.5 .. 2.0
        .AppendCallback(mark("callback"))                                               // 2.0
        .Append(Tweens::MoveX(tr, 3, 1).SetEase(Ease::Linear))                          // 2.0 .. 3.0, from 1
        .Insert(0.25f, Tweens::MoveZ(tr, 1, 0.25f).SetEase(Ease::Linear))               // 0.75 .. 1.0
        .InsertCallback(0.25f, mark("inserted"))                                        // 0.75
        .PrependInterval(0.5f)
        .OnComplete(mark("sequence done"));
    // 0.5 prepended, then 1, 0.5 and 1 appended. Join and Insert add nothing here because they
    // fall within that time. PrependInterval comes last but shifts everything already placed, so
    // the insert at 0.25 plays at 0.75.
    EXPECT_NEAR(3.0f, s.Duration(), 1e-6f);

    world.StepSeconds(0.4);
    ExpectVec({0, 0, 0}, tr.position());
    world.StepSeconds(0.475);  // 0.875
    // x has run 0.375 s of its 1 s, y is at 2 * 0.375, and z is 0.125 s into a move of 0.25 s.
    ExpectVec({0.375f, 0.75f, 0.5f}, tr.position(), 0.01f);
    world.StepSeconds(0.875);  // 1.75
    ExpectVec({1, 2, 1}, tr.position(), 1e-5f);
    world.StepSeconds(0.75);  // 2.5
    // The second x move reads its start when its turn comes, so it goes from 1 to 3 and stands at
    // 2 halfway.
    EXPECT_NEAR(2.0f, tr.position().x, 0.01f);
    world.StepSeconds(0.6);
    ExpectVec({3, 2, 1}, tr.position(), 1e-5f);
    EXPECT_FALSE(s.IsActive());

    // Events fire by their place in time, not in the order they were added: the callback inserted
    // last comes first.
    const std::vector<std::pair<std::string, float>> expected = {
        {"inserted", 0.75f}, {"x done", 1.5f}, {"callback", 2.0f}, {"sequence done", 3.0f}};
    ASSERT_EQ(expected.size(), events.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].first, events[i].first);
        EXPECT_NEAR(expected[i].second, events[i].second, 0.01f) << events[i].first;
    }
}

TEST_F(TweenTest, SequenceLoopsRestartAndYoyo) {
    GameObject* g = world.Create("Looper");
    Transform& tr = g->transform();
    int ticks = 0;
    Sequence s = Sequence::Create();
    s.Append(Tweens::MoveX(tr, 1, 0.5f).SetEase(Ease::Linear))
        .Append(Tweens::MoveX(tr, 3, 0.5f).SetEase(Ease::Linear))
        .InsertCallback(0.75f, [&] { ++ticks; })
        .SetLoops(2, LoopType::Restart);
    world.StepSeconds(1.25);  // a quarter into the second pass: back at the start of the first move
    EXPECT_NEAR(0.5f, tr.position().x, 0.01f);
    EXPECT_EQ(1, ticks);
    world.StepSeconds(0.85);
    EXPECT_EQ(3.0f, tr.position().x);
    EXPECT_EQ(2, ticks);

    // Put back by hand, because the first sequence left x at 3 and the first move here would
    // otherwise start from there.
    tr.SetPosition({0, 0, 0});
    Sequence y = Sequence::Create();
    y.Append(Tweens::MoveX(tr, 1, 0.5f).SetEase(Ease::Linear))
        .Append(Tweens::MoveX(tr, 3, 0.5f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    world.StepSeconds(1.25);  // coming back along the second move
    EXPECT_NEAR(2.0f, tr.position().x, 0.01f);
    // One long frame back across the join: the earlier move must have the last word.
    world.clock().SetStep(0.3);
    // The clock goes from 1.25 to 1.55 s, which on the way back is 0.45 s along the sequence. Both
    // moves are touched in this frame: the second goes back to its start at 1, then the first sets
    // 0.9. In the other order x would stay at 1.
    world.Step();
    // The normal step has to come back, since StepSeconds below relies on fine steps.
    world.clock().SetStep(1 / 120.0);
    EXPECT_NEAR(0.9f, tr.position().x, 0.01f);
    world.StepSeconds(0.2);
    EXPECT_NEAR(0.5f, tr.position().x, 0.01f);
    world.StepSeconds(0.35);
    EXPECT_EQ(0.0f, tr.position().x);
    EXPECT_FALSE(y.IsActive());
}

TEST_F(TweenTest, SequenceKillAndCompleteReachNestedTweens) {
    float a = 0, b = 0;
    int fired = 0;
    Tween ta = Tweens::Value<float>([&] { return a; }, [&](float v) { a = v; }, 1, 1).SetEase(Ease::Linear);
    Sequence s = Sequence::Create();
    // The handle stays usable after the tween is handed over, so the test can watch the nested
    // tween through it.
    s.Append(ta)
        .AppendCallback([&] { ++fired; })
        .Append(Tweens::Value<float>([&] { return b; }, [&](float v) { b = v; }, 1, 1));
    world.StepSeconds(0.5);
    s.Complete();  // plays out the rest at once, callbacks included
    EXPECT_EQ(1.0f, a);
    EXPECT_EQ(1.0f, b);
    EXPECT_EQ(1, fired);
    EXPECT_FALSE(ta.IsActive());

    // Killing a sequence kills what it holds, and a nested tween cannot be added twice.
    Tween tb = Tweens::Value<float>([&] { return b; }, [&](float v) { b = v; }, 5, 1);
    Sequence k = Sequence::Create();
    Sequence other = Sequence::Create();
    k.Append(tb);
    {
        test::LogCapture logs;
        // The tween already belongs to k. The second Append only logs, and the tween stays where
        // it was, as the kill below shows.
        other.Append(tb);
        EXPECT_TRUE(logs.Contains("cannot be added"));
    }
    world.StepSeconds(0.5);
    k.Kill();
    EXPECT_FALSE(tb.IsActive());
    // Read after the kill and compared 0.6 s later, when a surviving tween would have moved on
    // towards 5.
    float held = b;
    world.StepSeconds(0.6);
    EXPECT_EQ(held, b);
}

TEST_F(TweenTest, NestedSequencePlaysInsideItsParent) {
    GameObject* g = world.Create("Nested");
    Transform& tr = g->transform();
    std::vector<float> fired;
    Sequence inner = Sequence::Create();
    inner.Append(Tweens::MoveX(tr, 2, 0.5f).SetEase(Ease::Linear)).AppendCallback([&] {
        fired.push_back(Now());
    });
    Sequence outer = Sequence::Create();
    outer.Append(Tweens::MoveX(tr, 1, 0.5f).SetEase(Ease::Linear)).Append(inner).AppendInterval(0.25f);
    // 0.5 for the move, 0.5 for the inner sequence and 0.25 for the interval; the callback in the
    // inner one takes no time.
    EXPECT_NEAR(1.25f, outer.Duration(), 1e-6f);
    world.StepSeconds(0.75);
    EXPECT_NEAR(1.5f, tr.position().x, 0.01f);
    world.StepSeconds(0.6);
    EXPECT_EQ(2.0f, tr.position().x);
    ASSERT_EQ(1u, fired.size());
    // The inner callback sits at 0.5 s of its own sequence, which starts 0.5 s into the outer one,
    // so it fires at 1 s.
    EXPECT_NEAR(1.0f, fired[0], 0.01f);
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(TweenTest, DelayedCallAndSequenceDelay) {
    std::vector<float> at;
    Sequence s = Sequence::Create();
    s.AppendCallback([&] { at.push_back(Now()); })
        .AppendInterval(0.5f)
        .AppendCallback([&] { at.push_back(Now()); })
        .SetDelay(0.25f);
    world.StepSeconds(1);
    ASSERT_EQ(2u, at.size());
    // The first callback sits at time 0 of the sequence and still has to wait for the delay, so
    // both times move by 0.25 s.
    EXPECT_NEAR(0.25f, at[0], 0.01f);
    EXPECT_NEAR(0.75f, at[1], 0.01f);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(TweenSystemLifetimeTest, SystemIsAddedOnFirstUseAndOldHandlesStayDeadInANewWorld) {
    Tween old;
    {
        test::TestWorld first;
        GameObject* g = first.Create("Mover");
        old = Tweens::Move(g->transform(), {1, 0, 0}, 1);  // no system added by hand
        ASSERT_NE(nullptr, first.engine().GetSystem<TweenSystem>());
        first.StepSeconds(0.5);
        EXPECT_TRUE(old.IsActive());
    }
    // The world and its tween system are gone by now, so the handle must answer without reaching
    // into either.
    EXPECT_FALSE(old.IsActive());
    old.Kill(true);

    // The new world's first tween takes the same pool slot; the old handle must not reach it.
    test::TestWorld second;
    float v = 0;
    Tween fresh = Tweens::Value<float>([&] { return v; }, [&](float x) { v = x; }, 1, 1);
    EXPECT_FALSE(old.IsActive());
    // A handle that knew its tween only by slot would kill the new one here.
    old.Kill();
    EXPECT_TRUE(fresh.IsActive());
}

// Records are pooled: the next tween to take one must carry nothing of the last one there
// (ease, loops, delay, callbacks, driver), and the old handle must not reach it.
TEST_F(TweenTest, ARecycledRecordCarriesNothingOfItsLastTween) {
    GameObject* g = world.Create("G");
    int oldCalls = 0;
    Tween old = Tweens::Move(g->transform(), {5, 0, 0}, 1)
                    .SetEase(Ease::InOutElastic)
                    .SetLoops(3, LoopType::Yoyo)
                    .SetDelay(0.25f)
                    .SetRelative()
                    .OnStart([&] { ++oldCalls; })
                    .OnUpdate([&] { ++oldCalls; })
                    .OnComplete([&] { ++oldCalls; });
    old.Kill();
    // Without this step the new tween could take another record, and the test would prove nothing
    // about reuse.
    world.Step();  // the dead record goes back to the pool
    ASSERT_EQ(0, oldCalls);
    ASSERT_EQ(0, system.activeCount());

    int freshCompleted = 0;
    value = 0;
    Tween fresh =
        Tweens::Value<float>([this] { return value; }, [this](float v) { value = v; }, 1, 1).OnComplete([&] {
            ++freshCompleted;
        });
    EXPECT_FALSE(old.IsActive());
    old.Kill(true);  // a stale handle completes nothing
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_EQ(0, freshCompleted);
    world.StepSeconds(0.5);
    // The default ease (OutQuad), no delay: 1 - (1 - 0.5)^2 at half time.
    EXPECT_NEAR(0.75f, value, 0.02f);
    ExpectVec({0, 0, 0}, g->transform().position());  // the old driver is gone
    world.StepSeconds(0.6);
    // 1.1 s after it was made. The old 0.25 s delay or the three loops would still keep it
    // running.
    EXPECT_FALSE(fresh.IsActive());  // one loop, not the old three
    EXPECT_FLOAT_EQ(1.0f, value);
    EXPECT_EQ(1, freshCompleted);
    EXPECT_EQ(0, oldCalls);
}

}  // namespace
}  // namespace platform
