#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace platform {

using detail::BodyProxy;
using detail::ColliderProxy;
using detail::FromBt;
using detail::IsController;
using detail::ToBt;

namespace {

// What a btCollisionObject stands for.
struct ObjInfo {
    ColliderProxy* collider = nullptr;  // standalone collider
    BodyProxy* body = nullptr;          // a body (or the body a standalone trigger follows)
};

ObjInfo Info(const btCollisionObject* o) {
    ObjInfo info;
    if (o->getUserIndex() == detail::TagCollider) {
        info.collider = static_cast<ColliderProxy*>(o->getUserPointer());
        info.body = info.collider ? info.collider->body : nullptr;
    } else if (o->getUserIndex() == detail::TagBody) {
        info.body = static_cast<BodyProxy*>(o->getUserPointer());
    }
    return info;
}

int LayerOf(const ObjInfo& i) {
    if (i.collider) return i.collider->collider->gameObject().layer();
    if (i.body) return i.body->rb->gameObject().layer();
    return 0;
}

bool IsDynamic(const ObjInfo& i) {
    if (i.collider && IsController(i.collider->collider)) return false;
    return i.body && !i.body->rb->isKinematic();
}

bool SameOwner(const Collider& a, const Collider& b) {
    Rigidbody* ra = a.attachedRigidbody();
    Rigidbody* rb = b.attachedRigidbody();
    if (ra || rb) return ra == rb;
    const Transform& ta = a.transform();
    const Transform& tb = b.transform();
    return ta.IsChildOf(tb) || tb.IsChildOf(ta);
}

btTransform PoseOf(const Transform& t) {
    return btTransform(ToBt(math::Normalized(t.rotation())), ToBt(t.position()));
}

Vector3 AbsScale(const Transform& t) {
    Vector3 s = t.lossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, const Vector3& scale) {
    constexpr float MinSize = 0.001f;
    std::unique_ptr<btCollisionShape> shape;
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        Vector3 he = math::Scale(box->size(), scale) * 0.5f;
        he = glm::max(glm::abs(he), Vector3(MinSize));
        auto s = std::make_unique<btBoxShape>(ToBt(he));
        s->setMargin(std::min(0.04f, 0.2f * std::min({he.x, he.y, he.z})));
        shape = std::move(s);
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        float r = std::max(MinSize, sphere->radius() * std::max({scale.x, scale.y, scale.z}));
        shape = std::make_unique<btSphereShape>(r);
    } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
        int axis = std::clamp(cap->direction(), 0, 2);
        float axisScale = scale[axis];
        float radialScale = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        float r = std::max(MinSize, cap->radius() * radialScale);
        float cyl = std::max(0.0f, cap->height() * axisScale - 2 * r);
        if (axis == 0)
            shape = std::make_unique<btCapsuleShapeX>(r, cyl);
        else if (axis == 2)
            shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
        else
            shape = std::make_unique<btCapsuleShape>(r, cyl);
    }
    if (!shape) shape = std::make_unique<btSphereShape>(0.5f);  // a collider type without a Bullet shape
    return shape;
}

float DragToDamping(float drag) {
    return std::clamp(1.0f - std::exp(-std::max(0.0f, drag)), 0.0f, 0.99f);
}

}  // namespace

