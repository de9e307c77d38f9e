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

// The user index tells which proxy type the user pointer holds, so it is checked before the cast.
// An untagged object yields two null fields, which PairFilter rejects.
ObjInfo Info(const btCollisionObject* o) {
    ObjInfo info;
    if (o->getUserIndex() == detail::TagCollider) {
        info.collider = static_cast<ColliderProxy*>(o->getUserPointer());
        // A trigger that follows a body fills both fields, which lets the filter see that it
        // belongs to that body's compound.
        info.body = info.collider ? info.collider->body : nullptr;
    } else if (o->getUserIndex() == detail::TagBody) {
        info.body = static_cast<BodyProxy*>(o->getUserPointer());
    }
    return info;
}

// A compound has a single broadphase proxy, so its solid children are filtered by the layer of the
// body's object and not by their own. Queries differ: Accept looks at the layer of the collider's
// own object.
int LayerOf(const ObjInfo& i) {
    if (i.collider) return i.collider->collider->gameObject().layer();
    if (i.body) return i.body->rb->gameObject().layer();
    return 0;
}

bool IsDynamic(const ObjInfo& i) {
    if (i.collider && i.collider->controller) return false;
    return i.body && !i.body->rb->isKinematic();
}

// Two colliders belong together when they share a body. A body on just one side means different
// owners. With no body at all, an ancestor and its descendant count as one, so a parent's trigger
// does not report its own child's collider.
bool SameOwner(const Collider& a, const Collider& b) {
    Rigidbody* ra = a.attachedRigidbody();
    Rigidbody* rb = b.attachedRigidbody();
    if (ra || rb) return ra == rb;
    const Transform& ta = a.transform();
    const Transform& tb = b.transform();
    return ta.IsChildOf(tb) || tb.IsChildOf(ta);
}

// Bullet poses carry no scale, so just position and rotation go in; MakeShape bakes the scale into
// the shapes.
btTransform PoseOf(const Transform& t) {
    return btTransform(ToBt(math::Normalized(t.rotation())), ToBt(t.position()));
}

// A mirrored object has a negative scale. These shapes are symmetric, so the sign does not matter
// and -2 is treated as 2.
Vector3 AbsScale(const Transform& t) {
    Vector3 s = t.lossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

bool SamePose(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getRotation() == b.getRotation();
}

constexpr float MinSize = 0.001f;

// A box of the collider's size at a world scale, with the margin it is made with.
btBoxShape BoxShapeOf(const BoxCollider& box, const Vector3& scale) {
    Vector3 he = math::Scale(box.size(), scale) * 0.5f;
    he = glm::max(glm::abs(he), Vector3(MinSize));
    btBoxShape s(ToBt(he));
    s.setMargin(std::min(0.04f, 0.2f * std::min({he.x, he.y, he.z})));
    return s;
}

float SphereRadiusOf(const SphereCollider& sphere, const Vector3& scale) {
    return std::max(MinSize, sphere.radius() * std::max({scale.x, scale.y, scale.z}));
}

struct CapsuleSize {
    int axis;
    float radius, cylinder;
};
CapsuleSize CapsuleSizeOf(const CapsuleCollider& cap, const Vector3& scale) {
    const int axis = std::clamp(cap.direction(), 0, 2);
    const float axisScale = scale[axis];
    const float radialScale = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float r = std::max(MinSize, cap.radius() * radialScale);
    return {axis, r, std::max(0.0f, cap.height() * axisScale - 2 * r)};
}

std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, const Vector3& scale) {
    std::unique_ptr<btCollisionShape> shape;
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        shape = std::make_unique<btBoxShape>(BoxShapeOf(*box, scale));
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        shape = std::make_unique<btSphereShape>(SphereRadiusOf(*sphere, scale));
    } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
        const CapsuleSize z = CapsuleSizeOf(*cap, scale);
        if (z.axis == 0)
            shape = std::make_unique<btCapsuleShapeX>(z.radius, z.cylinder);
        else if (z.axis == 2)
            shape = std::make_unique<btCapsuleShapeZ>(z.radius, z.cylinder);
        else
            shape = std::make_unique<btCapsuleShape>(z.radius, z.cylinder);
    }
    if (!shape) shape = std::make_unique<btSphereShape>(0.5f);  // a collider type without a Bullet shape
    return shape;
}

