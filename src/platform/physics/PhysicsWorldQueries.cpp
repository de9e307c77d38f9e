// Ray casts, sphere overlaps and sphere casts. Only the lists a query returns are
// allocated (overlaps can fill a caller's list instead); what a query gathers on the way
// lives in the world's reused lists.
#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorldImpl.h"

namespace platform {

using detail::ColliderProxy;
using detail::FromBt;
using detail::Leaf;
using detail::ToBt;

namespace detail {

// Both collectors pass in whatever proxy they looked up, so null is turned away here before
// anything is read. A trigger is dropped only under Ignore; a solid collider passes either way
// once its layer is in the mask.
bool Accept(const ColliderProxy* p, uint32_t mask, QueryTriggerInteraction triggers) {
    if (!p) return false;
    const Collider& c = *p->collider;
    if (!(Layers::Mask(c.gameObject().layer()) & mask)) return false;
    if (c.isTrigger() && triggers == QueryTriggerInteraction::Ignore) return false;
    return true;
}

btScalar OverlapCollector::addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                           const btCollisionObjectWrapper* w1, int, int) {
    // Bullet also reports points whose shapes are near but still apart, with a positive distance.
    // A distance of 0 is a touch and counts as overlap; negative values are penetration depth.
    if (cp.getDistance() > 0) return 0;
    // The probe may arrive as either of the two objects, so its side is worked out for each point
    // before the other collider is read.
    const bool selfFirst = w0->getCollisionObject() == self;
    const btCollisionObjectWrapper* other = selfFirst ? w1 : w0;
    auto* p = static_cast<ColliderProxy*>(other->getCollisionShape()->getUserPointer());
    if (!Accept(p, mask, triggers)) return 0;
    // A collider enters this list once however many points touch it, while the lists below take
    // one entry per point. A box touched at three points adds one entry here and three to each of
    // the others.
    if (std::find(out.found.begin(), out.found.end(), p) == out.found.end()) out.found.push_back(p);
    // normalWorldOnB points from B toward A.
    Vector3 n = FromBt(cp.m_normalWorldOnB) * (selfFirst ? 1.0f : -1.0f);
    // With the sign applied, the normal points from the other collider toward the probe on either
    // side. The three pushes must stay together, because entry i of each list describes the same
    // point.
    out.normals.push_back(n);
    out.depths.push_back(cp.getDistance());
    out.pointOwners.push_back(p);
    return 0;
}

}  // namespace detail

