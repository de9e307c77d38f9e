/*
 * Prints or deletes a player's stored data for the command line. The dumps write JSON to the
 * stream they are given. The reset asks first unless told not to, then removes files from the data
 * folder and finally clears the preferences.
 */
#include "main/PlayerTools.h"

#include <iostream>
#include <string>
#include <system_error>

#include "data/PrefsManager.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Preferences.h"

namespace fs = std::filesystem;

namespace app {

// A missing file and an unreadable one get different messages. Both return 1 and write nothing to
// `out`, so a script reading it gets either JSON or no output.
int DumpSave(const fs::path& dataDir, std::ostream& out, std::ostream& err) {
    PrefsManager prefs(dataDir);
    if (!prefs.CheckUserData()) {
        err << "bricksiege: no save file at " << prefs.UserDataPath() << "\n";
        return 1;
    }
    std::string error;
    auto user = prefs.LoadUserData(&error);
    if (!user) {
        err << "bricksiege: the save file " << prefs.UserDataPath() << " cannot be read: " << error << "\n";
        return 1;
    }
    out << user->ToJson() << "\n";
    return 0;
}

int DumpPrefs(const platform::Preferences& prefs, std::ostream& out) {
    out << prefs.DumpJson(2) << "\n";
    return 0;
}

int ResetPlayerData(const fs::path& dataDir, platform::Preferences& prefs, bool yes, std::istream& in,
                    std::ostream& out) {
    if (!yes) {
        out << "Delete the player's save record, preferences and analytics in " << dataDir.string()
            << "? [y/N] " << std::flush;
        std::string answer;
        std::getline(in, answer);
        // Any other reply keeps the data. That includes an empty line or the end of input, which
        // leaves `answer` empty.
        if (answer != "y" && answer != "Y" && answer != "yes") {
            out << "Nothing deleted.\n";
            return 1;
        }
    }
    std::error_code ec;
    int removed = 0;
    const std::string save = PrefsManager::FileName;
    // A folder that cannot be opened sets `ec` and skips the loop, and the preferences are still
    // cleared below.
    for (auto it = fs::directory_iterator(dataDir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        // `rfind(save, 0) == 0` is a prefix test, so files whose names merely start with the
        // save's name match too.
        if (name.rfind(save, 0) == 0 || name == "analytics.jsonl") {
            std::error_code rm;
            if (fs::remove(it->path(), rm)) ++removed;
        }
    }
    // A crash mid-write leaves temporaries of the atomic write behind; a reset clears them too.
    removed += platform::RemoveStaleAtomicTemps(dataDir);
    prefs.DeleteAll();
    out << "Deleted the player's data (" << removed << " files and every preference).\n";
    return 0;
}

}  // namespace app
