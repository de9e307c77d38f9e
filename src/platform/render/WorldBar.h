#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

// A bar (health and the like) over an object, facing the camera.
class WorldBar : public Component {
public:
    float fill = 1.0f;  // 0..1
    Color fillColor{0.35f, 0.85f, 0.3f, 1};
    Color backColor{0.1f, 0.1f, 0.12f, 0.75f};
    Vector2 sizePixels{90, 12};  // at the reference height of 1280
    Vector3 offset{0, 2, 0};
    bool hideWhenFull = false;

    Vector3 worldPosition() const;
    bool visible() const { return !(hideWhenFull && fill >= 0.999f); }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
