#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/Result.h"

namespace platform {

struct PreferencesOptions {
    // Opens without creating or changing anything (for the tools that only look):
    // a missing or unusable file reads as an empty store, nothing is kept aside,
    // and every write is dropped.
    bool readOnly = false;
    // How long opening waits, retrying with backoff, for a store that another
    // process holds locked before it gives up on it for this session.
    int busyWaitMs = 10000;
};

// Typed keys (int, float, string) in an SQLite file. Every Set is committed at
// once in its own statement, so nothing waits for Save. A value read as another
// type than it was stored as reads as the default. A file that is not a valid
// preferences database is moved aside ("<file>.corrupt-<time>") and the store
// starts empty; if no file can be used at all the store lives in memory.
// standing() says whether what the store holds can be believed about the
// player's other files, which the save record's markers depend on.
// Main thread only.
class Preferences {
public:
    enum class Type { None, Int, Float, String, Other };
    enum class Standing {
        New,       // there was no store file: a real first start
        Existing,  // the healthy store of earlier runs
        Unknown,   // a stand-in for a store that was busy, unusable, damaged or empty
    };

    explicit Preferences(std::filesystem::path file, const PreferencesOptions& options = {});
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // "prefs.sqlite" in the current data folder.
    static std::filesystem::path DefaultPath();

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    bool HasKey(std::string_view key) const;
    Type TypeOf(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes are durable when Set returns; this reports whether the store is healthy.
    Status Save();

    std::vector<std::string> Keys() const;  // sorted
    // {"key": {"type": "int", "value": 3}, ...}, for the --dump-prefs tool.
    std::string DumpJson(int indent = 2) const;

    const std::filesystem::path& file() const { return file_; }
    // False when the store fell back to memory (nothing will survive a restart).
    bool persistent() const;
    // Where a bad file was kept, empty when there was none.
    const std::filesystem::path& keptAside() const { return keptAside_; }
    Standing standing() const { return standing_; }
    // True unless the store is a stand-in whose missing keys prove nothing.
    bool vouches() const { return standing_ != Standing::Unknown; }
    // Why the store cannot vouch (or, read-only, why it reads as empty); empty otherwise.
    const std::string& problem() const { return problem_; }

private:
    struct Impl;
    enum class OpenResult { Ok, BadFile, Busy, CannotOpen };
    OpenResult Open();
    void OpenInMemory();
    void Distrust(std::string why);
    void Close();
    void KeepAside();
    void ReportWriteError(const char* what, std::string_view key) const;

    std::filesystem::path file_;
    std::filesystem::path keptAside_;
    bool readOnly_ = false;
    int busyWaitMs_ = 0;
    bool hadTable_ = false;
    Standing standing_ = Standing::New;
    std::string problem_;
    std::unique_ptr<Impl> impl_;
    mutable bool writeErrorLogged_ = false;
};

}  // namespace platform
