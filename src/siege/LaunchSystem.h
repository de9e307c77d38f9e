#pragma once
#include "platform/math/Math.h"

namespace platform {
class Transform;
}

// Launch velocity for a body to land on a point through an arc of height _h.
class LaunchSystem {
public:
    struct LaunchData {
        platform::Vector3 initialVelocity{0, 0, 0};
        float timeToTarget = 0;
    };

    static LaunchData CalculateLaunchData(platform::Vector3 _target, const platform::Transform& ball, float _h);
    static LaunchData CalculateLaunchData(platform::Vector3 _target, const platform::Transform& ball, float _h,
                                          float gravity);
    // Read from the physics settings on first use.
    static platform::Vector3 Gravity();
};
