/*
 * Checks the rotation, scalar, vector and animation curve helpers against hand-worked values,
 * mostly within a small tolerance. Where many inputs share one check, a parameterised suite runs a
 * single test body over a table of cases; the other tests list their values inline. The expected
 * values fix the conventions the rest of the code can rely on: +z is forward, +x is right, +y is
 * up, and Euler angles are in degrees. No test depends on state left by another.
 */
#include <gtest/gtest.h>

#include "support/MathAsserts.h"

#include "platform/math/AnimationCurve.h"
#include "platform/math/Math.h"

using namespace platform;

namespace {

using test::ExpectNear;
using test::kTol;

// ---------------------------------------------------------------- Euler angles

struct TurnCase {
    // Used as the test name suffix, so it must be unique within the suite and made of letters and
    // digits.
    const char* name;
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
    // GoogleTest finds this friend by argument lookup and prints the case name instead of the
    // struct's raw bytes.
    friend void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }
};

class EulerTurns : public ::testing::TestWithParam<TurnCase> {};

TEST_P(EulerTurns, RotateAxesTheEngineWay) {
    ExpectNear(math::Euler(GetParam().euler) * GetParam().input, GetParam().expected);
}

// The combined rows fail under any other axis order. For {90, 90, 0}, pitch takes up to forward
// and yaw then takes forward to right; with yaw first, up would stay up and end as forward.
INSTANTIATE_TEST_SUITE_P(
    Math, EulerTurns,
    ::testing::Values(TurnCase{"YawTurnsForwardToRight", {0, 90, 0}, math::Forward, math::Right},
                      TurnCase{"YawTurnsRightToBack", {0, 90, 0}, math::Right, math::Back},
                      TurnCase{"PitchTurnsForwardDown", {90, 0, 0}, math::Forward, math::Down},
                      TurnCase{"PitchTurnsUpForward", {90, 0, 0}, math::Up, math::Forward},
                      TurnCase{"RollTurnsRightUp", {0, 0, 90}, math::Right, math::Up},
                      // z first, then x, then y: roll sends right to up, pitch sends up to forward,
                      // yaw sends forward to right.
                      TurnCase{"OrderIsZThenXThenY", {90, 90, 90}, math::Right, math::Right},
                      TurnCase{"PitchThenYaw", {90, 90, 0}, math::Up, math::Right},
                      TurnCase{"NegativeYaw", {0, -90, 0}, math::Forward, math::Left}),
    [](const auto& info) { return std::string(info.param.name); });

class EulerRoundTrip : public ::testing::TestWithParam<Vector3> {};

TEST_P(EulerRoundTrip, EulerAnglesGiveTheAnglesBack) {
    const Vector3 v = GetParam();
    const Vector3 back = math::EulerAngles(math::Euler(v));
    for (int i = 0; i < 3; ++i) {
        // Compare on the circle: 359.99 and 0 are the same angle.
        EXPECT_NEAR(math::DeltaAngle(back[i], v[i]), 0.0f, 0.02f) << "axis " << i << " of " << back[i];
        // The angles must come back in the range 0 to 360 with 360 excluded, so a negative angle
        // such as -10 has to appear as 350.
        EXPECT_GE(back[i], 0.0f);
        EXPECT_LT(back[i], 360.0f);
    }
    // Compares the whole rotations as well, since small errors on three axes could each pass and
    // still add up.
    EXPECT_LT(math::Angle(math::Euler(back), math::Euler(v)), 0.02f);
}

// Every pitch here lies within 90 degrees of level. A pitch of 120 would not suit this test: {120,
// 0, 0} is the same rotation as {60, 180, 180}, so the triple need not come back unchanged.
INSTANTIATE_TEST_SUITE_P(Math, EulerRoundTrip,
                         ::testing::Values(Vector3{0, 0, 0}, Vector3{30, 0, 0}, Vector3{0, 45, 0},
                                           Vector3{0, 0, 60}, Vector3{10, 20, 30}, Vector3{80, 200, 10},
                                           Vector3{300, 100, 350}, Vector3{45, 315, 135}, Vector3{89, 10, 20},
                                           Vector3{271, 180, 90}, Vector3{0, 359, 0}));

TEST(Euler, AtNinetyDegreesPitchTheRotationIsStillRight) {
    // Gimbal lock: the triple may change, the rotation may not.
    for (Vector3 v : {Vector3{90, 30, 40}, Vector3{270, 10, 0}, Vector3{89.95f, 30, 40}}) {
        // At 90 degrees of pitch, yaw and roll turn about the same axis and only their combination
        // is fixed, so rotations are compared rather than angles. The 89.95 case comes close to
        // that point without reaching it.
        EXPECT_LT(math::Angle(math::Euler(math::EulerAngles(math::Euler(v))), math::Euler(v)), 0.1f)
            << v.x << " " << v.y << " " << v.z;
    }
}

