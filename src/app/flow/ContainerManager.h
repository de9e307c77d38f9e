#pragma once
#include <memory>

namespace platform {
class DiContainer;
}

// The application-wide container, set once by the start-up installer.
class ContainerManager {
public:
    static inline platform::DiContainer* MainContainer = nullptr;

    // The application-wide container, made on first use; it lives until Reset.
    static platform::DiContainer& Application();
    // Destroys it (with the player record's owner) and clears MainContainer.
    static void Reset();
};
