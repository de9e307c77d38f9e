#pragma once
#include <vector>

#include "platform/math/Math.h"

namespace platform {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};  // pointing from the other collider toward the receiver
    float separation = 0;
};

// What a component learns in OnCollisionEnter: everything is about the other side.
struct Collision {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    Vector3 impulse{0, 0, 0};           // total impulse of the contact step
    Vector3 relativeVelocity{0, 0, 0};  // other's velocity minus the receiver's
    std::vector<ContactPoint> contacts;
};

}  // namespace platform
