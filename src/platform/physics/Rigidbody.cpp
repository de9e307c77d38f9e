/*
 * Keeps a body's settings on the component and carries them, along with velocities, forces and
 * sleep requests, to the Bullet body held by its proxy. Most setters store the value and report it
 * through BodyChanged, while calls that must act on the Bullet body go through BodyOf, which
 * flushes the world when the body is absent or out of date. Reads of velocity, position and sleep
 * state take the proxy as it stands, without a flush. Enabling picks up the world and adds the
 * body; disabling and destruction remove it.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsProxies.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

using detail::FromBt;
using detail::ToBt;

namespace {
// The Bullet body, created now if the world has not placed it yet.
btRigidBody* BodyOf(PhysicsWorld* world, detail::BodyProxy* proxy) {
    if (!world || !proxy) return nullptr;
    // Flushing a dirty proxy lets earlier setters take effect first, so an impulse right after
    // SetMass meets the new mass. The body can still be null afterwards, so callers check.
    if (!proxy->body || proxy->dirty) world->Flush();
    return proxy->body.get();
}
}  // namespace

Rigidbody::~Rigidbody() {
    if (world_ && proxy_) world_->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    world_ = &PhysicsWorld::Get();
    world_->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody::SetMass(float m) {
    // Bullet treats a mass of 0 as a static body, so SetMass(0) stores 0.0001 and the body stays
    // movable.
    mass_ = std::max(1e-4f, m);
    if (world_) world_->BodyChanged(*this);
}

void Rigidbody::SetDrag(float d) {
    drag_ = std::max(0.0f, d);
    if (world_) world_->BodyChanged(*this);
}

void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = std::max(0.0f, d);
    if (world_) world_->BodyChanged(*this);
}

void Rigidbody::SetUseGravity(bool g) {
    useGravity_ = g;
    if (world_) world_->BodyChanged(*this);
}

void Rigidbody::SetKinematic(bool k) {
    if (k == isKinematic_) return;
    isKinematic_ = k;
    if (world_) world_->BodyChanged(*this);
}

void Rigidbody::SetFreezeRotation(bool f) {
    freezeRotation_ = f;
    // Goes straight to the body instead of through BodyChanged; an angular factor of 0 stops
    // contacts and torques from turning it.
    if (auto* b = BodyOf(world_, proxy_)) b->setAngularFactor(f ? 0.0f : 1.0f);
}

void Rigidbody::SetContinuousCollision(bool c) {
    if (c == continuous_) return;
    continuous_ = c;
    if (world_) world_->BodyChanged(*this);
}

Vector3 Rigidbody::velocity() const {
    // A kinematic body, or one not yet placed in the world, reads as at rest.
    if (!proxy_ || !proxy_->body || isKinematic_) return Vector3(0);
    return FromBt(proxy_->body->getLinearVelocity());
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (isKinematic_) return;
    if (auto* b = BodyOf(world_, proxy_)) {
        b->setLinearVelocity(ToBt(v));
        // A sleeping body would not move with its new velocity, so it is woken as well.
        b->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (!proxy_ || !proxy_->body || isKinematic_) return Vector3(0);
    return FromBt(proxy_->body->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (isKinematic_) return;
    if (auto* b = BodyOf(world_, proxy_)) {
        b->setAngularVelocity(ToBt(w));
        b->activate(true);
    }
}

Vector3 Rigidbody::position() const {
    // The body's own pose is preferred; without a usable one the transform answers.
    if (proxy_ && proxy_->body && !proxy_->parked) return FromBt(proxy_->body->getWorldTransform().getOrigin());
    return transform().position();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic_) return;
    btRigidBody* b = BodyOf(world_, proxy_);
    if (!b) return;
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            // The step divides force by mass, so multiplying here cancels it: an acceleration of 3
            // on mass 2 becomes a force of 6 and still accelerates by 3.
            b->applyCentralForce(ToBt(force * mass_));
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            // Adding to the velocity directly leaves mass out of it.
            b->setLinearVelocity(b->getLinearVelocity() + ToBt(force));
            break;
    }
    b->activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (isKinematic_) return;
    btRigidBody* b = BodyOf(world_, proxy_);
    if (!b) return;
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(ToBt(torque));
            break;
        case ForceMode::Acceleration:
            b->applyTorque(ToBt(torque * mass_));
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(ToBt(torque));
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + ToBt(torque));
            break;
    }
    b->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (isKinematic_) return;
    const Vector3 p = this->position();
    const float distance = math::Distance(p, position);
    if (radius > 0 && distance > radius) return;
    // At distance 4 with radius 10 the falloff is 0.6, so a force of 500 pushes with 300. A radius
    // of 0 or less means full force at any distance.
    const float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    // Only the direction uses the lowered centre; the falloff above is measured from the real
    // position.
    Vector3 from = position - math::Up * upwardsModifier;
    Vector3 dir = math::Normalized(p - from);
    // A body exactly at the centre has no direction away from it, so it is pushed up.
    if (dir == math::Zero) dir = math::Up;
    AddForce(dir * (force * falloff), mode);
}

bool Rigidbody::IsSleeping() const {
    if (!proxy_ || !proxy_->body) return false;
    return proxy_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    if (auto* b = BodyOf(world_, proxy_)) {
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        // Forcing the state works even where Bullet would refuse an ordinary change, as on a body
        // with deactivation disabled.
        b->forceActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::WakeUp() {
    if (auto* b = BodyOf(world_, proxy_)) b->activate(true);
}

}  // namespace platform
