/*
 * Prepares the player data a run begins with and moves it in and out of a replay file.
 * ApplyDeveloperStart edits the save record in the folder, Capture reads the record and the
 * preferences into a ReplayFile, and Restore writes such a file back into a folder without player
 * data. Restore opens and closes a preferences store of its own, so it has to finish before the
 * run opens one on the same folder.
 */
#include "session/StartState.h"

#include <system_error>

#include "data/PrefKeys.h"
#include "data/PrefsManager.h"
#include "data/User.h"
#include "platform/storage/Preferences.h"

namespace fs = std::filesystem;
using platform::Preferences;
using platform::Status;

namespace {
constexpr const char* kPrefsFile = "prefs.sqlite";

Status SaveNow(const fs::path& dataDir, const User& user) {
    PrefsManager files(dataDir);
    files.SaveUserData(user);
    return files.Flush();
}
}  // namespace

Status StartState::ApplyDeveloperStart(const fs::path& dataDir, Preferences& prefs, int level, int heroHealth) {
    if (level <= 0 && heroHealth <= 0) return Status::Ok();
    PrefsManager files(dataDir);
    std::string error;
    User user;
    // Without its markers the game would take the file for an earlier install's and drop it.
    const bool trusted = prefs.GetInt(PrefKeys::UserContent, 0) == 1 && prefs.GetInt(PrefKeys::NewUI, 0) == 1;
    // An untrusted or missing file leaves `user` at its defaults, and the save below then replaces
    // that file.
    if (files.CheckUserData() && trusted) {
        auto loaded = files.LoadUserData(&error);
        // A damaged record is the game's to keep aside at start; it is not overwritten here.
        if (!loaded) return Status::Fail("the save file " + files.UserDataPath() + " cannot be read: " + error);
        user = *loaded;
    }
    // The two values are applied separately: level 5 with health 0 changes the level and leaves
    // the health as loaded.
    if (level > 0) user.Progress.SetLevel(level);
    if (heroHealth > 0) {
        user.Progress.SetMaxHealth(heroHealth);
        user.Progress.SetCurrnetHealth(heroHealth);
    }
    // The markers are set only once the save has succeeded, so a failed write does not vouch for
    // an old or missing file.
    if (Status s = SaveNow(dataDir, user); !s) return s;
    prefs.SetInt(PrefKeys::UserContent, 1);
    prefs.SetInt(PrefKeys::NewUI, 1);
    return Status::Ok();
}

void StartState::Capture(const fs::path& dataDir, const Preferences& prefs, ReplayFile& into) {
    // Cleared first, so a reused ReplayFile cannot keep an earlier record when this folder's is
    // missing or unreadable.
    into.save.reset();
    PrefsManager files(dataDir);
    if (files.CheckUserData())
        if (auto user = files.LoadUserData()) into.save = user->ToJson();
    // An empty store reads as none: the replay then starts on a first start's fresh store too.
    into.prefs.reset();
    if (prefs.Keys().empty()) return;
    std::vector<ReplayFile::Pref> list;
    for (const std::string& key : prefs.Keys()) {
        ReplayFile::Pref p;
        p.key = key;
        switch (prefs.TypeOf(key)) {
            case Preferences::Type::Int:
                p.kind = ReplayFile::Pref::Kind::Int;
                p.intValue = prefs.GetInt(key);
                break;
            case Preferences::Type::Float:
                p.kind = ReplayFile::Pref::Kind::Float;
                p.floatValue = prefs.GetFloat(key);
                break;
            case Preferences::Type::String:
                p.kind = ReplayFile::Pref::Kind::String;
                p.stringValue = prefs.GetString(key);
                break;
            default: continue;
        }
        list.push_back(std::move(p));
    }
    into.prefs = std::move(list);
}

bool StartState::HoldsPlayerData(const fs::path& dataDir) {
    // With the error code, a path that cannot be examined reads as absent instead of throwing.
    std::error_code ec;
    return fs::exists(dataDir / PrefsManager::FileName, ec) || fs::exists(dataDir / kPrefsFile, ec);
}

Status StartState::Restore(const ReplayFile& file, const fs::path& dataDir) {
    if (HoldsPlayerData(dataDir))
        return Status::Fail(dataDir.string() + " already holds player data; a replay starts from its own");
    if (file.save) {
        // Parsed before anything is written, so a bad record leaves the folder untouched.
        auto user = User::FromJson(*file.save);
        if (!user) return Status::Fail("field 'start.save': " + user.error());
        if (Status s = SaveNow(dataDir, *user); !s) return s;
    }
    if (file.prefs) {
        Preferences prefs(dataDir / kPrefsFile);
        for (const ReplayFile::Pref& p : *file.prefs) {
            if (p.kind == ReplayFile::Pref::Kind::Int)
                prefs.SetInt(p.key, p.intValue);
            else if (p.kind == ReplayFile::Pref::Kind::Float)
                prefs.SetFloat(p.key, p.floatValue);
            else
                prefs.SetString(p.key, p.stringValue);
        }
        // Asked after the writes, so a store that could not keep them fails the restore.
        if (!prefs.persistent()) return Status::Fail("the preferences in " + dataDir.string() + " cannot be written");
    }
    return Status::Ok();
}
