#include "data/UserDataManager.h"

#include "data/PrefKeys.h"
#include "platform/core/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Preferences.h"

using namespace platform;

UserDataManager::UserDataManager() : prefsManager_() {
    Construct();
}

UserDataManager::UserDataManager(const std::filesystem::path& folder) : prefsManager_(folder) {
    Construct();
}

UserDataManager::~UserDataManager() {
    Flush();
}

void UserDataManager::Construct() {
    log::Info("UserData Manager created!");
    // The markers prove something only in a store that is there and sound (or,
    // on a real first start, not there at all). A stand-in for a locked, damaged
    // or unusable store has lost them, and so must not cost the player the save.
    const Preferences* store = PlayerPrefs::Get();
    // A marker stored as something other than a number reads as 0, yet is not absent.
    std::string mistyped;
    for (const char* key : {PrefKeys::UserContent, PrefKeys::NewUI})
        if (store && store->HasKey(key) && store->TypeOf(key) != Preferences::Type::Int)
            mistyped = Str("the marker '", key, "' is not a number");
    const bool vouched = store && store->vouches() && mistyped.empty();
    if (!vouched && prefsManager_.CheckUserData())
        log::Warn(Str("The preferences store cannot vouch for the save file (",
                      !mistyped.empty() ? mistyped : store ? store->problem() : std::string("no store in use"),
                      "); keeping ", prefsManager_.UserDataPath(), " and loading it"));

    // A file whose install marker is gone belongs to an earlier install.
    if (vouched && PlayerPrefs::GetInt(PrefKeys::UserContent, 0) == 0) prefsManager_.DeleteUserData();
    PlayerPrefs::SetInt(PrefKeys::UserContent, 1);

    std::optional<User> loaded;
    if (!vouched || PlayerPrefs::GetInt(PrefKeys::NewUI, 0) == 1) {
        std::string error;
        loaded = prefsManager_.LoadUserData(&error);
        if (!loaded && !error.empty()) {
            // Keep the damaged file for rescue and start over rather than stop.
            keptAside_ = prefsManager_.KeepAside();
            log::Warn("Starting from the default player record");
        }
    }
    if (loaded) {
        UserData = std::move(*loaded);
        for (const std::string& fix : UserData.BringIntoRange())
            log::Warn(Str("Save file ", prefsManager_.UserDataPath(), ": ", fix));
        // So that the next start, on a sound store, trusts the file again.
        if (!vouched) PlayerPrefs::SetInt(PrefKeys::NewUI, 1);
        return;
    }
    UserData = User{};
    Save();
    PlayerPrefs::SetInt(PrefKeys::NewUI, 1);
}

void UserDataManager::Save() {
    // A failed write is logged by PrefsManager; the change stays in memory.
    prefsManager_.SaveUserData(UserData);
}

void UserDataManager::Delete() {
    // UserData stays in memory, so the next Save creates the file again.
    prefsManager_.DeleteUserData();
}

void UserDataManager::AddMoney(int amount) {
    UserData.Progress.Money += amount;
    Save();
}

void UserDataManager::AddXP(int amount) {
    UserData.Progress.XP += amount;
    Save();
}

bool UserDataManager::Pay(int amount) {
    // Paying the exact balance is allowed: 50 from 50 leaves 0.
    if (UserData.Progress.Money < amount) return false;
    UserData.Progress.Money -= amount;
    Save();
    return true;
}

void UserDataManager::SetMusic(bool on) {
    UserData.User_Config.Music = on;
    Save();
}
