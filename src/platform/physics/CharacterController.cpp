/*
 * Hands movement to the physics world, and reports a shape change when collision detection is
 * switched so the Bullet flags are set again.
 */
#include "platform/physics/CharacterController.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

int CharacterController::Move(const Vector3& motion) {
    return PhysicsWorld::Get().MoveController(*this, motion);
}

void CharacterController::SetDetectCollisions(bool d) {
    if (d == detectCollisions_) return;
    detectCollisions_ = d;
    ShapeChanged();
}

}  // namespace platform
