/*
 * Stateless helpers for numbers, vectors, colours, quaternions and matrices, built on glm. Angles
 * are in degrees, except for the turn limit of the vector RotateTowards, which is in radians.
 * Interpolations clamp t to 0..1 unless their name says Unclamped. Normalized returns Zero for a
 * vector too short to have a direction, and the functions that build rotations test for that and
 * fall back to Identity.
 */
#include "platform/math/Math.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace platform::math {

float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Works for a descending range too: a = 20, b = 10, v = 15 gives -5 / -10 = 0.5. Equal ends return
// 0 rather than divide by zero.
float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}

// Lands exactly on the target once within reach, so repeated calls do not swing around it. A
// negative maxDelta moves away from the target.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Repeat(float t, float length) {
    if (length <= 0) return 0;
    // Using floor makes negative input wrap upwards: Repeat(-30, 360) is -30 + 360 = 330. The
    // clamp catches rounding just outside the range.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Folds a sawtooth of twice the length into a triangle wave: with length 3, t = 4 gives 3 - |4 -
// 3| = 2.
float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// The shortest signed turn, above -180 and up to 180: from 350 to 10 is 20, from 10 to 350 is 340
// - 360 = -20.
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// The result is not wrapped: going from 350 to 10 ends at 370.
float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The cubic 3t² - 2t³ has zero slope at both ends; t = 0.25 becomes 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

bool Approximately(float a, float b) {
    // The tolerance grows with the larger value, about 0.001 at 1000, and has a floor of 8e-6 so
    // that values near zero can still match.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8);
}

// Zero counts as positive, so the result is never 0.
float Sign(float v) {
    return v >= 0 ? 1.0f : -1.0f;
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float len = glm::length(d);
    // The zero test matters when maxDistanceDelta is negative; without it, equal points would
    // divide by zero.
    if (len <= maxDistanceDelta || len == 0.0f) return target;
    return current + d / len * maxDistanceDelta;
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float len = glm::length(v);
    if (len > maxLength && len > 0) return v / len * maxLength;
    return v;
}

Vector3 Normalized(const Vector3& v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Zero;
}
float Magnitude(const Vector3& v) {
    return glm::length(v);
}
float SqrMagnitude(const Vector3& v) {
    return glm::dot(v, v);
}
float Distance(const Vector3& a, const Vector3& b) {
    return glm::length(a - b);
}
float Dot(const Vector3& a, const Vector3& b) {
    return glm::dot(a, b);
}
Vector3 Cross(const Vector3& a, const Vector3& b) {
    return glm::cross(a, b);
}

// onNormal need not have unit length, because the division by its squared length cancels it: (3,
// 4, 0) onto (2, 0, 0) gives 6 / 4 * 2 = 3 along x.
Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    float sq = glm::dot(onNormal, onNormal);
    if (sq < Epsilon) return Zero;
    return onNormal * (glm::dot(v, onNormal) / sq);
}
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    return v - Project(v, planeNormal);
}
// The normal must have unit length, as nothing here divides its length out.
Vector3 Reflect(const Vector3& v, const Vector3& normal) {
    return v - 2.0f * glm::dot(v, normal) * normal;
}
Vector3 Scale(const Vector3& a, const Vector3& b) {
    return a * b;
}

float Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos returns NaN.
    float d = Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(d) * Rad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float unsignedAngle = Angle(from, to);
    float s = Sign(glm::dot(axis, glm::cross(from, to)));
    return unsignedAngle * s;
}

// Turns the direction and blends the length separately, so halfway between lengths 1 and 3 the
// result has length 2. If either vector is almost zero it has no usable direction, and a straight
// Lerp is used.
Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
    t = Clamp01(t);
    float la = glm::length(a), lb = glm::length(b);
    if (la < Epsilon || lb < Epsilon) return Lerp(a, b, t);
    Vector3 na = a / la, nb = b / lb;
    float angle = std::acos(Clamp(glm::dot(na, nb), -1.0f, 1.0f));
    float len = LerpUnclamped(la, lb, t);
    // Nearly parallel directions give a cross product too small to serve as an axis, so they are
    // blended directly.
    if (angle < 1e-4f) return Normalized(LerpUnclamped(na, nb, t)) * len;
    Vector3 axis = glm::cross(na, nb);
    if (glm::length(axis) < 1e-6f) {
        // Opposite directions: any perpendicular axis will do.
        axis = std::fabs(na.x) < 0.9f ? glm::cross(na, Right) : glm::cross(na, Up);
    }
    Quaternion q = glm::angleAxis(angle * t, glm::normalize(axis));
    return q * na * len;
}

