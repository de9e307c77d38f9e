/*
 * Passes ray, overlap and sphere queries on to the engine's PhysicsWorld and keeps no state of its
 * own. The world is looked up again at every call, and PhysicsWorld::Get adds one to the engine if
 * there is none. Arguments go through unchanged; what this class settles is the defaults:
 * unlimited distance, every layer, triggers ignored.
 */
#pragma once
#include "platform/physics/PhysicsWorld.h"

namespace platform {

// Shortcuts to the running world's queries, as game code calls them.
class Physics {
public:
    // The fourth argument is the distance, not the mask: Raycast(o, d, hit, 8) looks 8 units far
    // on every layer, since an integer turns into a float silently. To give a mask, spell out the
    // distance first.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = PhysicsWorld::Infinity, uint32_t mask = Layers::Everything,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore) {
        return PhysicsWorld::Get().Raycast(origin, direction, hit, maxDistance, mask, triggers);
    }
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = PhysicsWorld::Infinity,
        uint32_t mask = Layers::Everything,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore) {
        return PhysicsWorld::Get().RaycastAll(origin, direction, maxDistance, mask, triggers);
    }
    // The pointers returned own nothing and keep no collider alive.
    static std::vector<Collider*> OverlapSphere(
        const Vector3& center, float radius, uint32_t mask = Layers::Everything,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore) {
        return PhysicsWorld::Get().OverlapSphere(center, radius, mask, triggers);
    }
    // Chosen over the returning overload when the third argument is a vector; the caller owns it
    // and can use the same one for many queries.
    static void OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results,
                              uint32_t mask = Layers::Everything,
                              QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore) {
        PhysicsWorld::Get().OverlapSphere(center, radius, results, mask, triggers);
    }
    // The span brings its own length, so an array of 16 pointers passes as room for 16 without a
    // separate count.
    static int OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                                     uint32_t mask = Layers::Everything,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore) {
        return PhysicsWorld::Get().OverlapSphereNonAlloc(center, radius, results, mask, triggers);
    }
    static bool CheckSphere(const Vector3& center, float radius, uint32_t mask = Layers::Everything,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore) {
        return PhysicsWorld::Get().CheckSphere(center, radius, mask, triggers);
    }
    // SphereCastAll(o, 0.5f, d, 10) sweeps a sphere of radius 0.5 with a maximum distance of 10;
    // the mask comes fifth.
    static std::vector<RaycastHit> SphereCastAll(
        const Vector3& origin, float radius, const Vector3& direction,
        float maxDistance = PhysicsWorld::Infinity, uint32_t mask = Layers::Everything,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore) {
        return PhysicsWorld::Get().SphereCastAll(origin, radius, direction, maxDistance, mask, triggers);
    }
};

}  // namespace platform
