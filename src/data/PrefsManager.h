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
    // Serialises the record now and replaces the file atomically on the background
    // writer, so the frame does not wait for the disk; saves made while one is being
    // written fold into the next write. A failure is logged there.
    void SaveUserData(const User& user);
    // Waits until every save asked so far is on disk; the outcome of the last one.
    platform::Status Flush() const;
    // Nothing when the file is missing, and also when it cannot be read or parsed;
    // then `error` (when given) says why. Only reads: safe for the tools that look.
    // Like every look at the file here, it waits for the saves still being written.
    std::optional<User> LoadUserData(std::string* error = nullptr) const;
    void DeleteUserData();
    // Moves an unreadable save file beside the new one ("<file>.unreadable-<time>")
    // so it can still be rescued; returns where it went, empty when it could not be moved.
    std::filesystem::path KeepAside();

    // How saving goes, for the notice the window shows while saves fail (a full disk, a
    // read-only folder): `failing` from a failed save until one lands again.
    struct SaveTrouble {
        bool failing = false;
        int failures = 0;  // failed saves since the program started
        std::string why;   // the last failure's reason
    };
    static SaveTrouble LastSaveTrouble();
    // Goes up with every save that lands or fails: a cheap look, each frame, for a change.
    static unsigned SaveOutcomes();

private:
    std::string userDataPath_;
    std::filesystem::path userDataFile_;  // the same, made once for the writer
    const std::string* knownPath_;
    std::string text_, line_, bytes_;     // a save's text, its log line and its stream
};