// ---------------------------------------------------------------- rotations

TEST(Rotation, LookRotationPointsPlusZAlongForward) {
    // The list includes forward exactly along the up hint and almost opposite to it, where the
    // hint says little or nothing about roll. Therefore only the forward direction and the unit
    // length are checked.
    for (Vector3 f :
         {Vector3{1, 0, 0}, Vector3{0, 0, -1}, Vector3{1, 2, 3}, Vector3{0, 1, 0}, Vector3{0, -1, 0.001f}}) {
        Quaternion q = math::LookRotation(f, math::Up);
        ExpectNear(q * math::Forward, math::Normalized(f));
        EXPECT_NEAR(glm::length(q), 1.0f, kTol);
    }
    // When the hint is perpendicular to forward, it is met exactly: the rotated up axis lands on
    // +x.
    ExpectNear(math::LookRotation({0, 0, 1}, {1, 0, 0}) * math::Up, {1, 0, 0});
    // A zero forward has no direction, and the result falls back to identity instead of NaN.
    EXPECT_LT(math::Angle(math::LookRotation(math::Zero), math::Identity), 1e-3f);
}

TEST(Rotation, FromToRotationTurnsOneDirectionOntoAnother) {
    // Two pairs are special: opposite vectors, whose cross product is zero and gives no turning
    // axis, and parallel vectors of different length, which need no turn. Inputs need not be unit
    // length, as both sides are normalised for the comparison.
    for (auto [a, b] :
         {std::pair{Vector3{1, 0, 0}, Vector3{0, 1, 0}}, std::pair{Vector3{0, 0, 1}, Vector3{0, 0, -1}},
          std::pair{Vector3{1, 1, 0}, Vector3{-1, 2, 5}}, std::pair{Vector3{0, 2, 0}, Vector3{0, 3, 0}}}) {
        ExpectNear(math::FromToRotation(a, b) * math::Normalized(a), math::Normalized(b));
    }
}

TEST(Rotation, SlerpAndRotateTowardsTakeTheShortWay) {
    Quaternion a = math::Euler(0, 0, 0), b = math::Euler(0, 90, 0);
    EXPECT_NEAR(math::Angle(math::Slerp(a, b, 0.5f), math::Euler(0, 45, 0)), 0.0f, 0.05f);
    EXPECT_NEAR(math::Angle(math::Slerp(a, b, 2.0f), b), 0.0f, 0.05f) << "t is clamped";
    // -b is the same rotation; the result must not swing the long way round.
    EXPECT_NEAR(math::Angle(math::Slerp(a, -b, 0.5f), math::Euler(0, 45, 0)), 0.0f, 0.05f);
    EXPECT_NEAR(math::Angle(a, b), 90.0f, 0.01f);
    // The step is in degrees: 30 of the 90 are used up, which leaves 60 to the target.
    Quaternion step = math::RotateTowards(a, b, 30.0f);
    EXPECT_NEAR(math::Angle(a, step), 30.0f, 0.05f);
    EXPECT_NEAR(math::Angle(step, b), 60.0f, 0.05f);
    EXPECT_NEAR(math::Angle(math::RotateTowards(a, b, 500.0f), b), 0.0f, 0.05f) << "no overshoot";
    // From 0 to 350 the short way is 10 degrees backwards, so a 5 degree step ends at 355 and not
    // at 5.
    EXPECT_NEAR(math::Angle(math::RotateTowards(a, math::Euler(0, 350, 0), 5.0f), math::Euler(0, 355, 0)),
                0.0f, 0.05f);
}

// ---------------------------------------------------------------- scalars and vectors

