#pragma once
#include <filesystem>
#include <iosfwd>

namespace platform {
class Preferences;
}

namespace app {

// The player-data tools of the binary. Each returns the exit code.
int DumpSave(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err);
int DumpPrefs(const platform::Preferences& prefs, std::ostream& out);
// Deletes the save file (and copies kept aside), the preferences and the analytics
// journal after a "y" on `in`, or at once when `yes`.
int ResetPlayerData(const std::filesystem::path& dataDir, platform::Preferences& prefs, bool yes,
                    std::istream& in, std::ostream& out);

}  // namespace app
