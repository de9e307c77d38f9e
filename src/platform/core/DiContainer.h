#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"

namespace platform {

class DiContainer;

// A missing or broken binding: a clear start-up error, never a null pointer.
class DiError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fills a container with bindings.
class Installer {
public:
    virtual ~Installer() = default;
    virtual void InstallBindings(DiContainer& container) = 0;
};

namespace detail {
std::string Demangle(const char* name);
template <class T>
struct TypeKey {
    static constexpr char id = 0;
};
}  // namespace detail

// Single-instance bindings with a parent chain: Resolve looks here, then in the parents.
class DiContainer {
public:
    explicit DiContainer(std::string name = "container", DiContainer* parent = nullptr)
        : name_(std::move(name)), parent_(parent) {}
    DiContainer(const DiContainer&) = delete;
    DiContainer& operator=(const DiContainer&) = delete;
    ~DiContainer();

    const std::string& name() const { return name_; }
    DiContainer* parent() const { return parent_; }

    // An existing object, not owned (a component in a scene, a static). A component or
    // game object is watched: once destroyed it no longer resolves (a clear error, never
    // a dangling reference), as when its scene unloads under a longer-lived container.
    template <class T>
    void BindInstance(T& instance) {
        Add(Key<T>(), Name<T>(), std::shared_ptr<void>(&instance, [](void*) {}), nullptr, false);
        if constexpr (std::is_base_of_v<Object, T>) bindings_.at(Key<T>()).watched = Ref<Object>(&instance);
    }
    // An object the container owns.
    template <class T>
    void BindInstance(std::shared_ptr<T> instance) {
        Add(Key<T>(), Name<T>(), std::static_pointer_cast<void>(std::move(instance)), nullptr, false);
    }
    // Made by `factory` on first resolution, or at once when `eager` (NonLazy).
    // Any callable taking the container: a plain lambda must not fall to the bool overload.
    template <class T, class F>
    requires std::is_invocable_r_v<std::shared_ptr<T>, F&, DiContainer&> void BindSingle(F factory,
                                                                                         bool eager = false) {
        auto f = [factory = std::move(factory)](DiContainer& c) mutable -> std::shared_ptr<void> {
            return std::static_pointer_cast<void>(factory(c));
        };
        Add(Key<T>(), Name<T>(), nullptr, std::move(f), eager);
    }
    // Default-constructed single instance.
    template <class T>
    void BindSingle(bool eager = false) {
        BindSingle<T>([](DiContainer&) { return std::make_shared<T>(); }, eager);
    }
    // Also resolvable as an interface or base `I` (same instance).
    template <class I, class T>
    void BindAs() {
        Add(
            Key<I>(), Name<I>(), nullptr,
            [](DiContainer& c) -> std::shared_ptr<void> {
                T& t = c.Resolve<T>();
                return std::shared_ptr<void>(static_cast<I*>(&t), [](void*) {});
            },
            false);
    }

    template <class T>
    T& Resolve() {
        void* p = ResolveRaw(Key<T>(), typeid(T).name(), true);
        return *static_cast<T*>(p);
    }
    template <class T>
    T* TryResolve() {
        return static_cast<T*>(ResolveRaw(Key<T>(), typeid(T).name(), false));
    }
    template <class T>
    bool HasBinding(bool includeParents = true) const {
        return Has(Key<T>(), includeParents);
    }
    template <class T>
    bool Unbind() {
        return bindings_.erase(Key<T>()) > 0;
    }

    void Install(Installer& installer) { installer.InstallBindings(*this); }
    // Creates every eager binding not yet made (in binding order).
    void ResolveEager();

private:
    using KeyT = const void*;
    template <class T>
    static KeyT Key() {
        return &detail::TypeKey<std::remove_cv_t<T>>::id;
    }
    template <class T>
    static std::string Name() {
        return detail::Demangle(typeid(T).name());
    }
    struct Binding {
        std::string typeName;
        std::shared_ptr<void> instance;
        std::function<std::shared_ptr<void>(DiContainer&)> factory;
        bool eager = false;
        bool resolving = false;
        int order = 0;
        std::optional<Ref<Object>> watched;  // set for scene objects bound by reference
    };
    void Add(KeyT key, std::string typeName, std::shared_ptr<void> instance,
             std::function<std::shared_ptr<void>(DiContainer&)> factory, bool eager);
    // `mangled` names the type only in the error when nothing is bound: a lookup in play
    // builds no name.
    void* ResolveRaw(KeyT key, const char* mangled, bool required);
    bool Has(KeyT key, bool includeParents) const;

    std::string name_;
    DiContainer* parent_;
    std::unordered_map<KeyT, Binding> bindings_;
    std::vector<KeyT> created_;  // destroyed in reverse order of creation
    int nextOrder_ = 0;
};

}  // namespace platform
