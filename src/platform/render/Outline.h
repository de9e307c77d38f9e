#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

// Draws a coloured rim around the meshes of this object and its children.
class Outline : public Component {
public:
    Color color{1, 1, 1, 1};
    float width = 0.05f;  // world units
    bool includeChildren = true;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
