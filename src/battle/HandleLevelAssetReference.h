#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform {
class GameObject;
}

// Brings the level of the battle in through the asynchronous asset service.
class HandleLevelAssetReference : public platform::Component {
public:
    static constexpr const char* AddressPrefix = "LVL";

    HandleLevelAssetReference();

    // Starts with an empty handler so it is never empty.
    platform::Event<platform::GameObject&> onLevelSpawn;

    // LoadLevel with the saved Progress.Level.
    void Initialize();
    platform::Routine LoadLevel(int Level);
};
