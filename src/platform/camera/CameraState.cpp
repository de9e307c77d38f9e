/*
 * Blends two camera shots: position and field of view linearly, rotation spherically, with t
 * clamped to 0..1.
 */
#include "platform/camera/CameraState.h"

namespace platform {

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
    t = math::Clamp01(t);
    return {math::Lerp(a.position, b.position, t), math::Slerp(a.rotation, b.rotation, t),
            math::Lerp(a.fieldOfView, b.fieldOfView, t)};
}

}  // namespace platform
