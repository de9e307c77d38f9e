/*
 * Turns a folder of JSON recipes into clips that can be looked up by name before their samples
 * exist. LoadRecipes parses on the calling thread, registers a pending clip and queues a job; a
 * worker thread takes jobs from the front and fills their clips. jobsMutex_ guards the queue and
 * working_, while clips_ and warned_ are used without a lock, so loading and lookups belong on one
 * thread.
 */
#include "platform/audio/SoundLibrary.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/audio/SoundSynth.h"
#include "platform/core/Log.h"

namespace platform {

int SoundLibrary::LoadRecipes(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        log::Error(Str("[audio] sound recipe folder not found: ", folder.string()));
        return 0;
    }
    std::vector<std::filesystem::path> files;
    for (auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified; sorting fixes the order of jobs and log messages.
    std::sort(files.begin(), files.end());
    int made = 0;
    for (auto& file : files) {
        // Recipes are a few hundred bytes; a huge file is refused before it is read.
        const auto size = std::filesystem::file_size(file, ec);
        // On failure file_size returns the largest value, so without the !ec test an unknown size
        // would be reported as a huge recipe.
        if (!ec && size > kMaxRecipeBytes) {
            log::Error(Str("[audio] bad sound recipe ", file.string(), ": the file holds ", size,
                           " bytes; a recipe may hold at most ", kMaxRecipeBytes));
            continue;
        }
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // An empty file passes here, since it is the text stream that fails on it; Parse then
        // refuses the empty text.
        if (!in) {
            log::Error(Str("[audio] cannot read sound recipe ", file.string()));
            continue;
        }
        SoundRecipe recipe;
        std::string error;
        if (!SoundSynth::Parse(text.str(), file.stem().string(), recipe, error)) {
            log::Error(Str("[audio] bad sound recipe ", file.string(), ": ", error));
            continue;
        }
        auto clip =
            AudioClip::Pending(recipe.name, SoundSynth::kSampleRate, 1, SoundSynth::FrameCount(recipe));
        Add(clip);
        {
            std::lock_guard lock(jobsMutex_);
            jobs_.push_back({std::move(recipe), std::move(clip)});
        }
        ++made;
    }
    if (made > 0) {
        std::lock_guard lock(jobsMutex_);
        // A running worker picks the new jobs up itself. It clears working_ under this same lock
        // when it finds the queue empty, so a job cannot slip in between unseen.
        if (!working_ && !jobs_.empty()) {
            // One that ran out of jobs before has ended, or is about to (it holds no lock).
            if (worker_.joinable()) worker_.join();
            working_ = true;
            worker_ = std::thread([this] { Work(); });
        }
    }
    return made;
}

SoundLibrary::~SoundLibrary() {
    StopWorker();
}

void SoundLibrary::StopWorker() {
    // Set before the join, so the worker quits after the layer in hand instead of emptying the
    // queue.
    stop_ = true;
    if (worker_.joinable()) worker_.join();
    // Whoever still holds these may wait on their samples: give them silence.
    std::lock_guard lock(jobsMutex_);
    for (Job& j : jobs_) j.clip->Fill({});
    jobs_.clear();
}

void SoundLibrary::Work() {
    for (;;) {
        Job job;
        {
            std::lock_guard lock(jobsMutex_);
            if (jobs_.empty() || stop_) {
                working_ = false;  // the next LoadRecipes joins this thread and starts another
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs without the lock, so Get can reorder the queue during a synthesis.
        job.clip->Fill(SoundSynth::Synthesise(job.recipe, &stop_));
    }
}

void SoundLibrary::WaitUntilSynthesised() {
    for (auto& [name, clip] : clips_) clip->data();
}

void SoundLibrary::Add(AudioClipPtr clip) {
    // A later clip replaces one of the same name.
    if (clip) clips_[clip->name()] = std::move(clip);
}

AudioClipPtr SoundLibrary::Get(std::string_view name) {
    auto it = clips_.find(std::string(name));
    if (it != clips_.end()) {
        if (!it->second->ready()) {
            // Wanted now: its turn comes before the others still waiting.
            std::lock_guard lock(jobsMutex_);
            auto job =
                std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.clip == it->second; });
            // No match means the worker has already taken the job, which leaves nothing to
            // reorder.
            if (job != jobs_.end() && job != jobs_.begin()) {
                Job moved = std::move(*job);
                jobs_.erase(job);
                jobs_.push_front(std::move(moved));
            }
        }
        return it->second;
    }
    if (warned_.insert(std::string(name)).second) log::Warn(Str("[audio] no sound named '", name, "'"));
    return nullptr;
}

}  // namespace platform