namespace detail {

ColliderProxy* Leaf(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == detail::TagCollider) return static_cast<ColliderProxy*>(o->getUserPointer());
    if (o->getUserIndex() != detail::TagBody) return nullptr;
    auto* bp = static_cast<BodyProxy*>(o->getUserPointer());
    if (bp->children.empty()) return nullptr;
    if (!o->getCollisionShape()->isCompound())
        return static_cast<ColliderProxy*>(o->getCollisionShape()->getUserPointer());
    auto* compound = bp->compound.get();
    if (childIndex >= 0 && childIndex < compound->getNumChildShapes())
        return static_cast<ColliderProxy*>(compound->getChildShape(childIndex)->getUserPointer());
    return bp->children.front();
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    ObjInfo a = Info(o0), b = Info(o1);
    if ((!a.collider && !a.body) || (!b.collider && !b.body)) return false;
    if (a.body && b.body && a.body == b.body) return false;
    if (!Layers::Collides(LayerOf(a), LayerOf(b))) return false;
    if (a.collider && b.collider && SameOwner(*a.collider->collider, *b.collider->collider)) return false;
    const bool trigger = (a.collider && a.collider->collider->isTrigger()) ||
                         (b.collider && b.collider->collider->isTrigger());
    if (trigger) return true;
    // A controller that others pass through takes part only in trigger pairs.
    for (const ObjInfo* i : {&a, &b})
        if (i->collider && IsController(i->collider->collider) &&
            !static_cast<CharacterController*>(i->collider->collider)->detectCollisions())
            return false;
    return IsDynamic(a) || IsDynamic(b);
}

}  // namespace detail

// --- Bullet's objects, in step with the components -------------------------------

void PhysicsWorld::Impl::RemoveObject(ColliderProxy& p) {
    if (p.inWorld && p.object) world.removeCollisionObject(p.object.get());
    p.inWorld = false;
}
void PhysicsWorld::Impl::RemoveObject(BodyProxy& b) {
    if (b.inWorld && b.body) world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

void PhysicsWorld::Impl::AddObject(ColliderProxy& p) {
    Collider& c = *p.collider;
    if (!p.object) {
        p.object = std::make_unique<btCollisionObject>();
        p.object->setUserIndex(detail::TagCollider);
        p.object->setUserPointer(&p);
    }
    btCollisionObject& o = *p.object;
    o.setCollisionShape(p.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    const bool controller = IsController(&c);
    if (controller || (p.body && p.body->rb->isKinematic())) flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (controller && !static_cast<CharacterController&>(c).detectCollisions())
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setFriction(c.friction());
    o.setRestitution(c.bounciness());
    o.setWorldTransform(ColliderPose(c));
    // Triggers and controllers move with their objects: they must keep testing
    // against sleeping bodies. Plain static colliders rest.
    if (c.isTrigger() || controller || p.body)
        o.forceActivationState(DISABLE_DEACTIVATION);
    else
        o.forceActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(&o, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    world.updateSingleAabb(&o);
    p.inWorld = true;
}

btTransform PhysicsWorld::Impl::ColliderPose(const Collider& c) {
    const Transform& t = c.transform();
    return btTransform(ToBt(math::Normalized(t.rotation())), ToBt(t.TransformPoint(c.center())));
}

void PhysicsWorld::Impl::RebuildShape(ColliderProxy& p) {
    p.scale = AbsScale(p.collider->transform());
    auto shape = MakeShape(*p.collider, p.scale);
    shape->setUserPointer(&p);
    p.shape = std::move(shape);
    p.shapeDirty = false;
}

void PhysicsWorld::Impl::RebuildBody(BodyProxy& b) {
    Rigidbody& rb = *b.rb;
    const bool wasSleeping = b.body && b.inWorld && b.body->getActivationState() == ISLAND_SLEEPING;
    RemoveObject(b);
    const Transform& t = rb.transform();
    b.scale = AbsScale(t);
    const btTransform pose = PoseOf(t);
    const btTransform inv = pose.inverse();
    auto compound = std::make_unique<btCompoundShape>(b.children.size() > 1);
    for (ColliderProxy* c : b.children) {
        btTransform local = inv * ColliderPose(*c->collider);
        compound->addChildShape(local, c->shape.get());
    }
    // One collider at the body's origin is used as it is: cheaper, and Bullet's
    // swept collision only works on convex shapes.
    btCollisionShape* shape = compound.get();
    if (b.children.size() == 1) {
        const btTransform& local = compound->getChildTransform(0);
        if (local.getOrigin().length2() < 1e-10f &&
            std::fabs(std::fabs(local.getRotation().getW()) - 1.0f) < 1e-6f)
            shape = b.children.front()->shape.get();
    }
    const float mass = rb.isKinematic() ? 0.0f : std::max(1e-4f, rb.mass());
    btVector3 inertia(0, 0, 0);
    if (mass > 0) {
        if (!b.children.empty())
            shape->calculateLocalInertia(mass, inertia);
        else
            inertia = btVector3(1, 1, 1) * (0.1f * mass);
    }
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
        b.body = std::make_unique<btRigidBody>(ci);
        b.body->setUserIndex(detail::TagBody);
        b.body->setUserPointer(&b);
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
    }
    b.compound = std::move(compound);
    btRigidBody& body = *b.body;
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.isKinematic()) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    body.setCollisionFlags(flags);
    body.setDamping(DragToDamping(rb.drag()), std::max(0.1f, DragToDamping(rb.angularDrag())));
    body.setAngularFactor(rb.freezeRotation() ? 0.0f : 1.0f);
    if (!b.children.empty()) {
        const Collider& first = *b.children.front()->collider;
        body.setFriction(first.friction());
        body.setRestitution(first.bounciness());
    }
    // Rolling friction lets scattered bricks stop rolling and fall asleep.
    body.setRollingFriction(0.02f);
    body.setSpinningFriction(0.02f);
    body.setSleepingThresholds(1.0f, 1.2f);
    if (rb.continuousCollision() && b.compound->getNumChildShapes() > 0) {
        btVector3 mn, mx;
        b.compound->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 ext = (mx - mn) * 0.5f;
        float smallest = std::max(0.005f, std::min({ext.x(), ext.y(), ext.z()}));
        body.setCcdMotionThreshold(smallest * 0.5f);
        body.setCcdSweptSphereRadius(smallest * 0.8f);
    } else {
        body.setCcdMotionThreshold(0);
        body.setCcdSweptSphereRadius(0);
    }
    world.addRigidBody(&body, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    body.setGravity(rb.useGravity() && !rb.isKinematic() ? world.getGravity() : btVector3(0, 0, 0));
    if (wasSleeping && !rb.isKinematic())
        body.forceActivationState(ISLAND_SLEEPING);
    else
        body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
    b.inWorld = true;
    b.dirty = false;
    b.version = t.version();
}

PhysicsWorld::Impl::BodyProxy* PhysicsWorld::Impl::FindBody(const Collider& c) const {
    if (IsController(&c)) return nullptr;
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->proxy_) return rb->proxy_;
    }
    return nullptr;
}

