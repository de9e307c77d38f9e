/*
 * Keeps switched-off copies of each prefab in a list keyed by the prefab's id, so a spawn takes
 * one from there before it builds another. Preload fills the list, Spawn empties it from the back
 * and Despawn returns objects to it. The PoolMember put on each copy carries the prefab id that
 * leads it back and the inPool flag that stops a double return. The pools live in one engine
 * system, added on first use.
 */
#include "platform/core/SimplePool.h"

#include "platform/core/Log.h"

namespace platform {

SimplePool& SimplePool::Get() {
    Engine& e = Engine::Get();
    if (auto* p = e.GetSystem<SimplePool>()) return *p;
    return e.AddSystem<SimplePool>();
}

void SimplePool::Preload(const Prefab& prefab, int count, Transform* parent) {
    if (!prefab.valid()) return;
    auto& pool = Get().pools_[prefab.id()];
    pool.prefab = prefab;
    if (count > 0) pool.inactive.reserve(pool.made + static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        GameObject* g = Instantiate(prefab, parent);
        if (!g) return;
        ++pool.made;
        auto* m = g->AddComponent<PoolMember>();
        m->prefabId = prefab.id();
        m->inPool = true;
        g->SetActive(false);
        pool.inactive.push_back(g);
    }
}

GameObject* SimplePool::Spawn(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                              Transform* parent) {
    if (!prefab.valid()) return nullptr;
    auto& pool = Get().pools_[prefab.id()];
    pool.prefab = prefab;
    while (!pool.inactive.empty()) {
        Ref<GameObject> r = pool.inactive.back();
        pool.inactive.pop_back();
        GameObject* g = r.get();
        if (!g || g->IsDestroyRequested()) {  // went with its scene
            if (pool.made > 0) --pool.made;
            continue;
        }
        // The parent goes first because the world pose set next is converted to local values
        // through it. Both come before SetActive, so the object wakes in its final place.
        if (parent && g->transform().parent() != parent) g->transform().SetParent(parent, false);
        g->transform().SetPositionAndRotation(position, rotation);
        if (auto* m = g->GetComponent<PoolMember>()) m->inPool = false;
        g->SetActive(true);
        return g;
    }
    GameObject* g = Instantiate(prefab, position, rotation, parent);
    if (!g) return nullptr;
    // Made while the pool was empty: room for it on the way back, so a despawn grows nothing.
    pool.inactive.reserve(++pool.made);
    auto* m = g->AddComponent<PoolMember>();
    m->prefabId = prefab.id();
    return g;
}

void SimplePool::Despawn(GameObject* object) {
    if (!object) return;
    auto* m = object->GetComponent<PoolMember>();
    if (!m) {
        Engine::Get().Destroy(object);
        return;
    }
    if (m->inPool) return;  // twice in a row is harmless
    auto& self = Get();
    auto it = self.pools_.find(m->prefabId);
    if (it == self.pools_.end()) {
        Engine::Get().Destroy(object);
        return;
    }
    // Set before the deactivation, so a Despawn of the same object made during it stops at the
    // check above.
    m->inPool = true;
    object->SetActive(false);
    it->second.inactive.push_back(object);
}

int SimplePool::InactiveCount(const Prefab& prefab) {
    auto& self = Get();
    auto it = self.pools_.find(prefab.id());
    if (it == self.pools_.end()) return 0;
    int n = 0;
    // Copies destroyed while pooled stay listed until Spawn pops them, so only live references
    // count.
    for (auto& r : it->second.inactive)
        if (r) ++n;
    return n;
}

}  // namespace platform
