#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform {
class GameObject;
}

// Brings the level of the battle in through the asynchronous asset service: address
// "LVL" + the level file number, read at high priority while the cover holds. Either
// way the cover lifts when the answer comes: the level arrives (onLevelSpawn) or the
// file could not be used (onLevelFailed, with the level checker's message).
class HandleLevelAssetReference : public platform::Component {
public:
    static constexpr const char* AddressPrefix = "LVL";
    // The short routine after the arrival (it only waits).
    static constexpr float SettleSeconds = 0.6f;

    HandleLevelAssetReference();

    // Starts with an empty handler so it is never empty.
    platform::Event<platform::GameObject&> onLevelSpawn;
    // The level file is missing or bad, or the level could not be built: the message says why.
    platform::Event<const std::string&> onLevelFailed;

    // LoadLevel with the saved Progress.Level.
    void Initialize();
    platform::Routine LoadLevel(int Level);

    // The address of a level number ("LVL4" for level 7).
    static std::string AddressOf(int level);
    // What is wrong with the file of a level file number, as the level checker says it
    // (one line per fault); empty when the file itself reads well.
    static std::string FileFaults(int fileNumber);

private:
    void Arrived(platform::GameObject* level, const std::string& error, int fileNumber);
    platform::Routine Settle();
};