float DragToDamping(float drag) {
    return std::clamp(1.0f - std::exp(-std::max(0.0f, drag)), 0.0f, 0.99f);
}

}  // namespace

namespace detail {

// The collider a point of a manifold or query touches: the leaf shape of a compound
// carries its proxy as user pointer.
ColliderProxy* Leaf(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == detail::TagCollider) return static_cast<ColliderProxy*>(o->getUserPointer());
    if (o->getUserIndex() != detail::TagBody) return nullptr;
    auto* bp = static_cast<BodyProxy*>(o->getUserPointer());
    if (bp->children.empty()) return nullptr;
    // RebuildBody may give a body its single child's shape directly. That shape carries the proxy
    // itself, so no child index is needed.
    if (!o->getCollisionShape()->isCompound())
        return static_cast<ColliderProxy*>(o->getCollisionShape()->getUserPointer());
    auto* compound = bp->compound.get();
    if (childIndex >= 0 && childIndex < compound->getNumChildShapes())
        return static_cast<ColliderProxy*>(compound->getChildShape(childIndex)->getUserPointer());
    // Without a usable child index the first child stands in, which is the one with the lowest id.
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
        if (i->collider && i->collider->controller &&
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
    b.parked = false;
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

namespace {
// Overwrites a leaf shape with one of the new size, as MakeShape would make it; the
// object keeps its address, so bodies and compounds holding it stay valid.
bool ResizeShape(ColliderProxy& p, const Vector3& scale) {
    btCollisionShape* shape = p.shape.get();
    if (!shape || p.shapeDirty) return false;
    void* user = shape->getUserPointer();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        auto* box = dynamic_cast<const BoxCollider*>(p.collider);
        if (!box) return false;
        *static_cast<btBoxShape*>(shape) = BoxShapeOf(*box, scale);
    } else if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        auto* sphere = dynamic_cast<const SphereCollider*>(p.collider);
        if (!sphere) return false;
        *static_cast<btSphereShape*>(shape) = btSphereShape(SphereRadiusOf(*sphere, scale));
    } else if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        auto* cap = dynamic_cast<const CapsuleCollider*>(p.collider);
        if (!cap) return false;
        const CapsuleSize z = CapsuleSizeOf(*cap, scale);
        // The made shape's axis is the one the collider asks for now, or it is made anew.
        if (z.axis != static_cast<btCapsuleShape*>(shape)->getUpAxis()) return false;
        if (z.axis == 0)
            *static_cast<btCapsuleShapeX*>(shape) = btCapsuleShapeX(z.radius, z.cylinder);
        else if (z.axis == 2)
            *static_cast<btCapsuleShapeZ*>(shape) = btCapsuleShapeZ(z.radius, z.cylinder);
        else
            *static_cast<btCapsuleShape*>(shape) = btCapsuleShape(z.radius, z.cylinder);
    } else {
        return false;
    }
    shape->setUserPointer(user);
    p.scale = scale;
    return true;
}

bool Resizable(const ColliderProxy& p) {
    const btCollisionShape* s = p.shape.get();
    if (!s || p.shapeDirty) return false;
    const int type = s->getShapeType();
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}
}  // namespace

bool PhysicsWorld::Impl::ResizeInPlace(ColliderProxy& p) {
    if (!p.object || !p.inWorld || !Resizable(p)) return false;
    if (!ResizeShape(p, AbsScale(p.collider->transform()))) return false;
    btCollisionObject& o = *p.object;
    o.setWorldTransform(ColliderPose(*p.collider));
    // Contacts cached for the old size are dropped, as taking the object out would.
    if (btBroadphaseProxy* handle = o.getBroadphaseHandle())
        pairCache.cleanProxyFromPairs(handle, &dispatcher);
    world.updateSingleAabb(&o);
    return true;
}

