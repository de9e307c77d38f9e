#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/DiContainer.h"
#include "platform/core/Engine.h"

// A scene singleton: the registered instance, else the first T in the scene.
template <class T>
class SingletonMono : public platform::Component {
public:
    static T* Singleton() {
        if (!instance_) instance_ = platform::FindObjectOfType<T>(true);
        return instance_;
    }

protected:
    void Awake() override {
        if (!instance_) instance_ = static_cast<T*>(this);
    }
    void OnDestroy() override {
        if (instance_ == this) instance_ = nullptr;
    }

private:
    static inline T* instance_ = nullptr;
};
