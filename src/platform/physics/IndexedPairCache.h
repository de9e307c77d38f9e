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
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    // How many pairs `proxy` has (for tests).
    int PairCountOf(btBroadphaseProxy* proxy) const;

private:
    using Partners = std::vector<btBroadphaseProxy*>;
    void Link(btBroadphaseProxy* a, btBroadphaseProxy* b);
    void Unlink(btBroadphaseProxy* a, btBroadphaseProxy* b);
    void Drop(btBroadphaseProxy* proxy);
    // Indices in the pair array of the pairs of `proxy`, ascending.
    void IndicesOf(btBroadphaseProxy* proxy, std::vector<int>& out);

    // Map nodes come from a pool: objects entering and leaving the world every frame
    // (bricks picked up, zones switched) reuse freed nodes instead of the heap.
    std::pmr::unsynchronized_pool_resource nodes_;
    std::pmr::unordered_map<btBroadphaseProxy*, Partners> partners_{&nodes_};
    std::vector<Partners> spare_;  // emptied lists, kept for their capacity
    std::vector<int> indices_;
};

}  // namespace platform::detail
