#pragma once
#include "platform/math/Math.h"

namespace platform {

class Collider;
class Rigidbody;
class Transform;

// Whether a query also reports trigger colliders.
enum class QueryTriggerInteraction { Ignore, Collide };

// One hit of a ray or sphere cast. For casts that start inside a collider the
// distance is 0 and the point is the cast's origin.
struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, if any
    Transform* transform = nullptr;  // the collider's transform
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;
};

}  // namespace platform