bool PhysicsWorld::Impl::ResizeInPlace(BodyProxy& b) {
    if (!b.body || !b.inWorld || b.dirty) return false;
    for (const ColliderProxy* c : b.children)
        if (!Resizable(*c)) return false;
    btRigidBody& body = *b.body;
    btCollisionShape* shape = body.getCollisionShape();
    const bool compound = shape == b.compound.get();
    if (!compound && (b.children.size() != 1 || shape != b.children.front()->shape.get())) return false;
    // (A body of triggers only has an empty compound: nothing to resize, only to move.)
    Rigidbody& rb = *b.rb;
    const Transform& t = rb.transform();
    b.scale = AbsScale(t);
    for (ColliderProxy* c : b.children) ResizeShape(*c, AbsScale(c->collider->transform()));
    const btTransform pose = PoseOf(t);
    if (b.compound) {
        const btTransform inv = pose.inverse();
        btCompoundShape& cs = *b.compound;
        for (int i = 0; i < cs.getNumChildShapes(); ++i) {
            auto* leaf = static_cast<ColliderProxy*>(cs.getChildShape(i)->getUserPointer());
            if (leaf && leaf->collider) cs.updateChildTransform(i, inv * ColliderPose(*leaf->collider), false);
        }
        cs.recalculateLocalAabb();
    }
    const float mass = rb.isKinematic() ? 0.0f : std::max(1e-4f, rb.mass());
    btVector3 inertia(0, 0, 0);
    if (mass > 0) {
        if (!b.children.empty())
            shape->calculateLocalInertia(mass, inertia);
        else
            inertia = btVector3(1, 1, 1) * (0.1f * mass);
    }
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    // Awake either way: a body that grew into what it lay on must be pushed out of it.
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
    if (btBroadphaseProxy* handle = body.getBroadphaseHandle()) pairCache.cleanProxyFromPairs(handle, &dispatcher);
    world.updateSingleAabb(&body);
    b.version = t.version();
    return true;
}

void PhysicsWorld::Impl::RebuildBody(BodyProxy& b) {
    Rigidbody& rb = *b.rb;
    // (A kinematic body rests whenever it is not moved: made dynamic, it starts awake.)
    const bool wasSleeping = b.body && b.inWorld && !b.body->isStaticOrKinematicObject() &&
                             b.body->getActivationState() == ISLAND_SLEEPING;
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
        // Contact jitter kept resting bricks from ever counting as still: below these
        // speeds a body's motion is damped away. Both stay under what gravity adds in one
        // step (0.196 m/s), so a body let go at rest in the air still falls.
        ci.m_additionalDamping = true;
        ci.m_additionalLinearDampingThresholdSqr = 0.12f * 0.12f;
        ci.m_additionalAngularDampingThresholdSqr = 0.25f * 0.25f;
        b.body = std::make_unique<btRigidBody>(ci);
        b.body->setUserIndex(detail::TagBody);
        b.body->setUserPointer(&b);
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
        // Bullet refreshes the world inertia only when a body moves: a body built kinematic
        // and then made dynamic kept the stale tensor, and its first contact turned it to NaN.
        b.body->updateInertiaTensor();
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
    // Rolling friction lets round bodies stop rolling and fall asleep; boxes stop on their
    // faces, and its extra rows at every contact were a good part of the solver's work
    // in a heap of bricks.
    const float rolling = shape->getShapeType() == BOX_SHAPE_PROXYTYPE ? 0.0f : 0.02f;
    body.setRollingFriction(rolling);
    body.setSpinningFriction(rolling);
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
    b.dirty = false;
    b.version = t.version();
    b.parked = rb.isKinematic() && b.children.empty();
    if (b.parked) {
        body.setGravity(btVector3(0, 0, 0));
        body.forceActivationState(ISLAND_SLEEPING);
        return;
    }
    world.addRigidBody(&body, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    body.setGravity(rb.useGravity() && !rb.isKinematic() ? world.getGravity() : btVector3(0, 0, 0));
    // A kinematic body rests until its transform moves (SyncFromTransforms wakes it): an
    // awake one wakes every body it touches each step, and a brick that comes to rest
    // in a heap kept its neighbours from ever falling asleep.
    if (rb.isKinematic() || wasSleeping)
        body.forceActivationState(ISLAND_SLEEPING);
    else
        body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
    b.inWorld = true;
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
        MarkBody(*p.body);
    }
    if (p.body) std::erase(p.body->attached, &p);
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
    if (target) target->attached.push_back(&p);
    if (solidInBody) {
        target->children.push_back(&p);
        // Keep creation order inside a compound so rebuilds are deterministic.
        std::sort(target->children.begin(), target->children.end(),
                  [](const ColliderProxy* x, const ColliderProxy* y) { return x->id < y->id; });
        p.inCompound = true;
        MarkBody(*target);
    } else {
        AddObject(p);
    }
    p.version = p.collider->transform().version();
    p.resolve = false;
}