void PhysicsWorld::Impl::Detach(ColliderProxy& p) {
    if (p.inCompound && p.body) {
        auto& ch = p.body->children;
        ch.erase(std::remove(ch.begin(), ch.end(), &p), ch.end());
        if (p.body->compound) p.body->compound->removeChildShape(p.shape.get());
        // Never leave the body pointing at a shape about to be freed.
        if (p.body->body && p.body->body->getCollisionShape() == p.shape.get())
            p.body->body->setCollisionShape(p.body->compound.get());
        p.body->dirty = true;
    }
    p.inCompound = false;
    RemoveObject(p);
    p.body = nullptr;
}

void PhysicsWorld::Impl::Place(ColliderProxy& p) {
    BodyProxy* target = FindBody(*p.collider);
    const bool solidInBody = target && !p.collider->isTrigger();
    if (p.shapeDirty) {
        Detach(p);
        RebuildShape(p);
    } else if (target == p.body && solidInBody == p.inCompound && (p.inCompound || p.inWorld)) {
        p.resolve = false;
        return;
    } else {
        Detach(p);
    }
    p.body = target;
    if (solidInBody) {
        target->children.push_back(&p);
        // Keep creation order inside a compound so rebuilds are deterministic.
        std::sort(target->children.begin(), target->children.end(),
                  [](const ColliderProxy* x, const ColliderProxy* y) { return x->id < y->id; });
        p.inCompound = true;
        target->dirty = true;
    } else {
        AddObject(p);
    }
    p.version = p.collider->transform().version();
    p.resolve = false;
}

