#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

// Text at a point in the world, always facing the camera, drawn over the 3D
// scene and under the interface. Size is in pixels at the reference height of
// 1280 and scales with the window.
class WorldText : public Component {
public:
    std::string text;
    Color color{1, 1, 1, 1};
    Color outlineColor{0, 0, 0, 0.6f};
    float size = 28.0f;
    Vector3 offset{0, 0, 0};  // world offset from the object
    // Smaller with distance, relative to this distance (0: fixed size).
    float referenceDistance = 0;

    Vector3 worldPosition() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
