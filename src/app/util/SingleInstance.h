#pragma once
#include <string>

#include "app/util/SingletonMono.h"
#include "platform/core/DiContainer.h"

// Like SingletonMono, and creates "<Type>_Singleton" with a new T when none exists.
template <class T>
class SingleInstance : public SingletonMono<T> {
public:
    static T* Singleton() {
        if (T* found = SingletonMono<T>::Singleton()) return found;
        auto* go = platform::GameObject::Create(platform::detail::Demangle(typeid(T).name()) + "_Singleton");
        // Awake registers the new instance.
        return go->AddComponent<T>();
    }
};
