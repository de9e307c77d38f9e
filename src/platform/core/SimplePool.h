#pragma once
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Prefab.h"

namespace platform {

// Inactive copies kept per prefab, so objects made often are reused, not rebuilt.
class SimplePool final : public EngineSystem {
public:
    // Makes `count` inactive copies ahead of time.
    static void Preload(const Prefab& prefab, int count, Transform* parent = nullptr);
    // A pooled copy (or a new one), activated at the given pose.
    static GameObject* Spawn(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                             Transform* parent = nullptr);
    // Back to its pool (deactivated); objects that did not come from a pool are destroyed.
    static void Despawn(GameObject* object);
    static int InactiveCount(const Prefab& prefab);

    // No frame work of its own.
    SystemPhase phase() const override { return SystemPhase::Update; }

private:
    static SimplePool& Get();
    struct Pool {
        Prefab prefab;
        std::vector<Ref<GameObject>> inactive;
        size_t made = 0;  // copies made so far: `inactive` has room for all of them
    };
    std::unordered_map<const void*, Pool> pools_;
};

// Marks an object as a pooled copy of a prefab.
class PoolMember final : public Component {
public:
    const void* prefabId = nullptr;
    bool inPool = false;
};

}  // namespace platform
