#pragma once
#include <filesystem>

#include "platform/storage/Result.h"
#include "session/ReplayFile.h"

namespace platform {
class Preferences;
}

// The player's data a run starts from: set up by the developer start options, taken into
// a recording, and put back into a fresh folder for its replay.
class StartState {
public:
    // Writes the saved level and/or the hero's health (and maximum) into the save record
    // before the run (0 leaves a value as it is); a missing record starts from the default
    // one. The preferences get the markers by which the game trusts a save file as its own.
    static platform::Status ApplyDeveloperStart(const std::filesystem::path& dataDir, platform::Preferences& prefs,
                                                int level, int heroHealth);
    // The save record's text (none without a readable save file) and every preference
    // (none when the store is empty: a first start).
    static void Capture(const std::filesystem::path& dataDir, const platform::Preferences& prefs, ReplayFile& into);
    // Puts a recording's start into `dataDir`, which must hold no player data yet. Call it
    // before the run opens its preferences.
    static platform::Status Restore(const ReplayFile& file, const std::filesystem::path& dataDir);
    // True when `dataDir` holds a save record or preferences.
    static bool HoldsPlayerData(const std::filesystem::path& dataDir);
};