namespace {
void Enqueue(std::vector<ColliderProxy*>& list, ColliderProxy& p) {
    if (p.placeSlot >= 0) return;
    p.placeSlot = static_cast<int>(list.size());
    list.push_back(&p);
}
}  // namespace

void PhysicsWorld::Impl::MarkResolve(ColliderProxy& p) {
    p.resolve = true;
    Enqueue(toPlace, p);
}

void PhysicsWorld::Impl::MarkShape(ColliderProxy& p) {
    p.shapeDirty = true;
    Enqueue(toPlace, p);
}

void PhysicsWorld::Impl::MarkBody(BodyProxy& b) {
    b.dirty = true;
    if (b.rebuildSlot < 0) {
        b.rebuildSlot = static_cast<int>(toRebuild.size());
        toRebuild.push_back(&b);
    }
}

void PhysicsWorld::Impl::Unqueue(ColliderProxy& p) {
    if (p.placeSlot >= 0) toPlace[p.placeSlot] = nullptr;
    p.placeSlot = -1;
}

void PhysicsWorld::Impl::Unqueue(BodyProxy& b) {
    if (b.rebuildSlot >= 0) toRebuild[b.rebuildSlot] = nullptr;
    b.rebuildSlot = -1;
}

void PhysicsWorld::Impl::WakeTouching(btCollisionObject* o) {
    btBroadphaseProxy* handle = o ? o->getBroadphaseHandle() : nullptr;
    if (!handle) return;
    pairCache.ForEachPartner(handle, [](btBroadphaseProxy* other) {
        auto* obj = static_cast<btCollisionObject*>(other->m_clientObject);
        if (obj && !obj->isStaticOrKinematicObject() && obj->getActivationState() == ISLAND_SLEEPING)
            obj->activate();
    });
}

void PhysicsWorld::Impl::CompactLists() {
    // Only once the holes are as many as the rest, so the work per removal stays constant.
    if (colliderHoles > 0 && colliderHoles * 2 >= colliders.size()) {
        std::erase(colliders, nullptr);
        for (size_t i = 0; i < colliders.size(); ++i) colliders[i]->index = static_cast<int>(i);
        colliderHoles = 0;
    }
    if (bodyHoles > 0 && bodyHoles * 2 >= bodies.size()) {
        std::erase(bodies, nullptr);
        for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->index = static_cast<int>(i);
        bodyHoles = 0;
    }
}

