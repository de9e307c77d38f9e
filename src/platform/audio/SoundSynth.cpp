/*
 * Turns JSON recipes into mono samples in two separate steps. Parse checks the limits, expands
 * note lists and yields a recipe of plain layers; its helpers report bad fields by throwing, and
 * Parse turns that into a false return with a message. Synthesise then adds the layers one after
 * another into a buffer and scales the sum to the recipe's gain. Nothing is kept between calls, so
 * the same recipe gives the same samples again.
 */
#include "platform/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/math/Math.h"

namespace platform {

namespace {

using nlohmann::json;

// `at` is the JSON path of the object holding the field ("layers[2]."), so a message
// names the very field that is wrong.
float Num(const json& j, const char* key, float fallback, float lo, float hi, const std::string& at = {}) {
    // A missing field yields the fallback as it is, and a number out of range is clamped without a
    // message: a length of 30 becomes 10. A wrong type throws.
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) throw std::runtime_error(Str("'", at, key, "' must be a number"));
    float v = it->get<float>();
    // A number that fits a double, such as 1e300, can still become infinite as a float.
    if (!std::isfinite(v)) throw std::runtime_error(Str("'", at, key, "' is not finite"));
    return std::clamp(v, lo, hi);
}

std::string Text(const json& j, const char* key, const char* fallback, const std::string& at) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_string()) throw std::runtime_error(Str("'", at, key, "' must be a string"));
    return it->get<std::string>();
}

SynthLayer::Wave ParseWave(const std::string& w, const std::string& at) {
    if (w == "sine") return SynthLayer::Wave::Sine;
    if (w == "square") return SynthLayer::Wave::Square;
    if (w == "saw") return SynthLayer::Wave::Saw;
    if (w == "triangle") return SynthLayer::Wave::Triangle;
    if (w == "noise") return SynthLayer::Wave::Noise;
    throw std::runtime_error(Str("'", at, "wave': unknown wave '", w, "' (sine, square, saw, triangle, noise)"));
}

SynthLayer ParseLayer(const json& j, const std::string& at) {
    // Drops the trailing dot of the path, so "layers[2]." is reported as "layers[2]".
    if (!j.is_object()) throw std::runtime_error(Str("'", at.substr(0, at.size() - 1), "' must be an object"));
    SynthLayer l;
    l.wave = ParseWave(Text(j, "wave", "sine", at), at);
    l.start = Num(j, "start", 0, 0, 10, at);
    l.duration = Num(j, "duration", 0.1f, 0.001f, 10, at);
    l.freq = Num(j, "freq", 440, 1, 20000, at);
    // A given value is clamped to at least 1 Hz, so -1 can only mean that the field is absent.
    l.freqEnd = j.contains("freqEnd") ? Num(j, "freqEnd", 440, 1, 20000, at) : -1;
    l.expSweep = Text(j, "sweep", "exp", at) != "linear";
    l.amp = Num(j, "amp", 1, 0, 10, at);
    l.attack = Num(j, "attack", 0.005f, 0, 10, at);
    l.decay = Num(j, "decay", 0.05f, 0, 10, at);
    l.sustain = Num(j, "sustain", 1, 0, 1, at);
    l.release = Num(j, "release", 0.05f, 0, 10, at);
    l.lowpass = Num(j, "lowpass", 0, 0, 24000, at);
    l.highpass = Num(j, "highpass", 0, 0, 24000, at);
    l.vibratoRate = Num(j, "vibratoRate", 0, 0, 100, at);
    l.vibratoDepth = Num(j, "vibratoDepth", 0, 0, 24, at);
    l.duty = Num(j, "duty", 0.5f, 0.05f, 0.95f, at);
    // The upper limit fits in 32 bits, which keeps the cast defined.
    l.seed = static_cast<uint32_t>(Num(j, "seed", 1, 0, 1e9f, at));
    return l;
}

// Gain of a layer at t seconds after its start. With attack 0.005, decay 0.05 and sustain 0.5, t =
// 0.03 is halfway through the decay and gives 0.75. A zero attack or decay skips its branch, so
// neither division sees a zero.
float Envelope(const SynthLayer& l, float t) {
    if (t < 0 || t > l.duration) return 0;
    float level;
    if (t < l.attack) {
        level = t / l.attack;
    } else if (t < l.attack + l.decay) {
        level = 1 + (l.sustain - 1) * (t - l.attack) / l.decay;
    } else {
        level = l.sustain;
    }
    float untilEnd = l.duration - t;
    // The release is multiplied onto whatever stage is running, so a layer too short to reach its
    // sustain still fades to zero.
    if (l.release > 0 && untilEnd < l.release) level *= untilEnd / l.release;
    return level;
}

}  // namespace

