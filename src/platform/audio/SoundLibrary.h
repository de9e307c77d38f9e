#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace platform {

// The game's clips by name, synthesised from the recipes in a folder at start-up.
class SoundLibrary {
public:
    static constexpr uintmax_t kMaxRecipeBytes = 1 << 20;

    // Renders every "*.json" recipe in `folder`; a broken one is logged and skipped.
    // Returns how many clips were made.
    int LoadRecipes(const std::filesystem::path& folder);
    void Add(AudioClipPtr clip);
    // Null (logged once per name) when there is no such clip.
    AudioClipPtr Get(std::string_view name);
    bool Has(std::string_view name) const { return clips_.count(std::string(name)) != 0; }
    const std::map<std::string, AudioClipPtr>& clips() const { return clips_; }

private:
    std::map<std::string, AudioClipPtr> clips_;
    std::set<std::string> warned_;
};

}  // namespace platform
