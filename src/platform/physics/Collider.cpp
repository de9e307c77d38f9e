/*
 * Registers a collider with the physics world in OnEnable and removes it on disable, destroy or
 * destruction. The world hands back a proxy through proxy_, which is null while the collider is
 * unregistered. Setters store plain fields and call ShapeChanged, which marks the proxy for a
 * rebuild at the next flush.
 */
#include "platform/physics/Collider.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsProxies.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

Collider::~Collider() {
    if (world_ && proxy_) world_->RemoveCollider(*this);
}

void Collider::OnEnable() {
    world_ = &PhysicsWorld::Get();
    world_->AddCollider(*this);
}

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    if (world_ && proxy_) world_->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
    if (world_) world_->ColliderChanged(*this);
}

void Collider::SetCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}

void Collider::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetFriction(float f) {
    friction_ = std::max(0.0f, f);
    ShapeChanged();
}

void Collider::SetBounciness(float b) {
    bounciness_ = std::clamp(b, 0.0f, 1.0f);
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    // The proxy's cached body counts only while no re-association or rebuild is pending; otherwise
    // the parents are walked to find the nearest active Rigidbody.
    if (proxy_ && !proxy_->resolve && !proxy_->shapeDirty) return proxy_->body ? proxy_->body->rb : nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

Vector3 Collider::worldCenter() const {
    return transform().TransformPoint(center_);
}

Vector3 Collider::ClosestPointOnBounds(const Vector3& p) const {
    if (!proxy_ || !world_) return worldCenter();
    // Flushing first makes the bounds include shape changes and moves made since the last step.
    world_->Flush();
    btVector3 mn, mx;
    if (proxy_->object && proxy_->inWorld) {
        proxy_->object->getCollisionShape()->getAabb(proxy_->object->getWorldTransform(), mn, mx);
    } else if (proxy_->shape) {
        // A solid collider inside a compound has no object of its own in the world, so its bounds
        // come from the leaf shape at the transform's pose.
        const Transform& t = transform();
        btTransform pose(detail::ToBt(math::Normalized(t.rotation())), detail::ToBt(worldCenter()));
        proxy_->shape->getAabb(pose, mn, mx);
    } else {
        return worldCenter();
    }
    return glm::clamp(p, detail::FromBt(mn), detail::FromBt(mx));
}

bool Collider::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                       RaycastHit& hit) const {
    if (!world_ || !proxy_) return false;
    // Casts through every layer, triggers included, and picks out this collider's entry, so
    // colliders in front do not hide it.
    for (auto& h : world_->RaycastAll(origin, direction, maxDistance, Layers::Everything,
                                      QueryTriggerInteraction::Collide))
        if (h.collider == this) {
            hit = h;
            return true;
        }
    return false;
}

}  // namespace platform
