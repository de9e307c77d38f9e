#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

class Castle;
namespace platform {
class MeshRenderer;
}

// The pour spot drawn on the ground: a disc that always covers exactly the castle's
// current drop area and wears the colour of the castle's owner ring.
class DropPad : public platform::Component {
public:
    static constexpr float Alpha = 0.45f;
    platform::Ref<Castle> castle;
    platform::Ref<platform::MeshRenderer> renderer;

    // Radius on the ground of the current drop area (0 with none).
    static float GroundRadius(const Castle& c, float groundY);

protected:
    void Start() override;
    void LateUpdate() override;
};
