#pragma once
#include "platform/core/Object.h"

// A weak reference to a component seen through one of its interfaces
// (IDamageable, ICollectNotifier). Reads empty once the component is gone, like
// platform::Ref, so registries of interfaces never dangle.
template <class I>
class InterfaceRef {
public:
    InterfaceRef() = default;
    // The object behind `p` is found by a cross cast: every implementer is a Component.
    InterfaceRef(I* p)  // NOLINT
        : object_(p ? dynamic_cast<platform::Object*>(p) : nullptr), iface_(object_ ? p : nullptr) {}

    I* get() const { return object_ ? iface_ : nullptr; }
    I* operator->() const { return get(); }
    I& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const InterfaceRef& o) const { return get() == o.get(); }
    bool operator==(const I* p) const { return get() == p; }
    void Reset() { *this = InterfaceRef(); }

    // The implementing component as T (Actor, Castle, Block, Collectable), or null.
    template <class T>
    T* As() const {
        return dynamic_cast<T*>(get());
    }

private:
    platform::Ref<platform::Object> object_;
    I* iface_ = nullptr;
};