namespace {

// Needs a non-null proxy, which Accept has ensured by the time the collectors and the overlap list
// hand one over. The transform is the collider's own, even when the collider belongs to a body
// further up.
RaycastHit MakeHit(ColliderProxy* p, const Vector3& point, const Vector3& normal, float distance) {
    RaycastHit h;
    h.collider = p->collider;
    h.rigidbody = p->collider->attachedRigidbody();
    h.transform = &p->collider->transform();
    h.point = point;
    h.normal = normal;
    h.distance = distance;
    return h;
}

// The nearest hit, or with `all` every collider crossed (each at its nearest crossing).
struct RayCollector : btCollisionWorld::RayResultCallback {
    uint32_t mask;
    QueryTriggerInteraction triggers;
    // Null selects the nearest-hit mode.
    std::vector<RaycastHit>* all;
    Vector3 from, to;
    RaycastHit nearest;
    RayCollector(uint32_t m, QueryTriggerInteraction t, std::vector<RaycastHit>* a, Vector3 f, Vector3 e)
        : mask(m), triggers(t), all(a), from(f), to(e) {}
    // The returned fraction tells Bullet how far along the ray later hits still matter, so each
    // return decides whether the ray is cut short.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // The index says which part of the object's shape was hit, and -1 stands for no shape
        // info. Leaf needs it to find the collider when one object carries several.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* p = Leaf(r.m_collisionObject, child);
        // Leaving the fraction as it was makes a rejected collider transparent: the ray goes on to
        // whatever lies behind it.
        if (!detail::Accept(p, mask, triggers)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Bullet gives only a fraction of the ray, so distance is that share of the full length: a
        // fraction of 0.25 on a 40 unit ray gives 10.
        const float len = math::Distance(from, to);
        Vector3 point = math::Lerp(from, to, r.m_hitFraction);
        RaycastHit h = MakeHit(p, point, math::Normalized(FromBt(n)), r.m_hitFraction * len);
        m_collisionObject = r.m_collisionObject;
        if (all) {
            // A collider can be reported more than once, for example through several triangles of
            // a mesh, so only its nearest crossing is kept.
            auto it =
                std::find_if(all->begin(), all->end(), [&](auto& x) { return x.collider == h.collider; });
            if (it == all->end())
                all->push_back(h);
            else if (h.distance < it->distance)
                *it = h;
            // The fraction is not lowered in this mode, since that would hide the colliders
            // farther along.
            return m_closestHitFraction;
        }
        nearest = h;
        // Lowering the fraction makes Bullet skip anything farther, so the last hit accepted is
        // the nearest one.
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

// Keeps each accepted hit as it comes, repeats of one collider included, and never shortens the
// sweep. SphereCastAll removes the repeats and sorts afterwards. The list belongs to the world and
// is emptied on construction, so a new collector discards the previous sweep.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    uint32_t mask;
    QueryTriggerInteraction triggers;
    std::vector<PhysicsWorld::Impl::Swept>& out;
    SweepCollector(uint32_t m, QueryTriggerInteraction t, std::vector<PhysicsWorld::Impl::Swept>& o)
        : mask(m), triggers(t), out(o) {
        out.clear();
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* p = Leaf(r.m_hitCollisionObject, child);
        if (!detail::Accept(p, mask, triggers)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        out.push_back({p, r.m_hitFraction, FromBt(r.m_hitPointLocal), math::Normalized(FromBt(n))});
        return m_closestHitFraction;
    }
};

// Fills impl.overlap.found with the colliders the sphere overlaps, by creation order.
void OverlapSphereInto(PhysicsWorld::Impl& impl, const Vector3& center, float radius, uint32_t mask,
                       QueryTriggerInteraction triggers) {
    // The floor keeps a zero or negative radius from making an empty shape; such a query acts like
    // a point test.
    btSphereShape sphere(std::max(1e-4f, radius));
    // The probe is never added to the world, so it needs no removal and other queries can't meet
    // it.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    detail::OverlapCollector cb(&probe, mask, triggers, impl.overlap);
    impl.world.contactTest(&probe, cb);
    auto& found = impl.overlap.found;
    // Bullet's reporting order is not fixed, so sorting by id makes results repeatable. Only this
    // list is reordered; the per-point lists are tied to colliders by pointOwners.
    std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->id < b->id; });
}

}  // namespace

// The direction may have any length, and hit is left untouched when the result is false.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, uint32_t mask, QueryTriggerInteraction triggers) {
    Vector3 dir = math::Normalized(direction);
    if (dir == math::Zero) return false;
    // Waiting changes have to reach the Bullet world before it is tested, so the flush comes ahead
    // of the ray.
    Flush();
    // An infinite length would make the end point infinite or NaN, so it is replaced by a long
    // finite one. A finite length is used as given, even beyond 1e5.
    float len = std::isfinite(maxDistance) ? maxDistance : 1e5f;
    Vector3 to = origin + dir * len;
    RayCollector cb(mask, triggers, nullptr, origin, to);
    impl_->world.rayTest(ToBt(origin), ToBt(to), cb);
    if (!cb.nearest.collider) return false;
    hit = cb.nearest;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, uint32_t mask,
                                                 QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    Vector3 dir = math::Normalized(direction);
    if (dir == math::Zero) return hits;
    Flush();
    float len = std::isfinite(maxDistance) ? maxDistance : 1e5f;
    Vector3 to = origin + dir * len;
    RayCollector cb(mask, triggers, &hits, origin, to);
    impl_->world.rayTest(ToBt(origin), ToBt(to), cb);
    // Hits arrive in no useful order. Colliders at equal distance may come out either way round,
    // as std::sort is not stable.
    std::sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
    return hits;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, uint32_t mask,
                                                   QueryTriggerInteraction triggers) {
    Flush();
    OverlapSphereInto(*impl_, center, radius, mask, triggers);
    // The copy belongs to the caller and outlives the next query, which reuses the world's list.
    std::vector<Collider*> out;
    out.reserve(impl_->overlap.found.size());
    for (auto* p : impl_->overlap.found) out.push_back(p->collider);
    return out;
}

