#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Preferences;

// The preferences that game code reaches from anywhere; the app points it at its
// store once at start. Without a store, reads give their defaults and writes are
// dropped (logged once).
class PlayerPrefs {
public:
    static void Use(Preferences* prefs);
    static Preferences* Get();

    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save();
};

}  // namespace platform
