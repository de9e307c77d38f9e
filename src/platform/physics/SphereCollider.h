#pragma once
#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider final : public Collider {
public:
    ColliderShape shape() const override { return ColliderShape::Sphere; }
    float radius() const { return radius_; }
    void SetRadius(float r);

private:
    float radius_ = 0.5f;
};

// Axis: 0 = x, 1 = y, 2 = z. The height includes both caps.

}  // namespace platform