// `out` is written only on success and `error` only on failure.
bool SoundSynth::Parse(std::string_view text, std::string name, SoundRecipe& out, std::string& error) {
    try {
        json j = json::parse(text);
        if (!j.is_object()) throw std::runtime_error("the recipe must be a JSON object");
        SoundRecipe r;
        r.name = std::move(name);
        if (!j.contains("length")) throw std::runtime_error("missing 'length' (seconds)");
        r.length = Num(j, "length", 0.5f, 0.01f, kMaxLength);
        r.gain = Num(j, "gain", 0.8f, 0, 1);
        auto layers = j.find("layers");
        if (layers == j.end() || !layers->is_array() || layers->empty())
            throw std::runtime_error("'layers' must be a non-empty array");

        // Limits first, from the sizes alone: a "notes" list expands into one layer per
        // note, and nothing is expanded or rendered before the whole recipe is known to fit.
        size_t layerCount = 0;
        double voiceSeconds = 0;
        for (size_t i = 0; i < layers->size(); ++i) {
            const json& lj = (*layers)[i];
            size_t count = 1;
            if (lj.is_object()) {
                auto notes = lj.find("notes");
                if (notes != lj.end()) {
                    if (!notes->is_array() || notes->empty())
                        throw std::runtime_error(Str("'layers[", i, "].notes' must be a non-empty array"));
                    count = notes->size();
                    if (count > kMaxLayers)
                        throw std::runtime_error(Str("'layers[", i, "].notes' holds ", count,
                                                     " notes; a recipe has at most ", kMaxLayers, " layers"));
                }
                // Time past the clip's end is not rendered, so it is not counted: 8 notes of 3 s
                // in a 2 s clip add 16 s. A layer that is no object adds nothing here and is
                // refused by ParseLayer below.
                voiceSeconds += double(count) * std::min(Num(lj, "duration", 0.1f, 0.001f, 10,
                                                             Str("layers[", i, "].")),
                                                         r.length);
            }
            layerCount += count;
            if (layerCount > kMaxLayers)
                throw std::runtime_error(
                    Str("'layers' expands to more than ", kMaxLayers, " layers (notes count one each)"));
        }
        if (voiceSeconds > kMaxVoiceSeconds)
            throw std::runtime_error(Str("the layers' durations add up to ", voiceSeconds, " s; at most ",
                                         kMaxVoiceSeconds, " s of voices are synthesised per recipe"));

        r.layers.reserve(layerCount);
        for (size_t i = 0; i < layers->size(); ++i) {
            const json& lj = (*layers)[i];
            // A layer that is no object counts as having no notes, so ParseLayer gets to reject it
            // by name.
            auto notes = lj.is_object() ? lj.find("notes") : lj.end();
            const std::string at = Str("layers[", i, "].");
            if (notes == lj.end()) {
                r.layers.push_back(ParseLayer(lj, at));
                continue;
            }
            // A "notes" list is shorthand for a run of equal layers, one per note, `step` apart:
            // the shared settings are read once, each note only sets its pitch and start.
            const SynthLayer shared = ParseLayer(lj, at);
            const float step = Num(lj, "step", 0.08f, 0.001f, 5, at);
            // Read again with a wide range because ParseLayer clamps to 0..10 too early for a run.
            // With start -0.1 and step 0.08 the third note belongs at 0.06; from a start clamped
            // to 0 it would land at 0.16.
            const float start = Num(lj, "start", 0, -1e9f, 1e9f, at);
            for (size_t n = 0; n < notes->size(); ++n) {
                const json& note = (*notes)[n];
                if (!note.is_number())
                    throw std::runtime_error(Str("'layers[", i, "].notes[", n, "]' is not a number"));
                const float freq = note.get<float>();
                if (!std::isfinite(freq))
                    throw std::runtime_error(Str("'layers[", i, "].notes[", n, "]' is not finite"));
                SynthLayer& l = r.layers.emplace_back(shared);
                // Just the starting pitch changes; a `freqEnd` in the shared settings is the
                // common end of the sweep for the whole run.
                l.freq = std::clamp(freq, 1.0f, 20000.0f);
                l.start = std::clamp(start + step * float(n), 0.0f, 10.0f);
            }
        }
        out = std::move(r);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

int SoundSynth::FrameCount(const SoundRecipe& recipe) {
    // The minimum of one frame covers a recipe built in code with a zero length, which Parse would
    // have clamped.
    return std::max(1, static_cast<int>(recipe.length * kSampleRate));
}

AudioClipPtr SoundSynth::Render(const SoundRecipe& recipe) {
    return std::make_shared<AudioClip>(recipe.name, kSampleRate, 1, Synthesise(recipe));
}

std::vector<float> SoundSynth::Synthesise(const SoundRecipe& recipe, const std::atomic<bool>* cancel) {
    const int frames = FrameCount(recipe);
    std::vector<float> out(frames, 0.0f);
    const float dt = 1.0f / kSampleRate;
    for (const SynthLayer& l : recipe.layers) {
        // Relaxed order is enough, as the flag hands over no data. Leaving here skips the
        // normalising, but the buffer still has its full length.
        if (cancel && cancel->load(std::memory_order_relaxed)) return out;
        int first = static_cast<int>(l.start * kSampleRate);
        // Cuts the layer at the clip's end: start 0.4 and duration 0.3 in a 0.5 s clip leave 4800
        // of 14400 frames. This also keeps first + i inside the buffer.
        int count = std::min(frames - first, static_cast<int>(l.duration * kSampleRate));
        if (first >= frames || count <= 0) continue;
        double phase = 0;
        uint32_t noise = l.seed * 2654435761u + 12345u;
        float lp = 0, hpLow = 0;
        // One-pole filter coefficient: 1000 Hz gives about 0.123. A value of 1 makes lp follow the
        // input exactly, which is how the filter is switched off.
        const float lpA = l.lowpass > 0 ? 1 - std::exp(-2 * math::Pi * l.lowpass * dt) : 1;
        const float hpA = l.highpass > 0 ? 1 - std::exp(-2 * math::Pi * l.highpass * dt) : 0;
        const float f1 = l.freqEnd > 0 ? l.freqEnd : l.freq;
        for (int i = 0; i < count; ++i) {
            float t = i * dt;
            float u = t / l.duration;
            // Halfway from 400 to 100 Hz the exponential sweep is at 200 Hz, the linear one at
            // 250. Without an end pitch f1 equals freq and both stay constant.
            float f = l.expSweep ? l.freq * std::pow(f1 / l.freq, u) : l.freq + (f1 - l.freq) * u;
            // The depth is in semitones each way: 12 swings 440 Hz between 220 and 880.
            if (l.vibratoDepth > 0)
                f *= std::pow(2.0f, l.vibratoDepth / 12.0f * std::sin(2 * math::Pi * l.vibratoRate * t));
            // Phase is summed in cycles instead of computed from f * t, so the wave stays
            // continuous while the pitch moves. Wrapping keeps it in 0..1, which the wave shapes
            // below rely on.
            phase += f * dt;
            phase -= std::floor(phase);
            float p = static_cast<float>(phase);
            float s;
            switch (l.wave) {
                case SynthLayer::Wave::Sine:
                    s = std::sin(2 * math::Pi * p);
                    break;
                case SynthLayer::Wave::Square:
                    s = p < l.duty ? 1.0f : -1.0f;
                    break;
                case SynthLayer::Wave::Saw:
                    s = 2 * p - 1;
                    break;
                case SynthLayer::Wave::Triangle:
                    // Rises from -1 at p = 0 to 1 at p = 0.5 and falls back.
                    s = 1 - 4 * std::fabs(p - 0.5f);
                    break;
                default:
                    // The generator steps once per sample and ignores the phase, so pitch, sweep
                    // and vibrato have no effect on noise.
                    noise ^= noise << 13;
                    noise ^= noise >> 17;
                    noise ^= noise << 5;
                    s = static_cast<float>(noise) / 2147483648.0f - 1.0f;
                    break;
            }
            lp += (s - lp) * lpA;
            s = lp;
            if (hpA > 0) {
                // hpLow follows the low frequencies; subtracting it leaves the high ones.
                hpLow += (s - hpLow) * hpA;
                s -= hpLow;
            }
            out[first + i] += s * l.amp * Envelope(l, t);
        }
    }
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    // Scales the loudest sample to `gain`: a peak of 2 with gain 0.8 multiplies by 0.4. Layer amps
    // therefore matter relative to each other, not as absolute loudness. The threshold keeps a
    // silent clip from being divided by zero.
    if (peak > 1e-6f)
        for (float& s : out) s *= recipe.gain / peak;
    return out;
}

}  // namespace platform
