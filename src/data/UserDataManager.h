#pragma once
#include <filesystem>
#include <optional>

#include "data/PrefsManager.h"
#include "data/User.h"

// Owns the one live player record for the whole run and is the only writer of
// the save file. Construction loads the record, or starts from the default one.
class UserDataManager {
public:
    UserDataManager();
    explicit UserDataManager(const std::filesystem::path& folder);
    // Waits for the saves still being written.
    ~UserDataManager();
    UserDataManager(const UserDataManager&) = delete;
    UserDataManager& operator=(const UserDataManager&) = delete;

    User UserData;

    PrefsManager& prefs() { return prefsManager_; }
    // Where an unreadable save file was moved at construction, empty when none was.
    const std::filesystem::path& keptAside() const { return keptAside_; }

    // Writes the record in the background (see PrefsManager::SaveUserData).
    void Save();
    // Waits until every save so far is on disk: for readers of the file and shutdown.
    platform::Status Flush() { return prefsManager_.Flush(); }
    void Delete();
    void AddMoney(int amount);
    void AddXP(int amount);
    // False, changing nothing, when the balance is short.
    bool Pay(int amount);
    void SetMusic(bool on);

private:
    void Construct();

    PrefsManager prefsManager_;
    std::filesystem::path keptAside_;
};
