/*
 * Singleton returns the cached T, or else finds or creates one; T must derive from
 * SingleInstance<T> for the cast in Awake.
 */
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/DiContainer.h"
#include "platform/core/Engine.h"

// Like SingletonMono, and creates "<Type>_Singleton" with a new T when none exists.
template <class T>
class SingleInstance : public platform::Component {
public:
    static T* Singleton() {
        if (!instance_) instance_ = platform::FindObjectOfType<T>(true);
        if (!instance_) {
            auto* go =
                platform::GameObject::Create(platform::detail::Demangle(typeid(T).name()) + "_Singleton");
            instance_ = go->AddComponent<T>();
        }
        return instance_;
    }

protected:
    // The first instance to register stays; a later duplicate lives on without replacing it, and
    // its OnDestroy leaves the cache alone.
    void Awake() override {
        if (!instance_) instance_ = static_cast<T*>(this);
    }
    void OnDestroy() override {
        if (instance_ == this) instance_ = nullptr;
    }

private:
    static inline T* instance_ = nullptr;
};
