#pragma once
// Internal to the physics module: the state behind PhysicsWorld, shared by its parts.
//   PhysicsWorld.cpp            Bullet's objects kept in step with the components
//   PhysicsWorldContacts.cpp    contact pairs, trigger and collision events
//   PhysicsWorldQueries.cpp     ray casts, overlaps, sphere casts
//   PhysicsWorldController.cpp  the character controller's moves
#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/IndexedPairCache.h"
#include "platform/physics/PhysicsProxies.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform::detail {

// Bullet's allocations from our free lists (BulletBlocks.cpp); once per process.
void InstallBulletBlocks();

inline bool IsController(const Collider* c) {
    return dynamic_cast<const CharacterController*>(c) != nullptr;
}

// The collider a point of a manifold or query touches: the leaf shape of a compound
// carries its proxy as user pointer.
ColliderProxy* Leaf(const btCollisionObject* o, int childIndex);

// Decides once per broadphase pair whether the narrow phase should look at it.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Whether a query reports this collider.
bool Accept(const ColliderProxy* p, uint32_t mask, QueryTriggerInteraction triggers);

// Whether any collider an object holds passes `keep`. Queries ask it before the narrow
// phase: an object whose every collider the query would throw away is not worth its
// contact points (a capsule deep in a trigger sphere costs Bullet a full EPA run).
template <class Keep>
bool AnyLeaf(const btCollisionObject* o, Keep&& keep) {
    if (o->getUserIndex() == TagCollider) {
        auto* p = static_cast<const ColliderProxy*>(o->getUserPointer());
        return p && p->collider && keep(*p);
    }
    if (o->getUserIndex() != TagBody) return false;
    for (const ColliderProxy* p : static_cast<const BodyProxy*>(o->getUserPointer())->children)
        if (p && p->collider && keep(*p)) return true;
    return false;
}

// Points where a shape overlaps the world, in lists the world keeps between calls.
struct OverlapLists {
    std::vector<ColliderProxy*> found;  // once each
    std::vector<Vector3> normals;       // pushing the query shape out, per point
    std::vector<float> depths;
    std::vector<ColliderProxy*> pointOwners;
    void Clear() {
        found.clear();
        normals.clear();
        depths.clear();
        pointOwners.clear();
    }
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    uint32_t mask;
    QueryTriggerInteraction triggers;
    OverlapLists& out;
    OverlapCollector(const btCollisionObject* s, uint32_t m, QueryTriggerInteraction t, OverlapLists& o)
        : self(s), mask(m), triggers(t), out(o) {
        out.Clear();
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ContactResultCallback::needsCollision(proxy)) return false;
        return AnyLeaf(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                       [this](const ColliderProxy& p) { return Accept(&p, mask, triggers); });
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override;
};

}  // namespace platform::detail

namespace platform {

struct PhysicsWorld::Impl {
    using ColliderProxy = detail::ColliderProxy;
    using BodyProxy = detail::BodyProxy;

    btDefaultCollisionConfiguration config;
    detail::Dispatcher dispatcher{&config};
    // Removing an object costs its own pairs, not the whole world's (see both classes).
    detail::IndexedPairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    detail::Solver solver;
    detail::DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    detail::PairFilter filter;

    // In creation order. A removed one leaves a hole (null) until the list is compacted,
    // so that removing many costs no more than their number.
    std::vector<std::unique_ptr<ColliderProxy>> colliders;
    std::vector<std::unique_ptr<BodyProxy>> bodies;
    size_t colliderHoles = 0, bodyHoles = 0;
    // Proxies of colliders and bodies that left, emptied, for the next ones to enter:
    // bricks and arrows are enabled and disabled all through a battle.
    std::vector<std::unique_ptr<ColliderProxy>> spareColliders;
    std::vector<std::unique_ptr<BodyProxy>> spareBodies;
    std::unique_ptr<ColliderProxy> TakeColliderProxy();
    std::unique_ptr<BodyProxy> TakeBodyProxy();
    void GiveBack(std::unique_ptr<ColliderProxy> p);
    void GiveBack(std::unique_ptr<BodyProxy> b);
    // Scratch lists of AddBody, RemoveBody and FlushPending, kept for their capacity.
    std::vector<Transform*> walk;
    std::vector<ColliderProxy*> detaching;
    std::vector<ColliderProxy*> placing;
    // What the next flush has to place or rebuild (holes where one was removed meanwhile).
    std::vector<ColliderProxy*> toPlace;
    std::vector<BodyProxy*> toRebuild;
    uint64_t nextId = 1;
    uint64_t nextBodySeq = 1;
    uint32_t layersVersion = 0;
    EventHandle layerHandle{};
    Engine* engine = nullptr;

    // --- Bullet's objects (PhysicsWorld.cpp) -------------------------------------

