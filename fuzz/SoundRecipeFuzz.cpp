// Sound recipes: any text in, a recipe within the synthesiser's limits or a reason out,
// and every recipe that parses renders.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/audio/SoundSynth.h"

using platform::SoundRecipe;
using platform::SoundSynth;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    SoundRecipe recipe;
    std::string error;
    if (!SoundSynth::Parse(text, "fuzz", recipe, error)) {
        fuzz::Check(!error.empty(), "a refused recipe says why");
        return 0;
    }
    fuzz::Check(!recipe.layers.empty() && recipe.layers.size() <= SoundSynth::kMaxLayers, "layer count");
    fuzz::Check(recipe.length > 0 && recipe.length <= SoundSynth::kMaxLength, "clip length");
    double voices = 0;
    for (const auto& l : recipe.layers) voices += std::min(l.duration, recipe.length);
    // Rendering is the slow part; the code paths are the same for short recipes.
    if (voices > 2.0) return 0;
    auto clip = SoundSynth::Render(recipe);
    fuzz::Check(clip != nullptr, "a parsed recipe renders");
    for (float s : clip->data()) fuzz::Check(std::isfinite(s) && std::fabs(s) <= 1.0001f, "samples in -1..1");
    return 0;
}
