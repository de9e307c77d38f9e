#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform {

// One voice of a recipe: an oscillator or noise with a pitch sweep, an envelope and filters.
struct SynthLayer {
    enum class Wave { Sine, Square, Saw, Triangle, Noise };
    Wave wave = Wave::Sine;
    float start = 0;  // seconds into the clip
    float duration = 0.1f;
    float freq = 440;    // Hz at the start
    float freqEnd = -1;  // Hz at the end; negative keeps `freq`
    bool expSweep = true;
    float amp = 1;
    float attack = 0.005f, decay = 0.05f, sustain = 1, release = 0.05f;
    float lowpass = 0;                        // Hz, 0 = off
    float highpass = 0;                       // Hz, 0 = off
    float vibratoRate = 0, vibratoDepth = 0;  // Hz, semitones
    float duty = 0.5f;                        // square waves
    uint32_t seed = 1;                        // noise
};

struct SoundRecipe {
    std::string name;
    float length = 0.5f;  // seconds
    float gain = 0.8f;    // peak after normalising
    std::vector<SynthLayer> layers;
};

// Makes the game's clips from recipes instead of shipping sample files.
class SoundSynth {
public:
    static constexpr int kSampleRate = 48000;
    // What one recipe may ask for; a recipe beyond them is refused before anything is expanded.
    static constexpr float kMaxLength = 10.0f;        // seconds of clip (longer values are clamped)
    static constexpr size_t kMaxLayers = 256;         // after expanding "notes" lists, one layer per note
    static constexpr double kMaxVoiceSeconds = 60.0;  // the layers' durations added up

    // Parses a recipe (JSON); on failure returns false and says why in `error`.
    static bool Parse(std::string_view json, std::string name, SoundRecipe& out, std::string& error);
    static AudioClipPtr Render(const SoundRecipe& recipe);
    // The clip's length in frames, known before it is synthesised.
    static int FrameCount(const SoundRecipe& recipe);
    // The samples (mono, FrameCount long). A set `cancel` stops it between layers,
    // leaving the rest silent.
    static std::vector<float> Synthesise(const SoundRecipe& recipe,
                                         const std::atomic<bool>* cancel = nullptr);
};

}  // namespace platform