TEST(Scalar, LerpMoveTowardsAndAngles) {
    EXPECT_FLOAT_EQ(math::Lerp(2, 4, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(math::Lerp(2, 4, -1), 2.0f);
    EXPECT_FLOAT_EQ(math::Lerp(2, 4, 3), 4.0f);
    EXPECT_FLOAT_EQ(math::LerpUnclamped(2, 4, 3), 8.0f);
    EXPECT_FLOAT_EQ(math::InverseLerp(2, 4, 3), 0.5f);
    // An empty range gives 0 rather than a division by zero.
    EXPECT_FLOAT_EQ(math::InverseLerp(2, 2, 3), 0.0f);
    EXPECT_FLOAT_EQ(math::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_FLOAT_EQ(math::MoveTowards(0, -10, 3), -3.0f);
    // The full step would reach 12, so it is cut off at the target.
    EXPECT_FLOAT_EQ(math::MoveTowards(9, 10, 3), 10.0f);
    EXPECT_FLOAT_EQ(math::DeltaAngle(350, 10), 20.0f);
    EXPECT_FLOAT_EQ(math::DeltaAngle(10, 350), -20.0f);
    // Half of the 20 degree short way is added to 350, and the result is left at 360 instead of
    // being wrapped to 0.
    EXPECT_FLOAT_EQ(math::LerpAngle(350, 10, 0.5f), 360.0f);
    // Negative input wraps upwards, -1 + 3 = 2, unlike fmod, which would keep the sign.
    EXPECT_FLOAT_EQ(math::Repeat(-1, 3), 2.0f);
    // 4 runs up to 3 and then 1 back down, which gives 2.
    EXPECT_FLOAT_EQ(math::PingPong(4, 3), 2.0f);
    EXPECT_FLOAT_EQ(math::SmoothStep(0, 10, 0.5f), 5.0f);
    // Zero counts as positive, so callers never get 0 from a zero input.
    EXPECT_FLOAT_EQ(math::Sign(0), 1.0f);
}

TEST(Vector, LerpMoveTowardsAndClamp) {
    ExpectNear(math::Lerp(Vector3{0, 0, 0}, Vector3{2, 4, 6}, 0.5f), {1, 2, 3});
    ExpectNear(math::Lerp(Vector3{0, 0, 0}, Vector3{2, 4, 6}, 1.5f), {2, 4, 6});
    // The distance is 5, so a step of 2.5 goes exactly halfway.
    ExpectNear(math::MoveTowards(Vector3{0, 0, 0}, Vector3{3, 4, 0}, 2.5f), {1.5f, 2, 0});
    ExpectNear(math::MoveTowards(Vector3{0, 0, 0}, Vector3{3, 4, 0}, 9.0f), {3, 4, 0});
    // With no distance left there is no direction to normalise, and the point must stay where it
    // is.
    ExpectNear(math::MoveTowards(Vector3{1, 1, 1}, Vector3{1, 1, 1}, 1.0f), {1, 1, 1});
    ExpectNear(math::ClampMagnitude({3, 4, 0}, 1), {0.6f, 0.8f, 0});
    ExpectNear(math::Normalized(Vector3{0, 0, 0}), {0, 0, 0});
    ExpectNear(math::ProjectOnPlane({1, 2, 3}, {0, 1, 0}), {1, 0, 3});
    ExpectNear(math::Reflect({1, -1, 0}, {0, 1, 0}), {1, 1, 0});
}

// The unsigned angle ignores the axis. The signed one has the same size and turns negative when
// the turn runs against the axis.
struct AngleCase {
    const char* name;
    Vector3 from, to, axis;
    float unsignedDeg, signedDeg;
    friend void PrintTo(const AngleCase& c, std::ostream* os) { *os << c.name; }
};

class Angles : public ::testing::TestWithParam<AngleCase> {};

TEST_P(Angles, UnsignedAndSignedAroundAnAxis) {
    const auto& c = GetParam();
    EXPECT_NEAR(math::Angle(c.from, c.to), c.unsignedDeg, 0.01f);
    EXPECT_NEAR(math::SignedAngle(c.from, c.to, c.axis), c.signedDeg, 0.01f);
}

// Seen around +y, turning from forward to right is a positive (clockwise from above) turn,
// matching Euler(0, +90, 0).
INSTANTIATE_TEST_SUITE_P(
    Math, Angles,
    ::testing::Values(AngleCase{"ForwardToRightAroundUp", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 90, 90},
                      AngleCase{"ForwardToLeftAroundUp", {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, 90, -90},
                      AngleCase{"AroundDownFlipsTheSign", {0, 0, 1}, {1, 0, 0}, {0, -1, 0}, 90, -90},
                      AngleCase{"UnnormalisedInputs", {0, 0, 5}, {3, 0, 3}, {0, 2, 0}, 45, 45},
                      AngleCase{"Same", {1, 2, 3}, {2, 4, 6}, {0, 1, 0}, 0, 0},
                      AngleCase{"ZeroVector", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 0},
                      AngleCase{"Opposite", {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, 180, 180}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Vector, SignedAngleAgreesWithEulerYaw) {
    // These yaws stay within 180 degrees either way, so the signed angle can return the same
    // number.
    for (float yaw : {-170.0f, -45.0f, 10.0f, 120.0f}) {
        Vector3 to = math::Euler(0, yaw, 0) * math::Forward;
        EXPECT_NEAR(math::SignedAngle(math::Forward, to, math::Up), yaw, 0.01f);
    }
}

TEST(Vector, SlerpAndRotateTowardsKeepTheArc) {
    Vector3 a{2, 0, 0}, b{0, 0, 4};
    // Halfway between lengths 2 and 4 the length is 3.
    Vector3 mid = math::Slerp(a, b, 0.5f);
    EXPECT_NEAR(math::Magnitude(mid), 3.0f, kTol) << "length is interpolated too";
    EXPECT_NEAR(math::Angle(mid, a), 45.0f, 0.01f);
    ExpectNear(math::Slerp(a, b, 1.0f), b);
    ExpectNear(math::Slerp(a, b, 7.0f), b);
    // Opposite directions still go round an arc, not through zero.
    EXPECT_NEAR(math::Magnitude(math::Slerp(Vector3{1, 0, 0}, Vector3{-1, 0, 0}, 0.5f)), 1.0f, kTol);

    // Unlike the quaternion version, the angle step is in radians, and a separate step limits the
    // change in length: Pi / 6 is 30 degrees, and the length grows from 1 to 1.5 on its way to 3.
    Vector3 r = math::RotateTowards({1, 0, 0}, {0, 0, 3}, math::Pi / 6, 0.5f);
    EXPECT_NEAR(math::Angle(r, {1, 0, 0}), 30.0f, 0.01f);
    EXPECT_NEAR(math::Magnitude(r), 1.5f, kTol);
    // Both limits exceed what is needed, so direction and length stop exactly at the target.
    ExpectNear(math::RotateTowards({1, 0, 0}, {0, 0, 3}, 10.0f, 10.0f), {0, 0, 3});
}

// ---------------------------------------------------------------- curves

TEST(AnimationCurve, LinearKeysGiveAStraightLine) {
    // The arguments are start time, start value, end time and end value, so the slope is (20 - 10)
    // / (3 - 1) = 5.
    AnimationCurve c = AnimationCurve::Linear(1, 10, 3, 20);
    for (float t : {1.0f, 1.5f, 2.0f, 2.25f, 3.0f}) EXPECT_NEAR(c.Evaluate(t), 10 + 5 * (t - 1), 1e-4f) << t;
}

TEST(AnimationCurve, FlatTangentsEaseInAndOut) {
    AnimationCurve c = AnimationCurve::EaseInOut(0, 0, 2, 1);
    EXPECT_NEAR(c.Evaluate(1), 0.5f, 1e-5f);
    // A cubic with flat tangents at both ends is the smoothstep polynomial, with time scaled by
    // the 2 s length.
    for (float t : {0.2f, 0.5f, 1.3f, 1.9f})
        EXPECT_NEAR(c.Evaluate(t), math::SmoothStep(0, 1, t / 2), 1e-5f) << t;
    EXPECT_LT(c.Evaluate(0.1f), 0.05f) << "slow start";
}

TEST(AnimationCurve, HoldsTheEndValuesOutsideTheKeys) {
    // The end slopes of 3 must not extend the curve: carried on to time 9, the value would be 28
    // instead of 4.
    AnimationCurve c({{0, 1, 0, 3}, {1, 4, 3, 0}});
    EXPECT_FLOAT_EQ(c.Evaluate(-5), 1.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(9), 4.0f);
    // A curve without keys evaluates to 0, and a single key gives its value at times away from it
    // too.
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1), 0.0f);
    EXPECT_FLOAT_EQ(AnimationCurve({{2, 7, 0, 0}}).Evaluate(0), 7.0f);
}

TEST(AnimationCurve, TangentsShapeTheSegmentAndKeysStaySorted) {
    AnimationCurve c;
    c.AddKey({2, 0, 0, 0});
    c.AddKey({0, 0, 0, 4});  // added out of order
    c.AddKey({1, 1, 0, 0});
    ASSERT_EQ(c.length(), 3);
    EXPECT_FLOAT_EQ(c.keys()[0].time, 0.0f);
    EXPECT_FLOAT_EQ(c.keys()[2].time, 2.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(1), 1.0f);
    // Leaves the first key with slope 4.
    EXPECT_NEAR((c.Evaluate(0.001f) - c.Evaluate(0)) / 0.001f, 4.0f, 0.05f);
    // The second segment leaves flat: it is symmetric about its middle.
    EXPECT_NEAR(c.Evaluate(1.25f) + c.Evaluate(1.75f), 1.0f, 1e-5f);
    EXPECT_NEAR(c.Evaluate(1.5f), 0.5f, 1e-5f);
    // An infinite tangent makes a step.
    AnimationCurve step({{0, 0, 0, INFINITY}, {1, 1, 0, 0}});
    // The segment holds its left value up to the next key, and the new value applies at exactly
    // that key's time.
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 0.0f);
    EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 1.0f);
}

}  // namespace
