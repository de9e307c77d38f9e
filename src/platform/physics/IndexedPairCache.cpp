#include "platform/physics/IndexedPairCache.h"

#include <algorithm>

namespace platform::detail {

btBroadphasePair* IndexedPairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
    // The broadphase reports every overlap of a moving object at every step: a pair it
    // already has is found without asking the filter again (the filter only decides
    // whether a pair is made, so the result is the same).
    if (btBroadphasePair* known = findPair(proxy0, proxy1)) return known;
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    if (getNumOverlappingPairs() > before) Link(proxy0, proxy1);
    return pair;
}

void* IndexedPairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                              btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    if (getNumOverlappingPairs() < before) Unlink(proxy0, proxy1);
    return info;
}

void IndexedPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // Bullet walks the array upward and cleans each pair of the proxy; so do we.
    IndicesOf(proxy, indices_);
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    for (int i : indices_) cleanOverlappingPair(pairs[i], dispatcher);
}

void IndexedPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                             btDispatcher* dispatcher) {
    // Bullet walks the array upward, removing each pair of the proxy: the last pair moves
    // into the freed slot and that slot is looked at again. The smallest index left is
    // therefore always the next one removed.
    IndicesOf(proxy, indices_);
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    while (!indices_.empty()) {
        const int slot = indices_.front();
        const int last = pairs.size() - 1;
        const bool lastIsOurs = indices_.back() == last;
        btBroadphasePair& pair = pairs[slot];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        indices_.erase(indices_.begin());
        if (slot != last && lastIsOurs) {
            indices_.pop_back();
            indices_.insert(indices_.begin(), slot);  // the moved pair is ours too
        }
    }
    Drop(proxy);
}

void IndexedPairCache::Prepare(int pairs) {
    auto run = [&](int proxies, int partnersEach) {
        std::vector<btBroadphaseProxy> standIns(static_cast<size_t>(proxies));
        for (int i = 0; i < proxies; ++i) {
            btBroadphaseProxy& p = standIns[static_cast<size_t>(i)];
            p.m_clientObject = nullptr;
            p.m_collisionFilterGroup = p.m_collisionFilterMask = -1;
            p.m_uniqueId = i + 1;
        }
        for (int i = 0; i < proxies; ++i)
            for (int j = i + 1; j < proxies && j <= i + partnersEach; ++j)
                addOverlappingPair(&standIns[static_cast<size_t>(i)], &standIns[static_cast<size_t>(j)]);
        while (getNumOverlappingPairs() > 0) {
            btBroadphasePair& last = getOverlappingPairArray()[getNumOverlappingPairs() - 1];
            removeOverlappingPair(last.m_pProxy0, last.m_pProxy1, nullptr);
        }
    };
    // A few objects touching many (long partner lists, the whole table at once) ...
    int clique = 2;
    while (clique * (clique - 1) / 2 < pairs) ++clique;
    run(clique, clique);
    // ... and many objects touching a few (many short lists and map nodes).
    run(pairs / 4, 4);
}

int IndexedPairCache::PairCountOf(btBroadphaseProxy* proxy) const {
    auto it = partners_.find(proxy);
    return it == partners_.end() ? 0 : static_cast<int>(it->second.size());
}

void IndexedPairCache::Link(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
        partners_.try_emplace(from).first->second.push_back(to);
    }
}

void IndexedPairCache::Unlink(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
        auto it = partners_.find(from);
        if (it == partners_.end()) continue;
        Partners& list = it->second;
        auto at = std::find(list.begin(), list.end(), to);
        if (at != list.end()) {
            *at = list.back();
            list.pop_back();
        }
        if (list.empty()) Drop(from);
    }
}

void IndexedPairCache::Drop(btBroadphaseProxy* proxy) {
    auto it = partners_.find(proxy);
    if (it == partners_.end()) return;
    partners_.erase(it);
}

void IndexedPairCache::IndicesOf(btBroadphaseProxy* proxy, std::vector<int>& out) {
    out.clear();
    auto it = partners_.find(proxy);
    if (it == partners_.end()) return;
    const btBroadphasePair* base = getOverlappingPairArrayPtr();
    for (btBroadphaseProxy* other : it->second)
        if (const btBroadphasePair* pair = findPair(proxy, other))
            out.push_back(static_cast<int>(pair - base));
    std::sort(out.begin(), out.end());
}

}  // namespace platform::detail
