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

    User UserData;

    PrefsManager& prefs() { return prefsManager_; }
    // Where an unreadable save file was moved at construction, empty when none was.
    const std::filesystem::path& keptAside() const { return keptAside_; }

    void Save();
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
