#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A bus sources are routed to. Its gain multiplies with its parents' gains,
// so muting "Master" silences everything below it.
class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, AudioMixerGroup* parent) : name_(std::move(name)), parent_(parent) {}
    const std::string& name() const { return name_; }
    AudioMixerGroup* parent() const { return parent_; }
    float volumeDb() const { return volumeDb_.load(std::memory_order_relaxed); }
    void SetVolumeDb(float dB);
    // Own gain times every parent's gain; safe to call from the audio thread.
    float EffectiveGain() const;

private:
    std::string name_;
    AudioMixerGroup* parent_;
    std::atomic<float> volumeDb_{0.0f};
    std::atomic<float> gain_{1.0f};
};

// Mixer groups with exposed volume parameters in decibels (-80 dB is silence).
class AudioMixer {
public:
    AudioMixer();

    static constexpr float kSilenceDb = -80.0f;
    // 10^(dB/20), and exactly 0 at or below -80 dB.
    static float DbToGain(float dB);
    static float GainToDb(float gain);

    AudioMixerGroup& master() { return *groups_.front(); }
    // A new group below `parent` (the master when null). `exposedParameter`, when given,
    // names the volume for SetFloat / GetFloat. An existing name returns that group.
    AudioMixerGroup& CreateGroup(std::string_view name, AudioMixerGroup* parent = nullptr,
                                 std::string_view exposedParameter = {});
    AudioMixerGroup* FindGroup(std::string_view name) const;
    // Exposes the volume of `group` under `parameter` (replaces an earlier binding of that name).
    void ExposeVolume(std::string_view parameter, AudioMixerGroup& group);

    // False (with a log line) for an unknown parameter.
    bool SetFloat(std::string_view parameter, float dB);
    bool GetFloat(std::string_view parameter, float& dB) const;
    bool ClearFloat(std::string_view parameter);  // back to 0 dB

private:
    struct Exposed {
        std::string name;
        AudioMixerGroup* group;
    };
    const Exposed* FindExposed(std::string_view parameter) const;

    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    std::vector<Exposed> exposed_;
};

}  // namespace platform
