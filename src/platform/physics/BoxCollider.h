/*
 * Box collider holding full edge lengths; the physics world scales and halves them for its Bullet
 * shape.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider final : public Collider {
public:
    ColliderShape shape() const override { return ColliderShape::Box; }
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& s);

private:
    Vector3 size_{1, 1, 1};
};

}  // namespace platform