void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results,
                                 uint32_t mask, QueryTriggerInteraction triggers) {
    // Clearing keeps the capacity, so a list reused from call to call soon stops allocating.
    results.clear();
    Flush();
    OverlapSphereInto(*impl_, center, radius, mask, triggers);
    for (auto* p : impl_->overlap.found) results.push_back(p->collider);
}

int PhysicsWorld::OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                                        uint32_t mask, QueryTriggerInteraction triggers) {
    Flush();
    OverlapSphereInto(*impl_, center, radius, mask, triggers);
    // The lowest ids win when the span is short: with 5 overlaps and room for 3, the three oldest
    // colliders are written and 3 is returned. Entries past the count keep their old values.
    const size_t n = std::min(results.size(), impl_->overlap.found.size());
    for (size_t i = 0; i < n; ++i) results[i] = impl_->overlap.found[i]->collider;
    return static_cast<int>(n);
}

// Runs the full overlap, so it costs as much as OverlapSphere apart from the copy.
bool PhysicsWorld::CheckSphere(const Vector3& center, float radius, uint32_t mask,
                               QueryTriggerInteraction triggers) {
    Flush();
    OverlapSphereInto(*impl_, center, radius, mask, triggers);
    return !impl_->overlap.found.empty();
}

// Works in two phases: an overlap at the origin finds colliders the sphere already touches, then a
// sweep finds those it meets on the way. Each collider appears once.
std::vector<RaycastHit> PhysicsWorld::SphereCastAll(const Vector3& origin, float radius,
                                                    const Vector3& direction, float maxDistance,
                                                    uint32_t mask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    Flush();
    OverlapSphereInto(*impl_, origin, radius, mask, triggers);
    // Starting overlaps get distance 0 and a normal facing back along the cast, and stay in
    // creation order.
    for (ColliderProxy* p : impl_->overlap.found)
        out.push_back(MakeHit(p, origin, -math::Normalized(direction), 0));
    Vector3 dir = math::Normalized(direction);
    float len = std::isfinite(maxDistance) ? maxDistance : 1e5f;
    // With no direction or almost no length there is nothing to sweep, but the starting overlaps
    // are still reported.
    if (dir == math::Zero || len < 1e-4f) return out;
    btSphereShape sphere(std::max(1e-4f, radius));
    SweepCollector cb(mask, triggers, impl_->swept);
    btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * len));
    impl_->world.convexSweepTest(&sphere, from, to, cb);
    auto& swept = impl_->sweptHits;
    swept.clear();
    for (const auto& s : impl_->swept) {
        // The sweep may report a starting overlap again, and its zero-distance hit takes
        // precedence.
        if (std::any_of(out.begin(), out.end(), [&](auto& h) { return h.collider == s.proxy->collider; }))
            continue;
        // The distance is how far the sphere's centre travels, not how far the contact point is
        // from the origin: a fraction of 0.5 over 20 units gives 10.
        RaycastHit h = MakeHit(s.proxy, s.point, s.normal, s.fraction * len);
        auto it = std::find_if(swept.begin(), swept.end(), [&](auto& x) { return x.collider == h.collider; });
        if (it == swept.end())
            swept.push_back(h);
        else if (h.distance < it->distance)
            *it = h;
    }
    // Only the swept hits need sorting; appended after the zero-distance ones, they leave the
    // whole list ordered by distance.
    std::sort(swept.begin(), swept.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
    out.insert(out.end(), swept.begin(), swept.end());
    return out;
}

}  // namespace platform
