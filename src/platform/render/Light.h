#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

// The sun: a directional light shining along its transform's +z. The first
// enabled one lights the scene.
class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.88f, 1};
    float intensity = 1.0f;

    static Light* sun();
    Vector3 direction() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
