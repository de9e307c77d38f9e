#pragma once
// Internal to the physics module: the Bullet objects behind colliders and bodies.
// Only the module's .cpp files include this.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Math.h"

namespace platform {
class Collider;
class Rigidbody;
class Transform;
}  // namespace platform

namespace platform::detail {

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

// User index tags on btCollisionObject, telling what the user pointer is.
enum ObjectTag : int { TagCollider = 1, TagBody = 2 };

struct BodyProxy;

struct ColliderProxy {
    Collider* collider = nullptr;
    // The collider's transform, read at every step. Plain like `collider`: the transform
    // belongs to the collider's object, which outlives the collider, and the proxy leaves
    // the world (and is emptied) when the collider is disabled or destroyed.
    const Transform* tf = nullptr;
    uint64_t id = 0;
    int index = -1;       // in the world's list of colliders
    int placeSlot = -1;   // in the world's list of colliders to place, while queued there
    std::unique_ptr<btCollisionShape> shape;    // leaf, world scale baked in
    std::unique_ptr<btCollisionObject> object;  // standalone only
    BodyProxy* body = nullptr;                  // the body it moves with
    bool controller = false;  // a CharacterController (the type never changes)
    bool inCompound = false;
    bool inWorld = false;
    bool resolve = true;  // body association to be worked out
    bool shapeDirty = true;
    uint32_t version = ~0u;
    Vector3 scale{1, 1, 1};
};

struct BodyProxy {
    Rigidbody* rb = nullptr;
    // The body's transform, read at every step; plain for the same reason as a collider's.
    const Transform* tf = nullptr;
    uint64_t seq = 0;      // order of creation: rebuilds run in it
    int index = -1;        // in the world's list of bodies
    int rebuildSlot = -1;  // in the world's list of bodies to rebuild, while queued there
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderProxy*> children;  // solid colliders in the compound
    std::vector<ColliderProxy*> attached;  // every collider whose `body` this is
    bool dirty = true;                     // compound and mass to rebuild
    bool inWorld = false;
    // Kinematic with no solid collider (a carried brick): nothing can touch it, so it is
    // kept out of Bullet's world and its moves cost no broadphase update.
    bool parked = false;
    float stillSeconds = 0;  // how long it has been nearly still (SleepStillBodies)
    Vector3 lastPosition{0, 0, 0};
    uint32_t version = ~0u;
    Vector3 scale{1, 1, 1};
};

}  // namespace platform::detail
