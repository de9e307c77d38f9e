/*
 * Keeps a Bullet world in step with the engine's colliders and rigidbodies. Components get
 * proxies; most changes just mark them, and Flush later rebuilds what is marked and copies moved
 * transforms into Bullet. A physics step flushes, simulates once, writes the poses of active
 * dynamic bodies back and turns Bullet's manifolds into queued events, which OnContacts delivers.
 * Queries and controller moves flush first too, so they see current state. Solid colliders under a
 * body live in its compound shape, while triggers, controllers and colliders without a body have
 * their own collision object.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsProxies.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace platform {

using detail::BodyProxy;
using detail::ColliderProxy;
using detail::FromBt;
using detail::ToBt;

namespace {

// Contacts closer than this start an overlap; a pair stays while Bullet keeps a point.
constexpr float TriggerEnterDistance = 0.0f;
// Solid pairs get a small tolerance: a gap of 0.004 counts as a touch, one of 0.006 does not.
// Trigger pairs must really meet or overlap.
constexpr float SolidEnterDistance = 0.005f;

bool IsController(const Collider* c) {
    return dynamic_cast<const CharacterController*>(c) != nullptr;
}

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

// Controllers and kinematic bodies are moved by code, so they count as not dynamic. Two of them,
// or one against a static collider, form no solid pair.
bool IsDynamic(const ObjInfo& i) {
    if (i.collider && IsController(i.collider->collider)) return false;
    return i.body && !i.body->rb->isKinematic();
}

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

// Decides once per broadphase pair whether the narrow phase should look at it.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        ObjInfo a = Info(o0), b = Info(o1);
        if ((!a.collider && !a.body) || (!b.collider && !b.body)) return false;
        // Keeps a trigger from reporting the compound of the body it follows, and two triggers of
        // one body from reporting each other.
        if (a.body && b.body && a.body == b.body) return false;
        if (!Layers::Collides(LayerOf(a), LayerOf(b))) return false;
        if (a.collider && b.collider && SameOwner(*a.collider->collider, *b.collider->collider)) return false;
        const bool trigger = (a.collider && a.collider->collider->isTrigger()) ||
                             (b.collider && b.collider->collider->isTrigger());
        // A trigger pair needs no dynamic side, so a controller or a kinematic body can set off a
        // trigger on a static object.
        if (trigger) return true;
        // A controller that others pass through takes part only in trigger pairs.
        for (const ObjInfo* i : {&a, &b})
            if (i->collider && IsController(i->collider->collider) &&
                !static_cast<CharacterController*>(i->collider->collider)->detectCollisions())
                return false;
        return IsDynamic(a) || IsDynamic(b);
    }
};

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

// Builds a new leaf shape with the world scale baked in. Radii and box half extents are raised to
// at least MinSize, so a size or scale of zero still gives a shape Bullet can work with.
std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, const Vector3& scale) {
    constexpr float MinSize = 0.001f;
    std::unique_ptr<btCollisionShape> shape;
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        Vector3 he = math::Scale(box->size(), scale) * 0.5f;
        he = glm::max(glm::abs(he), Vector3(MinSize));
        auto s = std::make_unique<btBoxShape>(ToBt(he));
        // Bullet keeps a box's margin inside its extents, so a thin box needs a smaller one. Half
        // extents of 0.5, 0.5 and 0.05 give 0.2 * 0.05 = 0.01 instead of 0.04.
        s->setMargin(std::min(0.04f, 0.2f * std::min({he.x, he.y, he.z})));
        shape = std::move(s);
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        // A sphere cannot stretch into an ellipsoid, so the largest axis scale wins: radius 0.5 at
        // scale (1, 3, 2) becomes 1.5.
        float r = std::max(MinSize, sphere->radius() * std::max({scale.x, scale.y, scale.z}));
        shape = std::make_unique<btSphereShape>(r);
    } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
        // CharacterController derives from CapsuleCollider, so controllers get their shape here as
        // well.
        int axis = std::clamp(cap->direction(), 0, 2);
        float axisScale = scale[axis];
        // The two axes across the capsule are found by wrapping the index: for axis 1 they are 2
        // and 0. The larger of their scales is used so the cross-section stays round.
        float radialScale = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        float r = std::max(MinSize, cap->radius() * radialScale);
        // Bullet wants the length between the cap centres, while the component's height includes
        // both caps. Height 2 and radius 0.5 give 2 - 1 = 1. A height below twice the radius gives
        // 0, which makes the capsule a sphere.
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

// Holds the Bullet world, the proxies, the live overlaps and the queued events. The two vectors
// own the proxies, while components and Bullet objects keep plain pointers to them. The unique_ptr
// elements keep those addresses stable when a vector grows.
struct PhysicsWorld::Impl {
    // Bullet's world keeps references to the configuration, dispatcher, broadphase and solver, so
    // they must be declared before it and so destroyed after it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    std::vector<std::unique_ptr<ColliderProxy>> colliders;
    std::vector<std::unique_ptr<BodyProxy>> bodies;
    // Ids are not reused. They give compound children, overlap results and pair keys an order that
    // does not depend on memory addresses.
    uint64_t nextId = 1;
    // Set when a body is added or removed, because colliders on its object or below may then
    // belong to another body.
    bool resolveAll = false;
    // The layer rules applied last. When Layers::version() differs, FlushPending refilters the
    // objects in the world.
    uint32_t layersVersion = 0;

    struct Pair {
        Ref<Collider> a, b;
        bool trigger = false;
        // Which sides heard the enter: only they hear the exit.
        bool toldA = false, toldB = false;
    };
    using Key = std::pair<uint64_t, uint64_t>;
    // Overlaps that have begun and not yet ended. The map is ordered by id, so walking it queues
    // events in the same order for the same contacts.
    std::map<Key, Pair> pairs;

    enum class Kind { TriggerEnter, TriggerExit, CollisionEnter };
    struct PendingEvent {
        Kind kind;
        Key key;
        Ref<Collider> a, b;
        Collision forA, forB;
        bool toldA = false, toldB = false;  // exits only
    };
    // Events wait here between the step and Drain, so user callbacks do not run while Bullet's
    // manifolds are being read.
    std::vector<PendingEvent> pending;
    // True while Drain runs. A nested call sees it, returns, and leaves its events to the outer
    // loop.
    bool dispatching = false;
    bool shuttingDown = false;
    EventHandle layerHandle{};
    Engine* engine = nullptr;

    ColliderProxy* ProxyOf(const Collider& c) const { return c.proxy_; }

    // --- bringing objects into Bullet -----------------------------------------

    void RemoveObject(ColliderProxy& p) {
        if (p.inWorld && p.object) world.removeCollisionObject(p.object.get());
        p.inWorld = false;
    }
    void RemoveObject(BodyProxy& b) {
        if (b.inWorld && b.body) world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }

    // Puts a standalone collider into Bullet, reading flags and material from the component again.
    // The shape must be built and p.body set beforehand, because the body decides the kinematic
    // flag. The Bullet object is created once and reused after a removal.
    void AddObject(ColliderProxy& p) {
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
        // A trigger on a dynamic body keeps the static flag: the solver does not move it, and
        // SyncFromTransforms carries it along with its transform.
        if (controller || (p.body && p.body->rb->isKinematic()))
            flags = btCollisionObject::CF_KINEMATIC_OBJECT;
        // With this flag Bullet still finds contact points, which the trigger events need, but the
        // solver does not push anything apart.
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
        // Bullet's own group masks are left open because PairFilter replaces that test with the
        // layer and ownership rules.
        world.addCollisionObject(&o, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
        world.updateSingleAabb(&o);
        p.inWorld = true;
    }

    // The centre goes through TransformPoint, so it is scaled with the object: a centre of (1, 0,
    // 0) at scale 2 lies two units from the object's origin.
    static btTransform ColliderPose(const Collider& c) {
        const Transform& t = c.transform();
        return btTransform(ToBt(math::Normalized(t.rotation())), ToBt(t.TransformPoint(c.center())));
    }

    // Assigning p.shape frees the old shape, so no object in the world may still use it. Callers
    // first detach the collider or take its object, or its body, out of the world.
    void RebuildShape(ColliderProxy& p) {
        p.scale = AbsScale(p.collider->transform());
        auto shape = MakeShape(*p.collider, p.scale);
        // Lets Leaf and OverlapCollector get from a touched shape back to its collider.
        shape->setUserPointer(&p);
        p.shape = std::move(shape);
        p.shapeDirty = false;
    }

    // Rebuilds the compound, mass, flags and material of a body from its component and children.
    // The children's shapes must exist already, which is why FlushPending places colliders before
    // it rebuilds bodies.
    void RebuildBody(BodyProxy& b) {
        Rigidbody& rb = *b.rb;
        // Noted before the removal and restored at the end, so a rebuild does not wake a resting
        // body.
        const bool wasSleeping = b.body && b.inWorld && b.body->getActivationState() == ISLAND_SLEEPING;
        RemoveObject(b);
        const Transform& t = rb.transform();
        b.scale = AbsScale(t);
        const btTransform pose = PoseOf(t);
        const btTransform inv = pose.inverse();
        // The flag turns on Bullet's bounding tree over the children, which is of no use for a
        // single child.
        auto compound = std::make_unique<btCompoundShape>(b.children.size() > 1);
        for (ColliderProxy* c : b.children) {
            // Turns a world pose into one relative to the body: with no rotation, a body at (2, 0,
            // 0) and a collider at (5, 0, 0) give an offset of (3, 0, 0).
            btTransform local = inv * ColliderPose(*c->collider);
            compound->addChildShape(local, c->shape.get());
        }
        // One collider at the body's origin is used as it is: cheaper, and Bullet's
        // swept collision only works on convex shapes.
        btCollisionShape* shape = compound.get();
        if (b.children.size() == 1) {
            const btTransform& local = compound->getChildTransform(0);
            // The limit is on the squared length, so it allows an offset of up to 0.00001. A w of
            // 1 and of -1 both mean no rotation, hence the double absolute value.
            if (local.getOrigin().length2() < 1e-10f &&
                std::fabs(std::fabs(local.getRotation().getW()) - 1.0f) < 1e-6f)
                shape = b.children.front()->shape.get();
        }
        // Bullet reads mass 0 as immovable. Kinematic bodies get exactly that, while a dynamic
        // body set to 0 is raised to 0.0001 so it does not turn static.
        const float mass = rb.isKinematic() ? 0.0f : std::max(1e-4f, rb.mass());
        btVector3 inertia(0, 0, 0);
        // A body without colliders has no shape to derive inertia from, so it gets an equal value
        // on each axis: a mass of 2 gives 0.2.
        if (mass > 0) {
            if (!b.children.empty())
                shape->calculateLocalInertia(mass, inertia);
            else
                inertia = btVector3(1, 1, 1) * (0.1f * mass);
        }
        // The Bullet body is created once and kept over later rebuilds, so a dynamic body keeps
        // its velocity when a collider changes.
        if (!b.body) {
            btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
            b.body = std::make_unique<btRigidBody>(ci);
            b.body->setUserIndex(detail::TagBody);
            b.body->setUserPointer(&b);
        } else {
            b.body->setCollisionShape(shape);
            b.body->setMassProps(mass, inertia);
        }
        // The old compound is freed here, after the body has been given its new shape.
        b.compound = std::move(compound);
        btRigidBody& body = *b.body;
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        // Both mode flags are cleared first, so a body that switches between kinematic and dynamic
        // keeps nothing from its former mode. Setting a mass of 0 makes Bullet raise the static
        // flag as well.
        int flags = body.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (rb.isKinematic()) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
        body.setCollisionFlags(flags);
        // Angular damping has a floor of 0.1, so spin dies down even with an angular drag of 0.
        body.setDamping(DragToDamping(rb.drag()), std::max(0.1f, DragToDamping(rb.angularDrag())));
        body.setAngularFactor(rb.freezeRotation() ? 0.0f : 1.0f);
        // A Bullet body has one material, so the child with the lowest id decides friction and
        // bounciness for the whole compound.
        if (!b.children.empty()) {
            const Collider& first = *b.children.front()->collider;
            body.setFriction(first.friction());
            body.setRestitution(first.bounciness());
        }
        // Rolling friction lets scattered bricks stop rolling and fall asleep.
        body.setRollingFriction(0.02f);
        body.setSpinningFriction(0.02f);
        // A body slower than 1.0 in speed and 1.2 in spin for gDeactivationTime, set to 0.5
        // seconds in the constructor, may fall asleep.
        body.setSleepingThresholds(1.0f, 1.2f);
        if (rb.continuousCollision() && b.compound->getNumChildShapes() > 0) {
            btVector3 mn, mx;
            b.compound->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 ext = (mx - mn) * 0.5f;
            // The sweep settings follow the smallest half extent. If that is 0.1, Bullet sweeps a
            // sphere of radius 0.08 once a step would move the body by more than 0.05.
            float smallest = std::max(0.005f, std::min({ext.x(), ext.y(), ext.z()}));
            body.setCcdMotionThreshold(smallest * 0.5f);
            body.setCcdSweptSphereRadius(smallest * 0.8f);
        } else {
            body.setCcdMotionThreshold(0);
            body.setCcdSweptSphereRadius(0);
        }
        world.addRigidBody(&body, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
        // Must follow addRigidBody, which gives a dynamic body the world's gravity and would
        // overwrite a zero set earlier.
        body.setGravity(rb.useGravity() && !rb.isKinematic() ? world.getGravity() : btVector3(0, 0, 0));
        if (wasSleeping && !rb.isKinematic())
            body.forceActivationState(ISLAND_SLEEPING);
        else
            body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
        b.inWorld = true;
        b.dirty = false;
        // Marks the transform as seen, so SyncFromTransforms does not take this pose for a new
        // move.
        b.version = t.version();
    }

    // Finds the nearest Rigidbody with a proxy, on the collider's object or a parent. Controllers
    // get none, so they stay standalone even below a body.
    BodyProxy* FindBody(const Collider& c) const {
        if (IsController(&c)) return nullptr;
        for (const Transform* t = &c.transform(); t; t = t->parent()) {
            if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->proxy_) return rb->proxy_;
        }
        return nullptr;
    }

    // Undoes Place: the collider leaves its compound or the world and loses its link to the body.
    // Call it while the old shape still exists, because the compound looks the child up by that
    // pointer.
    void Detach(ColliderProxy& p) {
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

    // Places a collider: inside its body's compound when solid, standalone otherwise.
    void Place(ColliderProxy& p) {
        BodyProxy* target = FindBody(*p.collider);
        // Collision flags belong to a whole Bullet object, so a trigger inside a compound would
        // act as solid. Triggers therefore stay standalone, even on a body.
        const bool solidInBody = target && !p.collider->isTrigger();
        // A changed shape is handled even when the body stays the same: Detach has to take the old
        // shape out before RebuildShape frees it.
        if (p.shapeDirty) {
            Detach(p);
            RebuildShape(p);
        } else if (target == p.body && solidInBody == p.inCompound && (p.inCompound || p.inWorld)) {
            // Same body, same kind of placement and still in Bullet: nothing needs to move, and
            // the body is spared a rebuild.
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

    // Applies marked changes in a fixed order: layer rules, colliders, bodies. Bodies come last
    // because Place fills their child lists and marks them dirty, so several changed children cost
    // one rebuild.
    void FlushPending() {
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

    // Bullet asks the filter when a broadphase pair forms, so existing pairs keep the old verdict.
    // Taking an object out drops its pairs, and the marks set here make FlushPending add it again
    // under the new rules.
    void RefilterAll() {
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

    // Reads transforms that moved since the last step (kinematic and static objects,
    // and dynamic bodies someone teleported).
    void SyncFromTransforms() {
        for (auto& b : bodies) {
            const Transform& t = b->rb->transform();
            // An equal version means nobody has touched the transform since the last rebuild, sync
            // or WriteBack, so Bullet's own pose stands.
            if (t.version() == b->version) continue;
            b->version = t.version();
            // Scale is baked into the shapes, so a new scale needs new shapes, while a plain move
            // just sets the pose below.
            if (AbsScale(t) != b->scale) {
                // Out of the world before its shapes are replaced under it.
                RemoveObject(*b);
                for (ColliderProxy* c : b->children) RebuildShape(*c);
                RebuildBody(*b);
                continue;
            }
            btTransform pose = PoseOf(t);
            b->body->setWorldTransform(pose);
            // Bullet derives the velocity of a kinematic body from the difference between these
            // two poses. Setting both keeps a jump from reading as fast motion.
            b->body->setInterpolationWorldTransform(pose);
            // A sleeping body that was teleported would otherwise hang where it was put, even in
            // mid-air.
            b->body->activate(true);
            world.updateSingleAabb(b->body.get());
        }
        for (auto& p : colliders) {
            // Skips solid children of bodies, which have no object of their own in the world.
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
            // The constructor switches off the refresh of all bounds in each step, so a resting
            // object that moves has to update its broadphase entry here. Without this, queries
            // would look for it at its old place.
            world.updateSingleAabb(p->object.get());
        }
    }

    // Copies simulated poses to the transforms. Kinematic bodies are driven the other way round,
    // and sleeping ones have not moved.
    void WriteBack() {
        for (auto& b : bodies) {
            if (b->rb->isKinematic() || !b->body->isActive()) continue;
            const btTransform& w = b->body->getWorldTransform();
            Transform& t = b->rb->transform();
            t.SetPositionAndRotation(FromBt(w.getOrigin()), FromBt(w.getRotation()));
            // Keeps the next sync from reading this write as a teleport, which would wake the body
            // and reset its pose.
            b->version = t.version();
        }
    }

    // --- contacts ----------------------------------------------------------------

    static Key MakeKey(const ColliderProxy& a, const ColliderProxy& b) {
        // The smaller id goes first, so a pair found as (7, 3) and later as (3, 7) has the key (3,
        // 7) both times.
        return a.id < b.id ? Key{a.id, b.id} : Key{b.id, a.id};
    }

    static Collision Describe(Collider& other, Collider& self, const Vector3& impulse,
                              std::vector<ContactPoint> contacts) {
        Collision c;
        c.collider = &other;
        c.gameObject = &other.gameObject();
        c.rigidbody = other.attachedRigidbody();
        c.transform = &other.transform();
        c.impulse = impulse;
        // A side without a body counts as standing still. For a body falling at (0, -3, 0) onto
        // static ground, the ground's relative velocity is (0, 3, 0).
        Vector3 vo = c.rigidbody ? c.rigidbody->velocity() : Vector3(0);
        Rigidbody* selfBody = self.attachedRigidbody();
        Vector3 vs = selfBody ? selfBody->velocity() : Vector3(0);
        c.relativeVelocity = vo - vs;
        c.contacts = std::move(contacts);
        return c;
    }

    // Compares the contacts Bullet holds after a step with the recorded pairs. Pairs that are gone
    // end, new ones that are close enough begin, and known ones stay silent. It queues events and
    // leaves the delivery to Drain.
    void GatherContacts() {
        struct Found {
            ColliderProxy *a, *b;
            float minDistance = 1e9f;
            Vector3 impulse{0};                // on a
            std::vector<ContactPoint> points;  // normals toward a
        };
        // Two colliders can share several contact points, even across manifolds, so the points are
        // merged per pair before anything is decided.
        std::map<Key, Found> found;
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int np = m->getNumContacts();
            // Bullet keeps manifolds for objects whose bounds overlap without touching. Those
            // without points do not count as contact.
            if (np == 0) continue;
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            for (int k = 0; k < np; ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                ColliderProxy* a = Leaf(o0, pt.m_index0);
                ColliderProxy* b = Leaf(o1, pt.m_index1);
                if (!a || !b || a == b) continue;
                Key key = MakeKey(*a, *b);
                auto [it, fresh] = found.try_emplace(key);
                Found& f = it->second;
                if (fresh) {
                    f.a = a;
                    f.b = b;
                }
                // The first point fixes which collider is `a`. If another manifold lists the two
                // the other way round, the sign turns the normal so that it still points toward
                // `a`.
                const float sign = f.a == a ? 1.0f : -1.0f;  // normalWorldOnB points toward body 0
                f.minDistance = std::min(f.minDistance, pt.getDistance());
                Vector3 normal = FromBt(pt.m_normalWorldOnB) * sign;
                f.impulse += normal * pt.getAppliedImpulse();
                f.points.push_back({FromBt(pt.getPositionWorldOnB()), normal, pt.getDistance()});
            }
        }
        // Ends: pairs Bullet no longer reports.
        for (auto it = pairs.begin(); it != pairs.end();) {
            auto f = found.find(it->first);
            if (f == found.end()) {
                // The exit is queued before the erase because it needs the pair's record of which
                // sides were told.
                QueueExit(it->first, it->second);
                it = pairs.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& [key, f] : found) {
            if (pairs.count(key)) continue;
            Collider& ca = *f.a->collider;
            Collider& cb = *f.b->collider;
            const bool trigger = ca.isTrigger() || cb.isTrigger();
            // A new pair that is still too far apart is not recorded, so it is tested again after
            // the next step.
            if (f.minDistance > (trigger ? TriggerEnterDistance : SolidEnterDistance)) continue;
            pairs[key] = Pair{&ca, &cb, trigger};
            if (trigger) {
                pending.push_back({Kind::TriggerEnter, key, &ca, &cb, {}, {}});
            } else {
                // Receivers expect normals that point toward themselves, so b gets a copy with
                // flipped normals and the opposite impulse.
                std::vector<ContactPoint> forB = f.points;
                for (auto& p : forB) p.normal = -p.normal;
                pending.push_back({Kind::CollisionEnter, key, &ca, &cb, Describe(cb, ca, f.impulse, f.points),
                                   Describe(ca, cb, -f.impulse, std::move(forB))});
            }
        }
    }

    // The components that hear about a collider's contacts: its object's, and its
    // body's object's when the collider sits on a child.
    template <class F>
    void Deliver(Collider& self, const char* what, F&& call) {
        if (shuttingDown) return;
        std::vector<GameObject*> targets{&self.gameObject()};
        if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &self.gameObject())
            targets.push_back(&rb->gameObject());
        for (GameObject* g : targets) {
            std::vector<Ref<Component>> list;
            // The components are copied into Refs first, because a callback may add, remove or
            // destroy components of this object while the loop runs.
            for (auto& c : g->components()) list.emplace_back(c.get());
            for (auto& ref : list) {
                Component* c = ref.get();
                if (!c || !c->isActiveAndEnabled()) continue;
                engine->Guard(c, what, [&] { call(*c); });
            }
        }
    }

    // Solid pairs have no exit event. A trigger pair that ends before its enter was delivered has
    // told nobody, so nothing is queued for it either.
    void QueueExit(const Key& key, const Pair& p) {
        if (!p.trigger || (!p.toldA && !p.toldB)) return;
        PendingEvent e{Kind::TriggerExit, key, p.a, p.b, {}, {}};
        e.toldA = p.toldA;
        e.toldB = p.toldB;
        pending.push_back(std::move(e));
    }

    // Finds the live pair an event was queued for. If the pair has ended in the meantime the
    // result is null, and Drain drops the enter.
    Pair* Current(const PendingEvent& e) {
        auto it = pairs.find(e.key);
        if (it == pairs.end() || it->second.a != e.a.get() || it->second.b != e.b.get()) return nullptr;
        return &it->second;
    }

    bool StillPaired(const PendingEvent& e) const {
        auto it = pairs.find(e.key);
        return it != pairs.end() && it->second.a == e.a.get() && it->second.b == e.b.get();
    }

    // Delivers queued events in order, and those callbacks queue meanwhile. With
    // `exitsOnly` (a collider left the world outside the contact phase) enters and
    // collisions wait for OnContacts.
    void Drain(bool exitsOnly = false) {
        // A callback that disables a collider comes back here through RemoveCollider. The nested
        // call returns, and the outer loop picks the new exits up after the current event.
        if (dispatching) return;
        dispatching = true;
        std::vector<PendingEvent> work;
        auto pull = [&] {
            if (!exitsOnly) {
                for (auto& e : pending) work.push_back(std::move(e));
                pending.clear();
                return;
            }
            // The stable partition keeps the order within both groups: exits go out as they were
            // queued, and the rest waits in its old order.
            auto keep = std::stable_partition(pending.begin(), pending.end(), [](const PendingEvent& e) {
                return e.kind != Kind::TriggerExit;
            });
            for (auto it = keep; it != pending.end(); ++it) work.push_back(std::move(*it));
            pending.erase(keep, pending.end());
        };
        pull();
        // Uses an index because pull() appends to work and may move its elements.
        for (size_t i = 0; i < work.size(); ++i) {
            PendingEvent e = work[i];
            Collider* a = e.a.get();
            Collider* b = e.b.get();
            if (a && b) {
                switch (e.kind) {
                    case Kind::TriggerEnter:
                        if (Pair* p = Current(e)) {
                            // Set before the callback runs: if the callback itself ends the pair,
                            // QueueExit finds this side marked and sends it the exit.
                            p->toldA = true;
                            Deliver(*a, "OnTriggerEnter", [&](Component& c) { c.OnTriggerEnter(*b); });
                        }
                        // The pair is looked up again because a's callbacks may have ended it. In
                        // that case b hears neither the enter nor an exit.
                        if (Pair* p = Current(e); p && e.b.get()) {
                            p->toldB = true;
                            Deliver(*b, "OnTriggerEnter", [&](Component& c) { c.OnTriggerEnter(*a); });
                        }
                        break;
                    case Kind::TriggerExit:
                        if (e.toldA) Deliver(*a, "OnTriggerExit", [&](Component& c) { c.OnTriggerExit(*b); });
                        if (e.toldB && e.a.get() && e.b.get())
                            Deliver(*b, "OnTriggerExit", [&](Component& c) { c.OnTriggerExit(*a); });
                        break;
                    case Kind::CollisionEnter:
                        if (!StillPaired(e)) break;
                        Deliver(*a, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(e.forA); });
                        // Checked again because a's callbacks may have disabled or destroyed
                        // either collider.
                        if (!StillPaired(e) || !e.b.get()) break;
                        Deliver(*b, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(e.forB); });
                        break;
                }
            }
            // Fetches what the callbacks have just queued, so the loop ends once no deliverable
            // event is left.
            pull();
        }
        dispatching = false;
    }

    // Ends every overlap of a collider that leaves the world.
    void EndPairsOf(const ColliderProxy& p) {
        for (auto it = pairs.begin(); it != pairs.end();) {
            if (it->first.first == p.id || it->first.second == p.id) {
                QueueExit(it->first, it->second);
                it = pairs.erase(it);
            } else {
                ++it;
            }
        }
    }
};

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
        // The handler captures the Impl pointer, which stays the same for the life of this world.
        // The destructor unsubscribes before the Impl is freed.
        Impl* impl = impl_.get();
        impl_->layerHandle = impl_->engine->layerChanged.Subscribe([impl](GameObject& g) {
            for (auto& p : impl->colliders) {
                Rigidbody* rb = p->body ? p->body->rb : nullptr;
                if (&p->collider->gameObject() == &g || (rb && &rb->gameObject() == &g)) {
                    if (p->inWorld) {
                        // Taking the object out drops its pairs, and the flush below adds it again
                        // so that they form under the new layer.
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
    // The engine may be gone or replaced by now, so it is compared with the current one before it
    // is touched.
    if (impl_->engine && Engine::TryGet() == impl_->engine)
        impl_->engine->layerChanged.Unsubscribe(impl_->layerHandle);
    // Objects must leave Bullet before their proxies are freed. Clearing the components' pointers
    // makes their later OnDisable and destructor calls skip a world that no longer exists.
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
    // Pending changes go first, because SyncFromTransforms relies on the shapes and Bullet bodies
    // they create.
    impl_->FlushPending();
    impl_->SyncFromTransforms();
}

void PhysicsWorld::OnPhysicsStep(float fixedDelta) {
    Flush();
    // One fixed step; no sub-stepping, so runs are reproducible.
    impl_->world.stepSimulation(fixedDelta, 0, fixedDelta);
    // Poses are written back before contacts are gathered, so the transforms show the result of
    // the step when the events are built.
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
    // A registered collider keeps its proxy. A new one starts with resolve and shapeDirty set, so
    // it enters Bullet at the next flush and not here.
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
    // Detaching needs the shape and ending the pairs needs the id, so both happen while the proxy
    // is still whole.
    impl_->Detach(*p);
    impl_->EndPairsOf(*p);
    c.proxy_ = nullptr;
    auto& list = impl_->colliders;
    auto it = std::find_if(list.begin(), list.end(), [p](auto& u) { return u.get() == p; });
    // Takes the proxy out of the list but keeps it alive until Drain has run its callbacks.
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
        // Marking instead of rebuilding lets several setter calls in a row share one rebuild at
        // the next flush.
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
    // Solid children and following triggers are detached while the body proxy still exists,
    // because Detach edits its child list and compound. The next flush places them under another
    // body or as static colliders.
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
                // AddObject sets the kinematic flag, so the trigger is taken out and placed again
                // to pick up the body's new mode.
                impl_->RemoveObject(*p);
                p->resolve = true;
            }
        // Unlike ColliderChanged this flushes at once, so the Bullet body matches the component
        // when the call returns.
        impl_->FlushPending();
    }
}

// --- queries ---------------------------------------------------------------------

namespace {

// The mask is a set of layer bits, tested against the layer of the collider's own object even when
// it is part of a body.
bool Accept(const ColliderProxy* p, uint32_t mask, QueryTriggerInteraction triggers) {
    if (!p) return false;
    const Collider& c = *p->collider;
    if (!(Layers::Mask(c.gameObject().layer()) & mask)) return false;
    if (c.isTrigger() && triggers == QueryTriggerInteraction::Ignore) return false;
    return true;
}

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

// Collects ray hits in one of two modes. For the nearest hit, an accepted one lowers
// m_closestHitFraction so Bullet drops what lies farther away. With `all` set the fraction stays
// as it was, and colliders along the whole ray are reported.
struct RayCollector : btCollisionWorld::RayResultCallback {
    uint32_t mask;
    QueryTriggerInteraction triggers;
    bool all;
    Vector3 from, to;
    std::vector<RaycastHit> hits;
    RayCollector(uint32_t m, QueryTriggerInteraction t, bool a, Vector3 f, Vector3 e)
        : mask(m), triggers(t), all(a), from(f), to(e) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* p = Leaf(r.m_collisionObject, child);
        // Returning the fraction unchanged makes a refused collider transparent: the ray goes on
        // to whatever lies behind it.
        if (!Accept(p, mask, triggers)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const float len = math::Distance(from, to);
        Vector3 point = math::Lerp(from, to, r.m_hitFraction);
        // The fraction runs from 0 at the start to 1 at the end, so a hit at 0.25 on a ray of
        // length 8 is 2 units away.
        RaycastHit h = MakeHit(p, point, math::Normalized(FromBt(n)), r.m_hitFraction * len);
        m_collisionObject = r.m_collisionObject;
        if (all) {
            // One entry per collider, at its nearest crossing.
            auto it =
                std::find_if(hits.begin(), hits.end(), [&](auto& x) { return x.collider == h.collider; });
            if (it == hits.end())
                hits.push_back(h);
            else if (h.distance < it->distance)
                *it = h;
            return m_closestHitFraction;
        }
        hits.assign(1, h);
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

// Collects the contacts between one object and the world, for OverlapSphere and for the push-out
// in MoveController. The vectors normals, depths and pointOwners run in parallel with one entry
// per point, while found lists a collider once.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    uint32_t mask;
    QueryTriggerInteraction triggers;
    std::vector<ColliderProxy*> found;
    std::vector<Vector3> normals;  // pushing the query shape out, per point
    std::vector<float> depths;
    std::vector<ColliderProxy*> pointOwners;
    OverlapCollector(const btCollisionObject* s, uint32_t m, QueryTriggerInteraction t)
        : self(s), mask(m), triggers(t) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet also reports points of shapes that are merely near. A positive distance is a gap,
        // so just touching and overlapping points count.
        if (cp.getDistance() > 0) return 0;
        const bool selfFirst = w0->getCollisionObject() == self;
        const btCollisionObjectWrapper* other = selfFirst ? w1 : w0;
        // The wrapper holds the leaf shape that was touched, even inside a compound, so its user
        // pointer leads straight to the proxy.
        auto* p = static_cast<ColliderProxy*>(other->getCollisionShape()->getUserPointer());
        if (!Accept(p, mask, triggers)) return 0;
        if (std::find(found.begin(), found.end(), p) == found.end()) found.push_back(p);
        // normalWorldOnB points from B toward A.
        Vector3 n = FromBt(cp.m_normalWorldOnB) * (selfFirst ? 1.0f : -1.0f);
        normals.push_back(n);
        depths.push_back(cp.getDistance());
        pointOwners.push_back(p);
        return 0;
    }
};

// Gathers hits along the whole sweep: m_closestHitFraction is not lowered, so Bullet keeps
// reporting farther ones. Entries of hits, points and normals with the same index belong together.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    uint32_t mask;
    QueryTriggerInteraction triggers;
    std::vector<std::pair<ColliderProxy*, btCollisionWorld::LocalConvexResult>> hits;
    std::vector<Vector3> points, normals;
    SweepCollector(uint32_t m, QueryTriggerInteraction t) : mask(m), triggers(t) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* p = Leaf(r.m_hitCollisionObject, child);
        if (!Accept(p, mask, triggers)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Read just the plain values of the stored result later on: its shape info pointer refers
        // to a temporary that is gone after this call.
        hits.emplace_back(p, r);
        points.push_back(FromBt(r.m_hitPointLocal));
        normals.push_back(math::Normalized(FromBt(n)));
        return m_closestHitFraction;
    }
};

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, uint32_t mask, QueryTriggerInteraction triggers) {
    Vector3 dir = math::Normalized(direction);
    // A zero direction describes no ray, so the call fails before it flushes anything.
    if (dir == math::Zero) return false;
    Flush();
    // Bullet needs a real end point, so an infinite distance becomes 100000 units.
    float len = std::isfinite(maxDistance) ? maxDistance : 1e5f;
    Vector3 to = origin + dir * len;
    RayCollector cb(mask, triggers, false, origin, to);
    impl_->world.rayTest(ToBt(origin), ToBt(to), cb);
    if (cb.hits.empty()) return false;
    hit = cb.hits.front();
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, uint32_t mask,
                                                 QueryTriggerInteraction triggers) {
    Vector3 dir = math::Normalized(direction);
    if (dir == math::Zero) return {};
    Flush();
    float len = std::isfinite(maxDistance) ? maxDistance : 1e5f;
    Vector3 to = origin + dir * len;
    RayCollector cb(mask, triggers, true, origin, to);
    impl_->world.rayTest(ToBt(origin), ToBt(to), cb);
    // Bullet reports hits in the order it visits objects, so they are sorted to put the nearest
    // first.
    std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
    return cb.hits;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, uint32_t mask,
                                                   QueryTriggerInteraction triggers) {
    Flush();
    btSphereShape sphere(std::max(1e-4f, radius));
    // The probe lives on the stack and is not added to the world, since contactTest just needs its
    // shape and pose.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCollector cb(&probe, mask, triggers);
    impl_->world.contactTest(&probe, cb);
    // Sorting by id returns the colliders in the order they were registered, whatever order Bullet
    // found them in.
    std::sort(cb.found.begin(), cb.found.end(), [](auto* a, auto* b) { return a->id < b->id; });
    std::vector<Collider*> out;
    for (auto* p : cb.found) out.push_back(p->collider);
    return out;
}

bool PhysicsWorld::CheckSphere(const Vector3& center, float radius, uint32_t mask,
                               QueryTriggerInteraction triggers) {
    return !OverlapSphere(center, radius, mask, triggers).empty();
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(const Vector3& origin, float radius,
                                                    const Vector3& direction, float maxDistance,
                                                    uint32_t mask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    // Colliders touching the sphere at its start are reported first, with distance 0 and the
    // origin as their point. OverlapSphere also flushes the world, which the sweep below depends
    // on.
    for (Collider* c : OverlapSphere(origin, radius, mask, triggers))
        out.push_back(MakeHit(c->proxy_, origin, -math::Normalized(direction), 0));
    Vector3 dir = math::Normalized(direction);
    float len = std::isfinite(maxDistance) ? maxDistance : 1e5f;
    // Without a direction or a real length there is nothing to sweep, so the starting overlaps are
    // the whole answer.
    if (dir == math::Zero || len < 1e-4f) return out;
    btSphereShape sphere(std::max(1e-4f, radius));
    SweepCollector cb(mask, triggers);
    btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * len));
    impl_->world.convexSweepTest(&sphere, from, to, cb);
    std::vector<RaycastHit> swept;
    for (size_t i = 0; i < cb.hits.size(); ++i) {
        ColliderProxy* p = cb.hits[i].first;
        // A collider already reported at the start is not listed a second time. The others are
        // reduced to their nearest hit.
        if (std::any_of(out.begin(), out.end(), [&](auto& h) { return h.collider == p->collider; })) continue;
        RaycastHit h = MakeHit(p, cb.points[i], cb.normals[i], cb.hits[i].second.m_hitFraction * len);
        auto it = std::find_if(swept.begin(), swept.end(), [&](auto& x) { return x.collider == h.collider; });
        if (it == swept.end())
            swept.push_back(h);
        else if (h.distance < it->distance)
            *it = h;
    }
    std::sort(swept.begin(), swept.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
    out.insert(out.end(), swept.begin(), swept.end());
    return out;
}

// --- character controller ----------------------------------------------------------

namespace {

// Finds the nearest thing that blocks a controller's sweep, passing over the controller itself,
// triggers and layers that do not collide with it. Moving along a wall gives a dot product of 0
// and is let through; heading straight into it gives -1 and blocks.
struct ControllerSweep : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self;
    int layer;
    btVector3 dir;
    ColliderProxy* hitProxy = nullptr;
    ControllerSweep(const btCollisionObject* s, int l, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(s), layer(l), dir((to - from).normalized()) {}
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
        // Bullet offers hits nearer than the closest so far, so the proxy stored last belongs to
        // the hit the base class keeps.
        hitProxy = p;
        return ClosestConvexResultCallback::addSingleResult(r, true);
    }
};

}  // namespace

// Moves the capsule by up to five sweeps, stopping short of a hit and turning the rest of the
// motion along the surface. Then up to three passes push it out of overlaps. Pose, velocity and
// flags are stored before the callbacks run, so a callback reads finished results.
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
    // The object's origin and the capsule's centre differ by this offset. The sweeps work on the
    // centre, and the offset is taken off again when the transform is set.
    const Vector3 offset = t.TransformPoint(cc.center()) - startPos;
    Vector3 centre = startPos + offset;
    const int layer = cc.gameObject().layer();
    const float skin = std::max(0.001f, cc.skinWidth());
    // Ground is walkable when its normal's y reaches this value. A limit of 45 degrees gives about
    // 0.707, so a 30 degree slope with 0.866 is ground and a 60 degree one with 0.5 is a side.
    const float groundCos = std::cos(cc.slopeLimit() * math::Deg2Rad);
    const btQuaternion rot = ToBt(math::Normalized(t.rotation()));
    int flags = CollisionNone;
    std::vector<ControllerColliderHit> hits;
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
        // Stops one skin width before the surface, so the next sweep does not start in contact. A
        // hit halfway along 1 unit with a skin of 0.02 moves 0.48. If the hit is nearer than the
        // skin, the capsule stays put instead of stepping back.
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
            // The size check avoids normalizing a vector of almost no length when the normal has
            // hardly any sideways part.
            if (math::SqrMagnitude(flat) > 1e-8f) n = math::Normalized(flat);
        }
        // Removes the part of the motion that goes into the surface. With n = (-1, 0, 0), a rest
        // of (2, 0, 1) has the dot product -2 and becomes (0, 0, 1). Motion away from the surface
        // has a positive dot product and stays as it is.
        remaining = rest - n * std::min(0.0f, math::Dot(rest, n));
    }

    // Push out of anything that moved into the capsule (or that it started in).
    for (int iter = 0; iter < 3; ++iter) {
        p->object->setWorldTransform(btTransform(rot, ToBt(centre)));
        OverlapCollector cb(p->object.get(), Layers::Everything, QueryTriggerInteraction::Ignore);
        impl_->world.contactTest(p->object.get(), cb);
        Vector3 push{0};
        bool any = false;
        for (size_t i = 0; i < cb.normals.size(); ++i) {
            ColliderProxy* other = cb.pointOwners[i];
            if (other == p || !Layers::Collides(layer, other->collider->gameObject().layer())) continue;
            float depth = -cb.depths[i];
            // Tiny overlaps are ignored, so the passes can end early instead of chasing rounding
            // errors.
            if (depth <= 1e-4f) continue;
            Vector3 n = cb.normals[i];
            if (n.y >= groundCos) flags |= CollisionBelow;
            // Pushes of (0, 0.1, 0) and (0, 0.08, 0.05) combine to (0, 0.1, 0.05), not to a height
            // of 0.18.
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
    // The object and its bounds are moved along at once, so a query or another controller's move
    // right after finds the capsule here.
    p->object->setWorldTransform(btTransform(rot, ToBt(centre)));
    impl_->world.updateSingleAabb(p->object.get());
    // Stops the next sync from handling this move a second time.
    p->version = t.version();

    float dt = impl_->engine ? impl_->engine->time().deltaTime() : 0.0f;
    // Uses the distance really covered, push-out included: 0.1 units in 0.02 seconds give 5. A
    // frame time of 0 gives zero velocity instead of a division by zero.
    cc.velocity_ = dt > 0 ? (t.position() - startPos) / dt : Vector3(0);
    cc.flags_ = flags;
    cc.isGrounded_ = (flags & CollisionBelow) != 0;

    // A callback may destroy the controller itself. The Ref then tests false and the remaining
    // hits are dropped.
    Ref<CharacterController> self(&cc);
    for (auto& h : hits) {
        if (!self) break;
        Ref<Collider> other(h.collider);
        if (!other) continue;
        impl_->Deliver(cc, "OnControllerColliderHit", [&](Component& c) { c.OnControllerColliderHit(h); });
    }
    return flags;
}

}  // namespace platform