void PhysicsWorld::Impl::FlushPending() {
    if (layersVersion != Layers::version()) {
        layersVersion = Layers::version();
        RefilterAll();
    }
    CompactLists();
    // In creation order, as a walk over every collider and body would take them.
    if (!toPlace.empty()) {
        std::erase(toPlace, nullptr);
        std::sort(toPlace.begin(), toPlace.end(),
                  [](const ColliderProxy* x, const ColliderProxy* y) { return x->id < y->id; });
        for (ColliderProxy* p : toPlace) p->placeSlot = -1;
        // Worked from a kept list; what Place might queue meanwhile waits in toPlace.
        placing.swap(toPlace);
        for (ColliderProxy* p : placing)
            if (p->resolve || p->shapeDirty) Place(*p);
        placing.clear();
    }
    if (!toRebuild.empty()) {
        std::erase(toRebuild, nullptr);
        std::sort(toRebuild.begin(), toRebuild.end(),
                  [](const BodyProxy* x, const BodyProxy* y) { return x->seq < y->seq; });
        for (BodyProxy* b : toRebuild) b->rebuildSlot = -1;
        for (BodyProxy* b : toRebuild)
            if (b->dirty) RebuildBody(*b);
        toRebuild.clear();
    }
}

void PhysicsWorld::Impl::RefilterAll() {
    for (auto& b : bodies)
        if (b && b->inWorld) {
            RemoveObject(*b);
            MarkBody(*b);
        }
    for (auto& p : colliders)
        if (p && p->inWorld) {
            RemoveObject(*p);
            MarkResolve(*p);
        }
}

void PhysicsWorld::Impl::SyncFromTransforms() {
    for (auto& b : bodies) {
        // Out of the world, a body has no pose to keep (its position is read from the
        // transform), and a carried brick moves every frame: not even its transform is
        // read here (queries sync the world each time). Whatever brings a body back into
        // the world rebuilds it from its transform.
        if (!b || b->parked || !b->inWorld || !b->body) continue;
        const Transform& t = *b->tf;
        if (t.version() == b->version) continue;
        b->version = t.version();
        if (AbsScale(t) != b->scale) {
            // Growing and shrinking bricks change scale every frame: resized in place.
            if (ResizeInPlace(*b)) continue;
            // Out of the world before its shapes are replaced under it.
            RemoveObject(*b);
            for (ColliderProxy* c : b->children) RebuildShape(*c);
            RebuildBody(*b);
            continue;
        }
        btTransform pose = PoseOf(t);
        // Game code that sets a resting kinematic body where it already is moves nothing.
        if (b->rb->isKinematic() && b->body->getActivationState() == ISLAND_SLEEPING &&
            SamePose(pose, b->body->getWorldTransform()))
            continue;
        b->body->setWorldTransform(pose);
        b->body->setInterpolationWorldTransform(pose);
        b->body->activate(true);
        world.updateSingleAabb(b->body.get());
    }
    for (auto& p : colliders) {
        if (!p || !p->inWorld) continue;
        const Transform& t = *p->tf;
        if (t.version() == p->version) continue;
        p->version = t.version();
        if (AbsScale(t) != p->scale) {
            if (ResizeInPlace(*p)) continue;
            RemoveObject(*p);
            RebuildShape(*p);
            AddObject(*p);
            continue;
        }
        p->object->setWorldTransform(ColliderPose(*p->collider));
        world.updateSingleAabb(p->object.get());
    }
}

namespace {
// A body this slow for this long is at rest, whatever the bodies next to it do.
constexpr float StillSpeed = 0.1f, StillSpin = 0.25f, StillSeconds = 0.2f;
}  // namespace

void PhysicsWorld::Impl::SleepStillBodies(float dt) {
    // Bullet puts a whole island of touching bodies to sleep at once, so one brick still
    // tumbling down a heap kept every brick of the heap awake (and in the solver). A body
    // that sleeps inside an island still moving is woken again by Bullet at its next
    // step, before anything is solved: only what has come to rest stays asleep.
    for (auto& b : bodies) {
        if (!b || !b->inWorld || !b->body || b->rb->isKinematic()) continue;
        btRigidBody& body = *b->body;
        const Vector3 at = FromBt(body.getWorldTransform().getOrigin());
        const Vector3 from = b->lastPosition;
        b->lastPosition = at;
        if (!body.isActive()) {
            b->stillSeconds = 0;
            continue;
        }
        // How far it went counts too: a body pushed out of what it sank into moves
        // without speed of its own.
        const float reach = StillSpeed * dt;
        const bool still = body.getLinearVelocity().length2() < StillSpeed * StillSpeed &&
                           body.getAngularVelocity().length2() < StillSpin * StillSpin &&
                           math::SqrMagnitude(at - from) < reach * reach;
        b->stillSeconds = still ? b->stillSeconds + dt : 0;
        if (b->stillSeconds < StillSeconds) continue;
        b->stillSeconds = 0;
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(ISLAND_SLEEPING);
    }
}

