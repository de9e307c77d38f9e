#include "battle/ObstacleCollisionDedection.h"

#include "platform/core/GameObject.h"
#include "platform/physics/ControllerColliderHit.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;

void ObstacleCollisionDedectiıon::OnControllerColliderHit(const ControllerColliderHit& hit) {
    Rigidbody* body = hit.rigidbody;
    if (!body || body->isKinematic()) return;
    const Vector3 d = math::Normalized(hit.moveDirection);
    const float push = 10 * weight;
    const Vector3 force(d.x * push, 0, d.z * push);
    // A force at the contact point: the push plus the turn it gives about the body's origin
    // (its centre of mass).
    body->AddForce(force);
    body->AddTorque(math::Cross(hit.point - body->position(), force));
}
