/*
 * Builds the playable sound list by looking up AudioType names in the sound library; a type
 * without a sound there gets no entry, so the library must be filled first.
 */
#include "content/app/AudioCatalogue.h"

#include "battle_ui/AudioGroups.h"
#include "battle_ui/AudioManager.h"
#include "platform/audio/AudioSystem.h"

using namespace platform;

namespace {
float VolumeOf(AudioType t) {
    switch (t) {
        case AudioType::Button:
            return 0.6f;
        case AudioType::Stone:
        case AudioType::StoneFall:
            return 0.7f;
        case AudioType::Win:
        case AudioType::Fail:
            return 1.0f;
        default:
            return 0.85f;
    }
}
}  // namespace

void AudioCatalogue::Fill(AudioManager& m) {
    SoundLibrary& lib = AudioSystem::Get().sounds();
    // Cleared first so that a repeated call rebuilds the list instead of doubling it.
    m.AllAudioTypes.clear();
    // Starts at 1, so value 0 gets no entry.
    for (int i = 1; i <= LastAudioType; ++i) {
        auto type = static_cast<AudioType>(i);
        if (!lib.Has(AudioTypeName(type))) continue;
        SerializableAudioType e;
        e.AudioType = type;
        e.AudioClip = lib.Get(AudioTypeName(type));
        e.Volume = VolumeOf(type);
        e.MixerGroup = m.EffectsMixer;
        m.AllAudioTypes.push_back(e);
    }
}

void AudioCatalogue::Fill(AudioGroups& g) {
    SoundLibrary& lib = AudioSystem::Get().sounds();
    // Without a "Stone" sound the group keeps the clip it had.
    if (lib.Has("Stone")) g.Stoneclip = lib.Get("Stone");
}
