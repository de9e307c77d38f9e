#pragma once
#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <typeinfo>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct ControllerColliderHit;

// Behaviour attached to a game object. The engine calls, in this order:
// Awake (when the object first becomes active), OnEnable, Start (before the first
// Update), then Update / LateUpdate / FixedUpdate each frame while active and
// enabled; OnDisable and OnDestroy on the way out.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Routines stop when this component is destroyed or its object is deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Contact callbacks, delivered by the physics module.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnControllerColliderHit(const ControllerColliderHit&) {}

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions only tell the engine that the type does not use them
    // (it then stops calling); overrides must not call them.
    virtual void Update() { hasUpdate_ = false; }
    virtual void LateUpdate() { hasLateUpdate_ = false; }
    virtual void FixedUpdate() { hasFixedUpdate_ = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Engine;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool onEnableCalled_ = false;  // OnDisable owed
    bool destroyed_ = false;       // OnDestroy has run
    // Cleared by the base callbacks, so types without them cost nothing per frame.
    bool hasUpdate_ = true, hasLateUpdate_ = true, hasFixedUpdate_ = true;
    int updateIndex_ = -1, lateIndex_ = -1, fixedIndex_ = -1;
    int startIndex_ = -1;  // in the engine's start queue while startQueued_
    int routineCount_ = 0;
    RoutineTask* routines_ = nullptr;  // the ones it owns, so stopping them looks at no others
};

namespace detail {
// dynamic_cast of a component, remembered per concrete type: a base's place inside a concrete
// type never changes, and libstdc++'s cast compares type names with strcmp at every step, which
// walks over many components a frame (interface trees, layout) made costly.
template <class T>
T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    struct Entry {
        const std::type_info* type;
        std::ptrdiff_t offset;  // kNone: not a T
    };
    static constexpr std::ptrdiff_t kNone = std::numeric_limits<std::ptrdiff_t>::min();
    static thread_local std::array<Entry, 64> memo;
    static thread_local int count = 0;
    const std::type_info* type = &typeid(*c);
    for (int i = 0; i < count; ++i)
        if (memo[i].type == type)
            return memo[i].offset == kNone
                       ? nullptr
                       : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + memo[i].offset);
    T* t = dynamic_cast<T*>(c);
    if (count < static_cast<int>(memo.size()))
        memo[count++] = {type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNone};
    return t;
}
}  // namespace detail

}  // namespace platform
