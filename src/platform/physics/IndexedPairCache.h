#pragma once
// Internal to the physics module.
#include <btBulletCollisionCommon.h>

#include <memory_resource>
#include <unordered_map>
#include <vector>

namespace platform::detail {

// Bullet's hashed pair cache, with the pairs of each broadphase proxy listed, so that
// taking one object out of the world looks at its own pairs instead of walking every
// pair of the world (which made removing many objects cost their number squared).
// The pairs are visited in the order Bullet's own walk would meet them, so the array
// of pairs, and with it the simulation, ends up exactly as with the plain cache.
class IndexedPairCache final : public btHashedOverlappingPairCache {
public:
    // Buckets for the objects of a busy level up front: a rehash mid-battle takes a block.
    IndexedPairCache() {
        partners_.reserve(1024);
        indices_.reserve(512);
    }

    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    // Grows Bullet's pair table and the partner lists' pool to what a busy battle needs, by
    // making and removing pairs of stand-in proxies, so that a battle's busiest moment later
    // takes no block. Call it before any real proxy has a pair and before a filter is set.
    // The array of pairs keeps its order of insertion, so nothing in a simulation changes.
    void Prepare(int pairs);

    // How many pairs `proxy` has (for tests).
    int PairCountOf(btBroadphaseProxy* proxy) const;
    // Calls `f` with each proxy `proxy` has a pair with.
    template <class F>
    void ForEachPartner(btBroadphaseProxy* proxy, F&& f) const {
        auto it = partners_.find(proxy);
        if (it == partners_.end()) return;
        for (btBroadphaseProxy* other : it->second) f(other);
    }

private:
    // The lists' blocks come from the same pool as the map's nodes (the map hands its
    // resource to each list it makes), so a list that grows or is dropped reuses blocks.
    using Partners = std::pmr::vector<btBroadphaseProxy*>;
    void Link(btBroadphaseProxy* a, btBroadphaseProxy* b);
    void Unlink(btBroadphaseProxy* a, btBroadphaseProxy* b);
    void Drop(btBroadphaseProxy* proxy);
    // Indices in the pair array of the pairs of `proxy`, ascending.
    void IndicesOf(btBroadphaseProxy* proxy, std::vector<int>& out);

    // Map nodes and partner lists come from a pool: objects entering and leaving the world
    // every frame (bricks picked up, zones switched) reuse freed blocks instead of the heap.
    std::pmr::unsynchronized_pool_resource nodes_;
    std::pmr::unordered_map<btBroadphaseProxy*, Partners> partners_{&nodes_};
    std::vector<int> indices_;
};

}  // namespace platform::detail
