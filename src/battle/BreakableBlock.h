#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {
class MeshRenderer;
class Rigidbody;
}  // namespace platform

// The shattered-brick effect.
class BreakableBlock : public platform::Component {
public:
    std::vector<platform::Ref<platform::MeshRenderer>> renderers;
    std::vector<platform::Ref<platform::Rigidbody>> rbs;  // same order as renderers
    float force = 300;
    float radius = 2;

    void SetColors(platform::Color color);
    void Blow();
};
