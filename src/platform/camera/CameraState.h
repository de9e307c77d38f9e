#pragma once
#include "platform/math/Math.h"

namespace platform {

// What a virtual camera asks of the real one.
struct CameraState {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    float fieldOfView = 60;

    static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

}  // namespace platform
