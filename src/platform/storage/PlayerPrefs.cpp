/*
 * Forwards static preference calls to one shared store that Use installs, so callers need no
 * pointer of their own. Apart from Use and Get, the calls fetch the store through a helper that
 * warns on the first call made without one. They then fall back to the default, to false or to
 * doing nothing.
 */
#include "platform/storage/PlayerPrefs.h"

#include "platform/core/Log.h"
#include "platform/storage/Preferences.h"

namespace platform {

namespace {
// Not owned: nothing here deletes it, so the store must outlive its use or be replaced with
// Use(nullptr) first.
Preferences* current = nullptr;
bool missingLogged = false;

Preferences* Store(std::string_view key) {
    // Once: game code may read a key every frame.
    if (!current && !missingLogged) {
        // Never reset, so later gaps without a store stay silent, even after Use has installed
        // one.
        missingLogged = true;
        log::Write(LogLevel::Warn, "prefs",
                   Str("no preferences store in use (key '", key, "'); using defaults"));
    }
    return current;
}
}  // namespace

void PlayerPrefs::Use(Preferences* prefs) {
    current = prefs;
}
Preferences* PlayerPrefs::Get() {
    return current;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    if (auto* p = Store(key)) p->SetInt(key, value);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    if (auto* p = Store(key)) p->SetFloat(key, value);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    if (auto* p = Store(key)) p->SetString(key, value);
}
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    auto* p = Store(key);
    return p ? p->GetInt(key, defaultValue) : defaultValue;
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    auto* p = Store(key);
    return p ? p->GetFloat(key, defaultValue) : defaultValue;
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto* p = Store(key);
    return p ? p->GetString(key, defaultValue) : std::string(defaultValue);
}
bool PlayerPrefs::HasKey(std::string_view key) {
    auto* p = Store(key);
    return p && p->HasKey(key);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    if (auto* p = Store(key)) p->DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    // The "*" only fills the key in the warning.
    if (auto* p = Store("*")) p->DeleteAll();
}
void PlayerPrefs::Save() {
    if (auto* p = Store("*")) {
        if (auto s = p->Save(); !s) log::Write(LogLevel::Warn, "prefs", s.error());
    }
}

}  // namespace platform
