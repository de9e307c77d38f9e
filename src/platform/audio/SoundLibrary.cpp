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
    std::sort(files.begin(), files.end());
    int made = 0;
    for (auto& file : files) {
        // Recipes are a few hundred bytes; a huge file is refused before it is read.
        const auto size = std::filesystem::file_size(file, ec);
        if (!ec && size > kMaxRecipeBytes) {
            log::Error(Str("[audio] bad sound recipe ", file.string(), ": the file holds ", size,
                           " bytes; a recipe may hold at most ", kMaxRecipeBytes));
            continue;
        }
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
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
        Add(SoundSynth::Render(recipe));
        ++made;
    }
    return made;
}

void SoundLibrary::Add(AudioClipPtr clip) {
    if (clip) clips_[clip->name()] = std::move(clip);
}

AudioClipPtr SoundLibrary::Get(std::string_view name) {
    auto it = clips_.find(std::string(name));
    if (it != clips_.end()) return it->second;
    if (warned_.insert(std::string(name)).second) log::Warn(Str("[audio] no sound named '", name, "'"));
    return nullptr;
}

}  // namespace platform
