#pragma once
#include <gtest/gtest.h>

#include "platform/math/Math.h"

namespace platform::test {

inline constexpr float kTol = 1e-4f;

inline void ExpectNear(const Vector3& a, const Vector3& b, float tol = kTol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The same orientation, whichever sign the quaternions carry.
inline void ExpectSameRotation(const Quaternion& a, const Quaternion& b, float degrees = 0.05f) {
    EXPECT_LT(math::Angle(a, b), degrees);
}

}  // namespace platform::test
