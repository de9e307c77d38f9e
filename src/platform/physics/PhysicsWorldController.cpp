// The character controller's moves: sweeps that slide along what they hit, then a
// push out of anything that moved into the capsule.
#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorldImpl.h"

namespace platform {

using detail::ColliderProxy;
using detail::FromBt;
using detail::Leaf;
using detail::ToBt;

namespace {

struct ControllerSweep : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self;
    int layer;
    btVector3 dir;
    ColliderProxy* hitProxy = nullptr;
    ControllerSweep(const btCollisionObject* s, int l, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(s), layer(l), dir((to - from).normalized()) {}
    // What addSingleResult would reject is left out before Bullet computes its contact.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self) return false;
        return detail::AnyLeaf(o, [this](const ColliderProxy& p) {
            return !p.collider->isTrigger() && Layers::Collides(layer, p.collider->gameObject().layer());
        });
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitCollisionObject == self) return m_closestHitFraction;
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* p = Leaf(r.m_hitCollisionObject, child);
        if (!p || p->collider->isTrigger()) return m_closestHitFraction;
        if (!Layers::Collides(layer, p->collider->gameObject().layer())) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces we are already leaving do not block.
        if (n.dot(dir) >= -0.02f) return m_closestHitFraction;
        hitProxy = p;
        return ClosestConvexResultCallback::addSingleResult(r, true);
    }
};

}  // namespace

int PhysicsWorld::MoveController(CharacterController& cc, const Vector3& motion) {
    Flush();
    ColliderProxy* p = cc.proxy_;
    Transform& t = cc.transform();
    if (!p || !p->inWorld || !p->shape) {
        // Not in the world (disabled): it moves freely.
        t.SetPosition(t.position() + motion);
        return CollisionNone;
    }
    auto* shape = static_cast<btConvexShape*>(p->shape.get());
    const Vector3 startPos = t.position();
    const Vector3 offset = t.TransformPoint(cc.center()) - startPos;
    Vector3 centre = startPos + offset;
    const int layer = cc.gameObject().layer();
    const float skin = std::max(0.001f, cc.skinWidth());
    const float groundCos = std::cos(cc.slopeLimit() * math::Deg2Rad);
    const btQuaternion rot = ToBt(math::Normalized(t.rotation()));
    int flags = CollisionNone;
    // Hits go on the world's stack; a callback below may move a controller in turn.
    auto& hits = impl_->controllerHits;
    const size_t firstHit = hits.size();
    const Vector3 moveDir = math::Normalized(motion);
    const float moveLength = math::Magnitude(motion);

    Vector3 remaining = motion;
    for (int iter = 0; iter < 5; ++iter) {
        float len = math::Magnitude(remaining);
        if (len < 1e-5f) break;
        Vector3 dir = remaining / len;
        btVector3 from = ToBt(centre), to = ToBt(centre + remaining);
        ControllerSweep cb(p->object.get(), layer, from, to);
        impl_->world.convexSweepTest(shape, btTransform(rot, from), btTransform(rot, to), cb, 0);
        if (!cb.hasHit() || !cb.hitProxy) {
            centre += remaining;
            break;
        }
        float travel = std::max(0.0f, cb.m_closestHitFraction * len - skin);
        centre += dir * travel;
        Vector3 n = math::Normalized(FromBt(cb.m_hitNormalWorld));
        ControllerColliderHit h;
        h.controller = &cc;
        h.collider = cb.hitProxy->collider;
        h.gameObject = &h.collider->gameObject();
        h.rigidbody = h.collider->attachedRigidbody();
        h.transform = &h.collider->transform();
        h.point = FromBt(cb.m_hitPointWorld);
        h.normal = n;
        h.moveDirection = moveDir;
        h.moveLength = moveLength;
        hits.push_back(h);
        Vector3 rest = remaining - dir * travel;
        if (n.y >= groundCos) {
            flags |= CollisionBelow;
            // Standing on walkable ground: the fall ends here instead of sliding down it.
            rest.y = std::max(rest.y, 0.0f);
        } else if (n.y < -0.7f) {
            flags |= CollisionAbove;
        } else {
            flags |= CollisionSides;
            // A steep face is a wall: slide sideways, never up it.
            Vector3 flat{n.x, 0, n.z};
            if (math::SqrMagnitude(flat) > 1e-8f) n = math::Normalized(flat);
        }
        remaining = rest - n * std::min(0.0f, math::Dot(rest, n));
    }

    // Push out of anything that moved into the capsule (or that it started in).
    for (int iter = 0; iter < 3; ++iter) {
        p->object->setWorldTransform(btTransform(rot, ToBt(centre)));
        detail::OverlapLists& touching = impl_->overlap;
        detail::OverlapCollector cb(p->object.get(), Layers::CollisionMask(layer),
                                    QueryTriggerInteraction::Ignore, touching);
        impl_->world.contactTest(p->object.get(), cb);
        Vector3 push{0};
        bool any = false;
        for (size_t i = 0; i < touching.normals.size(); ++i) {
            ColliderProxy* other = touching.pointOwners[i];
            if (other == p || !Layers::Collides(layer, other->collider->gameObject().layer())) continue;
            float depth = -touching.depths[i];
            if (depth <= 1e-4f) continue;
            Vector3 n = touching.normals[i];
            if (n.y >= groundCos) flags |= CollisionBelow;
            Vector3 step = n * depth;
            // Keep the largest push along each axis so overlapping points are not summed twice.
            for (int k = 0; k < 3; ++k)
                if (std::fabs(step[k]) > std::fabs(push[k])) push[k] = step[k];
            any = true;
        }
        if (!any) break;
        centre += push;
    }

    t.SetPosition(centre - offset);
    p->object->setWorldTransform(btTransform(rot, ToBt(centre)));
    impl_->world.updateSingleAabb(p->object.get());
    p->version = t.version();

    float dt = impl_->engine ? impl_->engine->time().deltaTime() : 0.0f;
    cc.velocity_ = dt > 0 ? (t.position() - startPos) / dt : Vector3(0);
    cc.flags_ = flags;
    cc.isGrounded_ = (flags & CollisionBelow) != 0;

    Ref<CharacterController> self(&cc);
    const size_t endHit = hits.size();
    for (size_t i = firstHit; i < endHit; ++i) {
        if (!self) break;
        // A copy: a nested move may grow the stack under it.
        const ControllerColliderHit h = hits[i];
        Ref<Collider> other(h.collider);
        if (!other) continue;
        impl_->Deliver(cc, "OnControllerColliderHit", [&](Component& c) { c.OnControllerColliderHit(h); });
    }
    hits.erase(hits.begin() + static_cast<std::ptrdiff_t>(firstHit), hits.end());
    return flags;
}

}  // namespace platform