void PhysicsWorld::Impl::FlushPending() {
    if (layersVersion != Layers::version()) {
        layersVersion = Layers::version();
        RefilterAll();
    }
    for (auto& p : colliders)
        if (resolveAll || p->resolve || p->shapeDirty) Place(*p);
    resolveAll = false;
    for (auto& b : bodies)
        if (b->dirty) RebuildBody(*b);
}

void PhysicsWorld::Impl::RefilterAll() {
    for (auto& b : bodies)
        if (b->inWorld) {
            RemoveObject(*b);
            b->dirty = true;
        }
    for (auto& p : colliders)
        if (p->inWorld) {
            RemoveObject(*p);
            p->resolve = true;
        }
}

void PhysicsWorld::Impl::SyncFromTransforms() {
    for (auto& b : bodies) {
        const Transform& t = b->rb->transform();
        if (t.version() == b->version) continue;
        b->version = t.version();
        if (AbsScale(t) != b->scale) {
            // Out of the world before its shapes are replaced under it.
            RemoveObject(*b);
            for (ColliderProxy* c : b->children) RebuildShape(*c);
            RebuildBody(*b);
            continue;
        }
        btTransform pose = PoseOf(t);
        b->body->setWorldTransform(pose);
        b->body->setInterpolationWorldTransform(pose);
        b->body->activate(true);
        world.updateSingleAabb(b->body.get());
    }
    for (auto& p : colliders) {
        if (!p->inWorld) continue;
        const Transform& t = p->collider->transform();
        if (t.version() == p->version) continue;
        p->version = t.version();
        if (AbsScale(t) != p->scale) {
            RemoveObject(*p);
            RebuildShape(*p);
            AddObject(*p);
            continue;
        }
        p->object->setWorldTransform(ColliderPose(*p->collider));
        world.updateSingleAabb(p->object.get());
    }
}

void PhysicsWorld::Impl::WriteBack() {
    for (auto& b : bodies) {
        if (b->rb->isKinematic() || !b->body->isActive()) continue;
        const btTransform& w = b->body->getWorldTransform();
        Transform& t = b->rb->transform();
        t.SetPositionAndRotation(FromBt(w.getOrigin()), FromBt(w.getRotation()));
        b->version = t.version();
    }
}

// --- PhysicsWorld --------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    // Bricks must settle and sleep within a couple of seconds; Bullet's default waits 2 s.
    gDeactivationTime = 0.5f;
    impl_->world.setGravity(btVector3(0, -9.81f, 0));
    impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->filter);
    impl_->world.setForceUpdateAllAabbs(false);
    impl_->layersVersion = Layers::version();
    impl_->engine = Engine::TryGet();
    if (impl_->engine) {
        Impl* impl = impl_.get();
        impl_->layerHandle = impl_->engine->layerChanged.Subscribe([impl](GameObject& g) {
            for (auto& p : impl->colliders) {
                Rigidbody* rb = p->body ? p->body->rb : nullptr;
                if (&p->collider->gameObject() == &g || (rb && &rb->gameObject() == &g)) {
                    if (p->inWorld) {
                        impl->RemoveObject(*p);
                        p->resolve = true;
                    }
                    if (p->body && p->inCompound) p->body->dirty = true;
                }
            }
            for (auto& b : impl->bodies)
                if (&b->rb->gameObject() == &g) b->dirty = true;
            // Takes effect at once: queries right after see the new layer, and a body
            // that slept on something it no longer touches wakes to fall.
            impl->FlushPending();
            for (auto& b : impl->bodies)
                if (&b->rb->gameObject() == &g && b->body && !b->rb->isKinematic()) b->body->activate(true);
        });
    }
}

