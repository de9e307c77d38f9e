/*
 * Stores one binding per type key and hands out its single instance, searching this container and
 * then its parents. Add records a binding, ResolveRaw finds or builds the instance and notes the
 * key in created_, and the destructor walks that list backwards. Binding a type twice, or failing
 * to resolve a required one, throws a DiError.
 */
#include "platform/core/DiContainer.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace detail {
std::string Demangle(const char* name) {
    int status = 0;
    char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : name;
    std::free(d);
    return out;
}
}  // namespace detail

DiContainer::~DiContainer() {
    // Later objects may depend on earlier ones: release in reverse order.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
        // Unbind may have removed the key since the instance was made.
        auto b = bindings_.find(*it);
        if (b != bindings_.end()) b->second.instance.reset();
    }
}

void DiContainer::Add(KeyT key, std::string typeName, std::shared_ptr<void> instance,
                      std::function<std::shared_ptr<void>(DiContainer&)> factory, bool eager) {
    if (bindings_.count(key))
        throw DiError("Type " + typeName + " is bound twice in container '" + name_ + "'");
    Binding b;
    b.typeName = std::move(typeName);
    b.instance = std::move(instance);
    b.factory = std::move(factory);
    b.eager = eager;
    b.order = nextOrder_++;
    bindings_.emplace(key, std::move(b));
}

void* DiContainer::ResolveRaw(KeyT key, const char* mangled, bool required) {
    for (DiContainer* c = this; c; c = c->parent_) {
        auto it = c->bindings_.find(key);
        if (it == c->bindings_.end()) continue;
        Binding& b = it->second;
        // A destroyed scene object ends the search here: the parents are not asked for a
        // substitute.
        if (b.watched && !*b.watched) {
            if (!required) return nullptr;
            throw DiError("The " + b.typeName + " bound in container '" + c->name_ + "' has been destroyed");
        }
        if (!b.instance && b.factory) {
            // Still set from an outer call, so the factory has come back to its own type: A needs
            // B, and B needs A.
            if (b.resolving)
                throw DiError("Circular dependency while resolving " + b.typeName + " in container '" +
                              c->name_ + "'");
            b.resolving = true;
            try {
                // The factory gets the container that holds the binding, so its dependencies are
                // looked up from there and not from the child that asked.
                auto made = b.factory(*c);
                b.resolving = false;
                if (!made) throw DiError("The factory for " + b.typeName + " returned nothing");
                b.instance = std::move(made);
                // Noted after the factory returns, so whatever it resolved on the way is already
                // listed and gets released later than this instance.
                c->created_.push_back(key);
            } catch (...) {
                b.resolving = false;
                throw;
            }
        }
        if (b.instance) return b.instance.get();
    }
    if (required) {
        std::string chain = name_;
        for (DiContainer* c = parent_; c; c = c->parent_) chain += " -> " + c->name_;
        throw DiError("No binding for " + detail::Demangle(mangled) + " in container '" + chain + "'");
    }
    return nullptr;
}

bool DiContainer::Has(KeyT key, bool includeParents) const {
    for (const DiContainer* c = this; c; c = includeParents ? c->parent_ : nullptr)
        if (c->bindings_.count(key)) return true;
    return false;
}

void DiContainer::ResolveEager() {
    // Keys are gathered first because a factory may add bindings, which could upset a walk over
    // the map.
    std::vector<std::pair<int, KeyT>> eager;
    for (auto& [k, b] : bindings_)
        if (b.eager && !b.instance) eager.push_back({b.order, k});
    std::sort(eager.begin(), eager.end());
    // Every key here is bound in this container, so no name is ever needed.
    for (auto& [order, k] : eager) ResolveRaw(k, "", true);
}

}  // namespace platform
