#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace platform {

class Scene;
class Engine;

namespace detail {
// One address per component type: the key of GetComponent's lookup cache.
template <class T>
inline constexpr char kComponentKey = 0;
}  // namespace detail

// A named object in a scene: one transform, any number of components.
class GameObject final : public Object {
public:
    // A new object in the active scene (or the scene being loaded), below `parent` if given.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& tag() const { return tag_; }
    // Unknown tags are refused with a log line (tags are a named table).
    void SetTag(std::string_view tag);
    // A plain string comparison: an undefined tag gives false and logs nothing, unlike SetTag.
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);
    void SetLayerRecursively(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Scene* scene() const { return scene_; }

    // The object keeps ownership and the returned pointer is only borrowed. On an active object
    // the component is activated before this returns, so set anything its activation needs through
    // the constructor arguments.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }

    // A component made ahead (at load) and attached only now, so that attaching it in play
    // takes no block; with ReserveComponents for the room in the list.
    template <class T>
    T* AdoptComponent(std::unique_ptr<T> made) {
        T* raw = made.get();
        Attach(std::move(made));
        return raw;
    }
    void ReserveComponents(size_t count) { components_.reserve(count); }

    // Hot loops ask the same object for the same few types every frame; the answers (misses
    // included) are remembered until a component is added or destroyed.
    template <class T>
    T* GetComponent() const {
        const void* key = &detail::kComponentKey<T>;
        for (const auto& e : lookups_)
            if (e.key == key) return static_cast<T*>(e.hit);
        T* found = nullptr;
        for (auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get()); t && !c->destroyed_) {
                found = t;
                break;
            }
        lookups_[lookupNext_] = {key, found};
        lookupNext_ = static_cast<unsigned char>((lookupNext_ + 1) % kLookups);
        return found;
    }
    template <class T>
    bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    // Depth first, this object included.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* c : transform_.children())
            if (auto* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // Into a list the caller keeps (cleared first), so a search repeated in play allocates nothing.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        CollectInChildren<T>(out, includeInactive);
    }
    // This object, then its parents.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            const GameObject& g = t->gameObject();
            if (!includeInactive && !g.activeInHierarchy_) continue;
            if (auto* c = g.GetComponent<T>()) return c;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The first active object with this name in any loaded scene.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Engine;
    friend class Transform;
    friend class Scene;
    friend class SceneManager;
    // Private, so that objects are made through Create and the engine, which holds them in its
    // object list.
    GameObject(std::string name, Scene* scene);

    void Attach(std::unique_ptr<Component> c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get()); t && !c->destroyed_) out.push_back(t);
        for (auto* ch : transform_.children()) ch->gameObject().CollectInChildren<T>(out, includeInactive);
    }
    bool ComputeActiveInHierarchy() const;
    // Brings activeInHierarchy up to date in this subtree, calling OnEnable / OnDisable.
    void RefreshActivation();
    void OnBecameChild();
    void OnBecameRoot();
    void OnParentChanged(bool wasActive);
    int RootSiblingIndex() const;
    void SetRootSiblingIndex(int index);

    // Called whenever the component list or a component's destroyed flag changes.
    void ForgetLookups() const {
        lookups_ = {};
        lookupNext_ = 0;
    }

    // `hit` points at a component this object owns; every add and every destroyed flag
    // forgets the lookups first, so a remembered answer never outlives its component.
    struct Lookup {
        const void* key = nullptr;
        void* hit = nullptr;
    };
    static constexpr int kLookups = 4;
    mutable std::array<Lookup, kLookups> lookups_{};
    mutable unsigned char lookupNext_ = 0;

    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool dormant_ = false;  // built but not yet released by Instantiate
    bool doomed_ = false;   // torn down by the engine, freed at the end of its destroy batch
    int engineIndex_ = -1;
};

// Defined below the class because these bodies need the complete GameObject. They forward to the
// owner, so gameObject_ must already be set by Attach.
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}

}  // namespace platform