void PhysicsWorld::Impl::WriteBack() {
    for (auto& b : bodies) {
        if (!b || b->rb->isKinematic() || !b->body || !b->body->isActive()) continue;
        const btTransform& w = b->body->getWorldTransform();
        Transform& t = b->rb->transform();
        t.SetPositionAndRotation(FromBt(w.getOrigin()), FromBt(w.getRotation()));
        b->version = t.version();
    }
}

// --- proxies, reused ---------------------------------------------------------------

namespace {
// Under the address sanitizer every proxy is freed when it leaves, so a pointer kept to
// one past its collider's or body's exit is still reported.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kKeptProxies = 0;
#else
constexpr size_t kKeptProxies = 4096;
#endif
}  // namespace

std::unique_ptr<ColliderProxy> PhysicsWorld::Impl::TakeColliderProxy() {
    if (spareColliders.empty()) return std::make_unique<ColliderProxy>();
    std::unique_ptr<ColliderProxy> p = std::move(spareColliders.back());
    spareColliders.pop_back();
    return p;
}

std::unique_ptr<BodyProxy> PhysicsWorld::Impl::TakeBodyProxy() {
    if (spareBodies.empty()) return std::make_unique<BodyProxy>();
    std::unique_ptr<BodyProxy> b = std::move(spareBodies.back());
    spareBodies.pop_back();
    return b;
}

// A proxy given back keeps nothing of its collider: its Bullet objects are freed here, as
// when the proxy itself was freed, and the next owner starts from a fresh one.
void PhysicsWorld::Impl::GiveBack(std::unique_ptr<ColliderProxy> p) {
    if (!p) return;
    p->object.reset();
    p->shape.reset();
    *p = ColliderProxy{};
    if (spareColliders.size() < kKeptProxies) spareColliders.push_back(std::move(p));
}

void PhysicsWorld::Impl::GiveBack(std::unique_ptr<BodyProxy> b) {
    if (!b) return;
    b->body.reset();
    b->compound.reset();
    // Only the lists' capacity goes on.
    std::vector<ColliderProxy*> children = std::move(b->children);
    std::vector<ColliderProxy*> attached = std::move(b->attached);
    children.clear();
    attached.clear();
    *b = BodyProxy{};
    b->children = std::move(children);
    b->attached = std::move(attached);
    if (spareBodies.size() < kKeptProxies) spareBodies.push_back(std::move(b));
}

// --- PhysicsWorld --------------------------------------------------------------

