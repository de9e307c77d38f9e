#pragma once
#include "platform/math/Math.h"

namespace platform {

class CharacterController;
class Collider;
class GameObject;
class Rigidbody;
class Transform;

// Reported by CharacterController::Move for every collider it runs into.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    Vector3 moveDirection{0, 0, 0};
    float moveLength = 0;
};

}  // namespace platform
