/*
 * Stores named object recipes in a mutex-guarded map and builds object trees from them. A Prefab
 * is a handle to shared immutable data, so copies are cheap and remain usable after the name is
 * unregistered or replaced. Instantiate creates a dormant root, lets the factory fill it, places
 * it, and only then releases it.
 */
#include "platform/core/Prefab.h"

#include <map>
#include <mutex>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

namespace {
struct Registry {
    std::mutex mutex;
    // std::less<> lets find take a string_view without building a std::string.
    std::map<std::string, Prefab, std::less<>> byName;
};
Registry& R() {
    static Registry r;
    return r;
}
}  // namespace

Prefab::Prefab(std::string name, Factory factory)
    : data_(std::make_shared<const Data>(Data{std::move(name), std::move(factory)})) {}

const std::string& Prefab::name() const {
    static const std::string empty;
    return data_ ? data_->name : empty;
}

Prefab Prefab::Register(std::string name, Factory factory) {
    // The name is copied here because it is still needed as the map key below.
    Prefab p(name, std::move(factory));
    std::lock_guard lock(R().mutex);
    // Registering a name again replaces the entry; handles already given out keep the old recipe.
    R().byName[std::move(name)] = p;
    return p;
}

Prefab Prefab::Find(std::string_view name) {
    std::lock_guard lock(R().mutex);
    auto it = R().byName.find(name);
    return it == R().byName.end() ? Prefab() : it->second;
}

void Prefab::Unregister(std::string_view name) {
    std::lock_guard lock(R().mutex);
    auto it = R().byName.find(name);
    if (it != R().byName.end()) R().byName.erase(it);
}

GameObject* Instantiate(const Prefab& prefab, const Vector3* position, const Quaternion* rotation,
                        Transform* parent, bool worldPositionStays) {
    if (!prefab.valid()) {
        log::Error("Instantiate: the prefab is empty");
        return nullptr;
    }
    Engine& e = Engine::Get();
    GameObject* root = e.CreateObject(prefab.data_->name, nullptr, true);
    try {
        if (prefab.data_->factory) prefab.data_->factory(*root);
    } catch (const std::exception& ex) {
        log::Error(Str("Instantiate '", prefab.name(), "' failed: ", ex.what()));
        // The half-built tree is removed while still dormant, so it never reaches ReleaseDormant.
        e.DestroyObjectNow(*root);
        return nullptr;
    }
    // Parented before placing, so that a world position or rotation is applied with the parent
    // already in effect. A null position or rotation keeps what the factory set.
    if (parent) root->transform().SetParent(parent, false);
    if (position) {
        if (worldPositionStays)
            root->transform().SetPosition(*position);
        else
            root->transform().SetLocalPosition(*position);
    }
    if (rotation) {
        if (worldPositionStays)
            root->transform().SetRotation(*rotation);
        else
            root->transform().SetLocalRotation(*rotation);
    }
    // Must come last, so Awake and OnEnable see the finished tree in its final place.
    e.ReleaseDormant(*root);
    return root;
}

}  // namespace platform