    static btTransform ColliderPose(const Collider& c);
    void RemoveObject(ColliderProxy& p);
    void RemoveObject(BodyProxy& b);
    void AddObject(ColliderProxy& p);
    void RebuildShape(ColliderProxy& p);
    void RebuildBody(BodyProxy& b);
    // A new scale taken in place (boxes, spheres, capsules): no shape is made and the object
    // stays in the broadphase. False when the shape cannot be resized so.
    bool ResizeInPlace(ColliderProxy& p);
    bool ResizeInPlace(BodyProxy& b);
    BodyProxy* FindBody(const Collider& c) const;
    void Detach(ColliderProxy& p);
    // Places a collider: inside its body's compound when solid, standalone otherwise.
    void Place(ColliderProxy& p);
    void FlushPending();
    void RefilterAll();
    // Queue for the next flush (a body association to work out, a shape, a body to rebuild).
    void MarkResolve(ColliderProxy& p);
    void MarkShape(ColliderProxy& p);
    void MarkBody(BodyProxy& b);
    void Unqueue(ColliderProxy& p);
    void Unqueue(BodyProxy& b);
    void CompactLists();
    // Wakes the sleeping bodies near an object about to leave: what lay on it must fall.
    void WakeTouching(btCollisionObject* o);
    // Reads transforms that moved since the last step (kinematic and static objects,
    // and dynamic bodies someone teleported).
    void SyncFromTransforms();
    void WriteBack();
    // Puts to sleep each dynamic body that has been still for a moment on its own.
    void SleepStillBodies(float dt);

    // --- contacts (PhysicsWorldContacts.cpp) -------------------------------------

    using Key = std::pair<uint64_t, uint64_t>;
    struct Pair {
        Ref<Collider> a, b;
        bool trigger = false;
        // Which sides heard the enter: only they hear the exit.
        bool toldA = false, toldB = false;
    };
    // Pairs touching now, kept across steps; a node is taken only when a pair starts,
    // from a pool that gets back the nodes of pairs that ended.
    std::pmr::unsynchronized_pool_resource pairNodes;
    std::pmr::map<Key, Pair> pairs{&pairNodes};
    // The same keys the other way round ({second, first}), so that the pairs of one
    // collider are found without walking them all.
    std::pmr::set<Key> pairsBySecond{&pairNodes};
    void ErasePair(std::pmr::map<Key, Pair>::iterator it);

    enum class Kind { TriggerEnter, TriggerExit, CollisionEnter };
    struct PendingEvent {
        Kind kind;
        Key key;
        Ref<Collider> a, b;
        Collision forA, forB;
        bool toldA = false, toldB = false;  // exits only
    };
    std::vector<PendingEvent> pending;
    std::vector<PendingEvent> delivering;  // taken from pending by Drain
    // Contact lists of delivered collisions, emptied, for the next ones to fill.
    std::vector<std::vector<ContactPoint>> spareContacts;
    std::vector<ContactPoint> TakeContacts(size_t capacity);
    bool dispatching = false;
    bool shuttingDown = false;

    // One manifold point of a step, as Bullet reported it.
    struct ContactRecord {
        Key key;
        uint32_t order;  // in Bullet's order, so sorting keeps each pair's points in sequence
        ColliderProxy *a, *b;
        float distance;
        float appliedImpulse;
        Vector3 normalOnB;  // toward a
        Vector3 pointOnB;
    };
    std::vector<ContactRecord> records;  // this step's, kept for its capacity
    // Points of one pair next to each other in `records`.
    struct ContactRun {
        Key key;
        uint32_t first, count;
    };
    std::vector<ContactRun> runs;  // this step's, kept for its capacity
    std::vector<std::pair<size_t, size_t>> starting;  // runs [first, last) of pairs not touching before

    // Component references of deliveries under way: nested deliveries (a callback that
    // moves a controller) push on top and pop back to where they started.
    std::vector<Ref<Component>> listeners;

    void GatherContacts();
    // A pair seen this step that was not touching before (records [first, last) share its
    // key): it starts if close enough.
    void StartPair(size_t first, size_t last);
    void QueueExit(const Key& key, const Pair& p);
    Pair* Current(const PendingEvent& e);
    bool StillPaired(const PendingEvent& e) const;
    // Delivers queued events in order, and those callbacks queue meanwhile. With
    // `exitsOnly` (a collider left the world outside the contact phase) enters and
    // collisions wait for OnContacts.
    void Drain(bool exitsOnly = false);
    // Ends every overlap of a collider that leaves the world.
    void EndPairsOf(const ColliderProxy& p);

    // The components that hear about a collider's contacts: its object's, and its
    // body's object's when the collider sits on a child.
    template <class F>
    void Deliver(Collider& self, const char* what, F&& call) {
        if (shuttingDown) return;
        GameObject* targets[2] = {&self.gameObject(), nullptr};
        if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != targets[0])
            targets[1] = &rb->gameObject();
        for (GameObject* g : targets) {
            if (!g) continue;
            // References first: a callback may add, remove or destroy components.
            const size_t base = listeners.size();
            for (auto& c : g->components()) listeners.emplace_back(c.get());
            const size_t end = listeners.size();
            for (size_t i = base; i < end; ++i) {
                Component* c = listeners[i].get();
                if (!c || !c->isActiveAndEnabled()) continue;
                engine->Guard(c, what, [&] { call(*c); });
            }
            listeners.erase(listeners.begin() + static_cast<std::ptrdiff_t>(base), listeners.end());
        }
    }

    // --- queries and the controller ----------------------------------------------

    detail::OverlapLists overlap;
    struct Swept {
        ColliderProxy* proxy;
        float fraction;
        Vector3 point, normal;
    };
    std::vector<Swept> swept;
    std::vector<RaycastHit> sweptHits;
    // Hits of controller moves under way, stacked like `listeners`.
    std::vector<ControllerColliderHit> controllerHits;
};

}  // namespace platform
