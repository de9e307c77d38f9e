#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ControllerColliderHit.h"
#include "platform/physics/RaycastHit.h"

namespace platform {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct ColliderProxy;
}

enum class ColliderShape { Box, Sphere, Capsule };

// Base of the box, sphere and capsule colliders and of the character controller.
// Without a Rigidbody on the object or a parent the collider is static: it follows
// its transform when moved but is never pushed. The object's world scale applies.
class Collider : public Component {
public:
    ~Collider() override;

    virtual ColliderShape shape() const = 0;

    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    float friction() const { return friction_; }
    void SetFriction(float f);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float b);

    // The body this collider moves with (on its object or a parent), if any.
    Rigidbody* attachedRigidbody() const;
    // World-space centre of the shape.
    Vector3 worldCenter() const;
    // The closest point of the collider's world bounds (an axis-aligned box) to `p`.
    Vector3 ClosestPointOnBounds(const Vector3& p) const;
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // A size changed: the world rebuilds the shape before the next step or query.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    Vector3 center_{0, 0, 0};
    float friction_ = 0.6f;
    float bounciness_ = 0;
    bool isTrigger_ = false;
    PhysicsWorld* world_ = nullptr;
    detail::ColliderProxy* proxy_ = nullptr;
};

}  // namespace platform