PhysicsWorld::~PhysicsWorld() {
    if (impl_->engine && Engine::TryGet() == impl_->engine)
        impl_->engine->layerChanged.Unsubscribe(impl_->layerHandle);
    for (auto& p : impl_->colliders) {
        impl_->RemoveObject(*p);
        p->collider->proxy_ = nullptr;
        p->collider->world_ = nullptr;
    }
    for (auto& b : impl_->bodies) {
        impl_->RemoveObject(*b);
        b->rb->proxy_ = nullptr;
        b->rb->world_ = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::Get() {
    Engine& e = Engine::Get();
    if (auto* w = e.GetSystem<PhysicsWorld>()) return *w;
    return e.AddSystem<PhysicsWorld>();
}

Vector3 PhysicsWorld::gravity() const {
    return FromBt(impl_->world.getGravity());
}
void PhysicsWorld::SetGravity(const Vector3& g) {
    impl_->world.setGravity(ToBt(g));
    for (auto& b : impl_->bodies)
        if (b->body && b->rb->useGravity() && !b->rb->isKinematic()) b->body->setGravity(ToBt(g));
}

int PhysicsWorld::bodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}
int PhysicsWorld::colliderCount() const {
    return static_cast<int>(impl_->colliders.size());
}

void PhysicsWorld::Flush() {
    impl_->FlushPending();
    impl_->SyncFromTransforms();
}

void PhysicsWorld::OnPhysicsStep(float fixedDelta) {
    Flush();
    // One fixed step; no sub-stepping, so runs are reproducible.
    impl_->world.stepSimulation(fixedDelta, 0, fixedDelta);
    impl_->WriteBack();
    impl_->GatherContacts();
}

void PhysicsWorld::OnContacts() {
    impl_->Drain();
}

void PhysicsWorld::OnShutdown() {
    impl_->shuttingDown = true;
    impl_->pending.clear();
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.proxy_) return;
    auto p = std::make_unique<ColliderProxy>();
    p->collider = &c;
    p->id = impl_->nextId++;
    c.proxy_ = p.get();
    impl_->colliders.push_back(std::move(p));
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    ColliderProxy* p = c.proxy_;
    if (!p) return;
    impl_->Detach(*p);
    impl_->EndPairsOf(*p);
    c.proxy_ = nullptr;
    auto& list = impl_->colliders;
    auto it = std::find_if(list.begin(), list.end(), [p](auto& u) { return u.get() == p; });
    std::unique_ptr<ColliderProxy> owned;
    if (it != list.end()) {
        owned = std::move(*it);
        list.erase(it);
    }
    // Exits are heard at once, unless we are inside a contact callback (then the
    // running dispatch picks them up).
    if (!impl_->shuttingDown) impl_->Drain(true);
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    if (ColliderProxy* p = c.proxy_) {
        p->shapeDirty = true;
        if (p->inCompound && p->body) p->body->dirty = true;
    }
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.proxy_) return;
    auto b = std::make_unique<BodyProxy>();
    b->rb = &rb;
    rb.proxy_ = b.get();
    impl_->bodies.push_back(std::move(b));
    impl_->resolveAll = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyProxy* b = rb.proxy_;
    if (!b) return;
    impl_->RemoveObject(*b);
    for (auto& p : impl_->colliders)
        if (p->body == b) {
            impl_->Detach(*p);
            p->resolve = true;
        }
    rb.proxy_ = nullptr;
    auto& list = impl_->bodies;
    auto it = std::find_if(list.begin(), list.end(), [b](auto& u) { return u.get() == b; });
    if (it != list.end()) list.erase(it);
    impl_->resolveAll = true;
}

void PhysicsWorld::BodyChanged(Rigidbody& rb) {
    if (BodyProxy* b = rb.proxy_) {
        b->dirty = true;
        // Triggers following the body change between kinematic and not.
        for (auto& p : impl_->colliders)
            if (p->body == b && !p->inCompound) {
                impl_->RemoveObject(*p);
                p->resolve = true;
            }
        impl_->FlushPending();
    }
}

}  // namespace platform