// Direction and length move independently, each within its own limit; a near-zero vector falls
// back to plain MoveTowards.
Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                      float maxMagnitudeDelta) {
    float lc = glm::length(current), lt = glm::length(target);
    if (lc < Epsilon || lt < Epsilon) return MoveTowards(current, target, maxMagnitudeDelta);
    Vector3 nc = current / lc, nt = target / lt;
    float angle = std::acos(Clamp(glm::dot(nc, nt), -1.0f, 1.0f));
    float len = MoveTowards(lc, lt, maxMagnitudeDelta);
    if (angle <= maxRadiansDelta || angle < 1e-6f) return nt * len;
    Vector3 axis = glm::cross(nc, nt);
    // For opposite directions any perpendicular axis works. Right is swapped for Up when nc lies
    // close to the x axis, where the cross product with Right would vanish.
    if (glm::length(axis) < 1e-6f) axis = std::fabs(nc.x) < 0.9f ? glm::cross(nc, Right) : glm::cross(nc, Up);
    return glm::angleAxis(maxRadiansDelta, glm::normalize(axis)) * nc * len;
}

Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return a + (b - a) * Clamp01(t);
}
float Magnitude(const Vector2& v) {
    return glm::length(v);
}
Vector2 Normalized(const Vector2& v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Vector2{0, 0};
}

Color Lerp(const Color& a, const Color& b, float t) {
    return a + (b - a) * Clamp01(t);
}

// The axis may have any length; a zero axis gives no rotation.
Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = Normalized(axis);
    if (n == Zero) return Identity;
    return glm::angleAxis(degrees * Deg2Rad, n);
}

Quaternion Euler(float x, float y, float z) {
    // z first, then x, then y: q = qy * qx * qz.
    return AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward);
}
Quaternion Euler(const Vector3& d) {
    return Euler(d.x, d.y, d.z);
}

static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // Values a hair below 360 are rounding noise around zero and are reported as 0.
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}

Vector3 EulerAngles(const Quaternion& qIn) {
    // Decompose R = Ry * Rx * Rz; element names are row/column of the rotation matrix.
    Quaternion q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);  // column-major: m[col][row]
    float r12 = m[2][1];              // row 1, col 2 -> -sin(x)
    float sx = Clamp(-r12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Near a pitch of ±90 degrees both arguments of these atan2 calls approach zero, so yaw and
    // roll can't be told apart.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);  // r02, r22
        z = std::atan2(m[0][1], m[1][1]);  // r10, r11
    } else {
        // Gimbal lock: fold the roll into the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    // Angles are reported in 0..360, so a pitch of -30 comes back as 330.
    return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 z = Normalized(forward);
    if (z == Zero) return Identity;
    Vector3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f) {
        // Forward parallel to up: pick any stable side axis.
        x = glm::cross(std::fabs(z.y) < 0.9f ? Up : Forward, z);
    }
    x = glm::normalize(x);
    // up only has to lie roughly upwards: y is rebuilt from z and x, so the three matrix columns
    // are perpendicular and forward is kept exactly.
    Vector3 y = glm::cross(z, x);
    glm::mat3 m(x, y, z);
    return glm::normalize(glm::quat_cast(m));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = Normalized(from), b = Normalized(to);
    if (a == Zero || b == Zero) return Identity;
    float d = glm::dot(a, b);
    if (d >= 1.0f - 1e-6f) return Identity;
    // Opposite vectors have no cross product to turn about, and s below would approach zero, so
    // this makes a half turn around any perpendicular axis.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = glm::cross(Right, a);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(Up, a);
        return glm::angleAxis(Pi, glm::normalize(axis));
    }
    Vector3 c = glm::cross(a, b);
    // Gets the half-angle terms without trigonometry, as s / 2 equals cos(angle / 2). At 90
    // degrees d = 0, s = 1.414 and w = 0.707.
    float s = std::sqrt((1.0f + d) * 2.0f);
    return glm::normalize(Quaternion(s * 0.5f, c.x / s, c.y / s, c.z / s));
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, t));
}
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Clamp01(t);
    // q and -q are the same rotation; flipping the sign makes the blend take the shorter way.
    Quaternion bb = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(Quaternion(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
                                     a.z + (bb.z - a.z) * t));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // The cut-off treats rotations less than about 0.16 degrees apart as equal, since acos is
    // imprecise near 1. RotateTowards relies on this exact 0 to snap to its target.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3; the cap at 1 prevents overshoot.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

Quaternion Inverse(const Quaternion& q) {
    return glm::inverse(q);
}
Quaternion Normalized(const Quaternion& q) {
    return glm::normalize(q);
}
Vector3 Rotate(const Quaternion& q, const Vector3& v) {
    return q * v;
}

// Scaling the rotation's columns equals multiplying by a scale matrix on the right, so points are
// scaled first, then rotated, then moved.
Matrix4 TRS(const Vector3& p, const Quaternion& r, const Vector3& s) {
    Matrix4 m = glm::mat4_cast(r);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vector4(p, 1.0f);
    return m;
}
// w = 1 lets the translation apply. The resulting w is dropped without a perspective divide, so
// this suits affine matrices only.
Vector3 MultiplyPoint(const Matrix4& m, const Vector3& p) {
    return Vector3(m * Vector4(p, 1.0f));
}
// w = 0 leaves the translation out, as a direction has no position.
Vector3 MultiplyVector(const Matrix4& m, const Vector3& v) {
    return Vector3(m * Vector4(v, 0.0f));
}

}  // namespace platform::math
