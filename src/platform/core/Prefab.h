#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/Math.h"

namespace platform {

class GameObject;
class Transform;

// A named recipe for an object tree. The factory fills in a fresh root; Awake and
// OnEnable run only once the whole tree is built and placed, as with a loaded prefab.
class Prefab {
public:
    using Factory = std::function<void(GameObject& root)>;

    Prefab() = default;
    Prefab(std::string name, Factory factory);

    const std::string& name() const;
    bool valid() const { return static_cast<bool>(data_); }
    const void* id() const { return data_.get(); }
    bool operator==(const Prefab& o) const { return data_ == o.data_; }

    // The registry of prefabs by address, for resources and the asset service.
    static Prefab Register(std::string name, Factory factory);
    static Prefab Find(std::string_view name);  // invalid when unknown
    static void Unregister(std::string_view name);

private:
    friend GameObject* Instantiate(const Prefab&, const Vector3*, const Quaternion*, Transform*, bool);
    struct Data {
        std::string name;
        Factory factory;
    };
    std::shared_ptr<const Data> data_;
};

GameObject* Instantiate(const Prefab& prefab, const Vector3* position, const Quaternion* rotation,
                        Transform* parent, bool worldPositionStays);
// Keeps the prefab's local pose below `parent`.
inline GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr) {
    return Instantiate(prefab, nullptr, nullptr, parent, false);
}
// Placed at a world position and rotation.
inline GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                               Transform* parent = nullptr) {
    return Instantiate(prefab, &position, &rotation, parent, true);
}

}  // namespace platform
