#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundSynth.h"

namespace platform {

// The game's clips by name, synthesised from the recipes in a folder.
class SoundLibrary {
public:
    static constexpr uintmax_t kMaxRecipeBytes = 1 << 20;

    SoundLibrary() = default;
    // Stops the synthesis; clips it had not reached stay silent.
    ~SoundLibrary();
    SoundLibrary(const SoundLibrary&) = delete;
    SoundLibrary& operator=(const SoundLibrary&) = delete;

    // Reads and checks every "*.json" recipe in `folder` now (a broken one is logged and
    // skipped) and synthesises the clips on a thread of its own, so start-up does not
    // wait for them: every clip is there at once, its samples follow. A sound played
    // before its samples are made is silent until they are, as if it had been playing
    // all along. Returns how many clips were made.
    int LoadRecipes(const std::filesystem::path& folder);
    void Add(AudioClipPtr clip);
    // Null (logged once per name) when there is no such clip. A clip still waiting for
    // its samples is synthesised next.
    AudioClipPtr Get(std::string_view name);
    bool Has(std::string_view name) const { return clips_.count(std::string(name)) != 0; }
    const std::map<std::string, AudioClipPtr>& clips() const { return clips_; }
    // Waits until every clip has its samples.
    void WaitUntilSynthesised();

private:
    struct Job {
        SoundRecipe recipe;
        std::shared_ptr<AudioClip> clip;
    };
    void Work();
    void StopWorker();

    std::map<std::string, AudioClipPtr> clips_;
    std::set<std::string> warned_;
    std::mutex jobsMutex_;
    std::deque<Job> jobs_;  // waiting, next first
    std::thread worker_;
    bool working_ = false;  // under jobsMutex_
    std::atomic<bool> stop_{false};
};

}  // namespace platform