namespace {
// At start-up, before any Bullet object: whatever links the world gets the free lists.
[[maybe_unused]] const bool kBulletBlocks = (detail::InstallBulletBlocks(), true);
}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    // Bricks must settle and sleep within a couple of seconds; Bullet's default waits 2 s.
    gDeactivationTime = 0.5f;
    impl_->world.setGravity(btVector3(0, -9.81f, 0));
    // Moved objects look for new pairs once, in the step, not at every move: a frame
    // syncs the world before each query, and carried bricks move every frame.
    impl_->broadphase.m_deferedcollide = true;
    impl_->pairCache.Prepare(4096);
    impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->filter);
    impl_->world.setForceUpdateAllAabbs(false);
    // Every pose we hand Bullet comes with its bounds (SyncFromTransforms, AddObject,
    // the controller's moves), so a step needs to refresh only the bodies it moved.
    impl_->world.movingBoundsOnly = true;
    impl_->layersVersion = Layers::version();
    // Room made now for what a battle keeps in play, so that the first busy moments of
    // play (a heap collapsing, many bricks let go at once) do not reach the heap.
    impl_->spareColliders.reserve(1024);
    impl_->spareBodies.reserve(1024);
    impl_->spareContacts.reserve(256);
    for (int i = 0; i < 128; ++i) impl_->spareContacts.emplace_back().reserve(8);
    impl_->records.reserve(4096);
    impl_->runs.reserve(2048);
    impl_->starting.reserve(1024);
    impl_->controllerHits.reserve(32);
    impl_->pending.reserve(512);
    impl_->delivering.reserve(512);
    // The pool of touching pairs gets its blocks now: a battle's busiest moment reaches
    // some 1500 pairs at once.
    for (uint64_t i = 0; i < 2048; ++i) {
        impl_->pairs.try_emplace({~i, i});
        impl_->pairsBySecond.insert({i, ~i});
    }
    impl_->pairs.clear();
    impl_->pairsBySecond.clear();
    for (auto* list : {&impl_->overlap.found, &impl_->overlap.pointOwners}) list->reserve(64);
    impl_->overlap.normals.reserve(64);
    impl_->overlap.depths.reserve(64);
    impl_->engine = Engine::TryGet();
    if (impl_->engine) {
        Impl* impl = impl_.get();
        impl_->layerHandle = impl_->engine->layerChanged.Subscribe([impl](GameObject& g) {
            // The colliders on the object and those moving with a body on it: found
            // through its components, not by walking every collider.
            auto refilter = [impl](ColliderProxy& p) {
                if (p.inWorld) {
                    impl->RemoveObject(p);
                    impl->MarkResolve(p);
                }
                if (p.body && p.inCompound) impl->MarkBody(*p.body);
            };
            BodyProxy* body = nullptr;
            for (auto& c : g.components()) {
                if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->proxy_) {
                    refilter(*col->proxy_);
                } else if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->proxy_) {
                    body = rb->proxy_;
                    impl->MarkBody(*body);
                    for (ColliderProxy* p : body->attached)  // (refiltering leaves the list alone)
                        if (&p->collider->gameObject() != &g) refilter(*p);
                }
            }
            // Takes effect at once: queries right after see the new layer, and a body
            // that slept on something it no longer touches wakes to fall.
            impl->FlushPending();
            if (body && body->body && !body->rb->isKinematic()) body->body->activate(true);
        });
    }
}

