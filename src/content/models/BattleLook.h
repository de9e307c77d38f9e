#pragma once
#include "platform/math/Math.h"

namespace platform {
class GameObject;
class Camera;
}  // namespace platform

// The battle's light and camera angle: sky, fog and ambient from the palette, a
// soft sun from the upper left, and the high camera looking down at the island.
class BattleLook {
public:
    static constexpr float kCameraHeight = 30.0f;
    static constexpr float kCameraPitch = 55.0f;  // degrees below the horizon

    // Sets the render settings and adds the sun.
    static platform::GameObject* Apply();
    // A main camera `height` above `target`, pitched down by `pitch` degrees, looking along +z.
    static platform::Camera* MakeCamera(const platform::Vector3& target, float height = kCameraHeight,
                                        float pitch = kCameraPitch, float fieldOfView = 60);
};
