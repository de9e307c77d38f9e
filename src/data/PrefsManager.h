#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "data/User.h"
#include "platform/storage/Result.h"

// Writes and reads the player record's save file in the data folder.
class PrefsManager {
public:
    static constexpr const char* DEFAULT_USER_NAME = "Player";
    // Used literally: the braces and the zero are part of the name.
    static constexpr const char* FileName = "PlayerProgress_{0}.dat";

    // In the data folder chosen at start (the working folder when none was chosen).
    PrefsManager();
    explicit PrefsManager(const std::filesystem::path& folder);

    const std::string& UserDataPath() const { return userDataPath_; }

    bool CheckUserData() const;
    // Replaces the file atomically; a failure is logged and returned.
    platform::Status SaveUserData(const User& user);
    // Nothing when the file is missing, and also when it cannot be read or parsed;
    // then `error` (when given) says why. Only reads: safe for the tools that look.
    std::optional<User> LoadUserData(std::string* error = nullptr) const;
    void DeleteUserData();
    // Moves an unreadable save file beside the new one ("<file>.unreadable-<time>")
    // so it can still be rescued; returns where it went, empty when it could not be moved.
    std::filesystem::path KeepAside();

private:
    std::string userDataPath_;
};