PhysicsWorld::~PhysicsWorld() {
    if (impl_->engine && Engine::TryGet() == impl_->engine)
        impl_->engine->layerChanged.Unsubscribe(impl_->layerHandle);
    for (auto& p : impl_->colliders) {
        if (!p) continue;
        impl_->RemoveObject(*p);
        p->collider->proxy_ = nullptr;
        p->collider->world_ = nullptr;
    }
    for (auto& b : impl_->bodies) {
        if (!b) continue;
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
        if (b && b->body && b->rb->useGravity() && !b->rb->isKinematic()) b->body->setGravity(ToBt(g));
}

int PhysicsWorld::bodyCount() const {
    return static_cast<int>(impl_->bodies.size() - impl_->bodyHoles);
}
int PhysicsWorld::colliderCount() const {
    return static_cast<int>(impl_->colliders.size() - impl_->colliderHoles);
}

int PhysicsWorld::awakeBodyCount() const {
    int n = 0;
    for (const auto& b : impl_->bodies)
        if (b && b->inWorld && b->body && !b->rb->isKinematic() && b->body->isActive()) ++n;
    return n;
}

void PhysicsWorld::Flush() {
    // Pending changes go first, because SyncFromTransforms relies on the shapes and Bullet bodies
    // they create.
    impl_->FlushPending();
    impl_->SyncFromTransforms();
}

void PhysicsWorld::OnPhysicsStep(float fixedDelta) {
    Flush();
    // One fixed step; no sub-stepping, so runs are reproducible.
    impl_->world.stepSimulation(fixedDelta, 0, fixedDelta);
    impl_->SleepStillBodies(fixedDelta);
    impl_->WriteBack();
    impl_->GatherContacts();
}

void PhysicsWorld::OnContacts() {
    impl_->Drain();
}

void PhysicsWorld::OnShutdown() {
    // From here on Deliver returns at once and RemoveCollider does not drain, so objects torn down
    // later hear no exits.
    impl_->shuttingDown = true;
    impl_->pending.clear();
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.proxy_) return;
    std::unique_ptr<ColliderProxy> p = impl_->TakeColliderProxy();
    p->collider = &c;
    p->tf = &c.transform();
    p->controller = IsController(&c);
    p->id = impl_->nextId++;
    p->index = static_cast<int>(impl_->colliders.size());
    c.proxy_ = p.get();
    impl_->MarkResolve(*p);
    impl_->colliders.push_back(std::move(p));
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    ColliderProxy* p = c.proxy_;
    if (!p) return;
    if (p->inCompound && p->body && p->body->inWorld)
        impl_->WakeTouching(p->body->body.get());
    else if (p->inWorld)
        impl_->WakeTouching(p->object.get());
    impl_->Detach(*p);
    impl_->EndPairsOf(*p);
    impl_->Unqueue(*p);
    c.proxy_ = nullptr;
    std::unique_ptr<ColliderProxy> owned = std::move(impl_->colliders[p->index]);
    ++impl_->colliderHoles;
    // Exits are heard at once, unless we are inside a contact callback (then the
    // running dispatch picks them up).
    if (!impl_->shuttingDown) impl_->Drain(true);
    impl_->GiveBack(std::move(owned));
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    if (ColliderProxy* p = c.proxy_) {
        impl_->MarkShape(*p);
        if (p->inCompound && p->body) impl_->MarkBody(*p->body);
    }
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.proxy_) return;
    std::unique_ptr<BodyProxy> b = impl_->TakeBodyProxy();
    b->rb = &rb;
    b->tf = &rb.transform();
    b->seq = impl_->nextBodySeq++;
    b->index = static_cast<int>(impl_->bodies.size());
    rb.proxy_ = b.get();
    impl_->MarkBody(*b);
    impl_->bodies.push_back(std::move(b));
    // Colliders at and below its object may belong to it now.
    std::vector<Transform*>& stack = impl_->walk;
    stack.clear();
    stack.push_back(&rb.transform());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        for (auto& comp : t->gameObject().components())
            if (auto* col = dynamic_cast<Collider*>(comp.get()); col && col->proxy_)
                impl_->MarkResolve(*col->proxy_);
        for (Transform* ch : t->children()) stack.push_back(ch);
    }
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyProxy* b = rb.proxy_;
    if (!b) return;
    if (b->inWorld) impl_->WakeTouching(b->body.get());
    impl_->RemoveObject(*b);
    // Its colliders go back to being placed on their own (or on a body above).
    std::vector<ColliderProxy*>& attached = impl_->detaching;  // Detach edits b->attached
    attached.assign(b->attached.begin(), b->attached.end());
    for (ColliderProxy* p : attached) {
        impl_->Detach(*p);
        impl_->MarkResolve(*p);
    }
    impl_->Unqueue(*b);
    attached.clear();
    rb.proxy_ = nullptr;
    impl_->GiveBack(std::move(impl_->bodies[b->index]));
    ++impl_->bodyHoles;
}

void PhysicsWorld::BodyChanged(Rigidbody& rb) {
    if (BodyProxy* b = rb.proxy_) {
        impl_->MarkBody(*b);
        // Triggers following the body change between kinematic and not.
        for (ColliderProxy* p : b->attached)
            if (!p->inCompound) {
                impl_->RemoveObject(*p);
                impl_->MarkResolve(*p);
            }
        impl_->FlushPending();
    }
}

}  // namespace platform
