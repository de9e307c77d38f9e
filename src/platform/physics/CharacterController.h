#pragma once
#include "platform/physics/CapsuleCollider.h"

namespace platform {

enum CollisionFlags : int { CollisionNone = 0, CollisionSides = 1, CollisionAbove = 2, CollisionBelow = 4 };

// An upright capsule moved by code: Move slides along solid colliders, climbs slopes up
// to slopeLimit and never sinks into what it stands on. It is pushed by nothing; when
// detectCollisions is on, bodies bump into it. Every collider it runs into during a Move
// is reported through OnControllerColliderHit on the controller's object.
class CharacterController final : public CapsuleCollider {
public:
    // Returns where the capsule was blocked.
    int Move(const Vector3& motion);

    bool isGrounded() const { return isGrounded_; }
    int collisionFlags() const { return flags_; }
    // The velocity of the last Move (its displacement over the frame's delta time).
    const Vector3& velocity() const { return velocity_; }

    bool detectCollisions() const { return detectCollisions_; }
    void SetDetectCollisions(bool d);
    float slopeLimit() const { return slopeLimit_; }
    void SetSlopeLimit(float degrees) { slopeLimit_ = degrees; }
    float skinWidth() const { return skinWidth_; }
    void SetSkinWidth(float s) { skinWidth_ = s; }

private:
    friend class PhysicsWorld;
    Vector3 velocity_{0, 0, 0};
    float slopeLimit_ = 45;
    float skinWidth_ = 0.02f;
    int flags_ = CollisionNone;
    bool isGrounded_ = false;
    bool detectCollisions_ = true;
};

}  // namespace platform
