#pragma once
#include "platform/core/Engine.h"

// Keeps its object across scene loads.
class DontDestroy : public platform::Component {
protected:
    void Start() override {
        if (!gameObject().transform().parent())
            platform::Engine::Get().scenes().DontDestroyOnLoad(gameObject());
    }
};
