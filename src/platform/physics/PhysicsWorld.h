#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/math/Math.h"
#include "platform/physics/RaycastHit.h"

namespace platform {

class CharacterController;
class Collider;
class Rigidbody;

// The Bullet collision world behind colliders and bodies: one fixed step per call,
// single-threaded, then contacts are diffed against the previous step and delivered
// in OnContacts. Created on first use by a collider or body when absent.
class PhysicsWorld final : public EngineSystem {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    PhysicsWorld();
    ~PhysicsWorld() override;

    // The running engine's world, added to it if missing.
    static PhysicsWorld& Get();

    Vector3 gravity() const;
    void SetGravity(const Vector3& g);

    // Queries; `mask` selects the layers reported.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance = Infinity, uint32_t mask = Layers::Everything,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // Every collider the ray crosses, nearest first.
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                       float maxDistance = Infinity, uint32_t mask = Layers::Everything,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                         uint32_t mask = Layers::Everything,
                                         QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // The same into a list the caller keeps, emptied first: once it has room, a query
    // every frame allocates nothing.
    void OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results,
                       uint32_t mask = Layers::Everything,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // Into a fixed array: how many were stored, at most its size (the oldest colliders
    // first when more overlap).
    int OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                              uint32_t mask = Layers::Everything,
                              QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    bool CheckSphere(const Vector3& center, float radius, uint32_t mask = Layers::Everything,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // Colliders the sphere touches on its way, nearest first; those overlapping at the
    // start come first with distance 0. A length of 0 is an overlap test.
    std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                          float maxDistance = Infinity, uint32_t mask = Layers::Everything,
                                          QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    int bodyCount() const;
    int colliderCount() const;
    // Dynamic bodies the solver is moving (not asleep, not kinematic).
    int awakeBodyCount() const;
    // Collider pairs touching or overlapping after the last step.
    int contactPairCount() const;

    SystemPhase phase() const override { return SystemPhase::Physics; }
    void OnPhysicsStep(float fixedDelta) override;
    void OnContacts() override;
    void OnShutdown() override;

    // Used by the components.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ColliderChanged(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void BodyChanged(Rigidbody& rb);
    int MoveController(CharacterController& cc, const Vector3& motion);
    // Brings pending additions, shape changes and moved transforms into the world.
    void Flush();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
