/*
 * Holds a tree of volume buses and a table that maps parameter names to them. SetFloat finds a bus
 * through the table and stores its level twice, in decibels for reading back and as a linear
 * factor that EffectiveGain multiplies up to the root. Both values are atomics, so a mixing thread
 * can read them while another sets them.
 */
#include "platform/audio/AudioMixer.h"

#include <cmath>

#include "platform/core/Log.h"

namespace platform {

void AudioMixerGroup::SetVolumeDb(float dB) {
    // NaN and both infinities become silence, so none of them can enter the product in
    // EffectiveGain.
    if (!std::isfinite(dB)) dB = AudioMixer::kSilenceDb;
    volumeDb_.store(dB, std::memory_order_relaxed);
    gain_.store(AudioMixer::DbToGain(dB), std::memory_order_relaxed);
}

float AudioMixerGroup::EffectiveGain() const {
    float g = 1.0f;
    for (const AudioMixerGroup* p = this; p; p = p->parent_) g *= p->gain_.load(std::memory_order_relaxed);
    return g;
}

AudioMixer::AudioMixer() {
    // Master has to stay the first entry, because master() returns the front and CreateGroup uses
    // it as the default parent.
    groups_.push_back(std::make_unique<AudioMixerGroup>("Master", nullptr));
    exposed_.push_back({"masterVol", groups_.front().get()});
}

float AudioMixer::DbToGain(float dB) {
    // Written as a negated comparison so that NaN also gives 0. As an example, -20 dB gives 0.1.
    if (!(dB > kSilenceDb)) return 0.0f;
    return std::pow(10.0f, dB / 20.0f);
}

float AudioMixer::GainToDb(float gain) {
    if (gain <= 1e-4f) return kSilenceDb;
    return std::max(kSilenceDb, 20.0f * std::log10(gain));
}

AudioMixerGroup& AudioMixer::CreateGroup(std::string_view name, AudioMixerGroup* parent,
                                         std::string_view exposedParameter) {
    AudioMixerGroup* g = FindGroup(name);
    if (!g) {
        // The groups are held by pointer, so references handed out earlier survive growth of the
        // vector. A group that already exists keeps its parent, whatever `parent` says.
        groups_.push_back(std::make_unique<AudioMixerGroup>(std::string(name), parent ? parent : &master()));
        g = groups_.back().get();
    }
    if (!exposedParameter.empty()) ExposeVolume(exposedParameter, *g);
    return *g;
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) const {
    for (auto& g : groups_)
        if (g->name() == name) return g.get();
    return nullptr;
}

void AudioMixer::ExposeVolume(std::string_view parameter, AudioMixerGroup& group) {
    for (auto& e : exposed_)
        if (e.name == parameter) {
            e.group = &group;
            return;
        }
    exposed_.push_back({std::string(parameter), &group});
}

const AudioMixer::Exposed* AudioMixer::FindExposed(std::string_view parameter) const {
    for (auto& e : exposed_)
        if (e.name == parameter) return &e;
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float dB) {
    const Exposed* e = FindExposed(parameter);
    if (!e) {
        log::Warn(Str("[audio] mixer has no exposed parameter '", parameter, "'"));
        return false;
    }
    e->group->SetVolumeDb(dB);
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& dB) const {
    const Exposed* e = FindExposed(parameter);
    if (!e) return false;
    dB = e->group->volumeDb();
    return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
    return SetFloat(parameter, 0.0f);
}

}  // namespace platform
