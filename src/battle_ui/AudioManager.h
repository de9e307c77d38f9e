#pragma once
#include <functional>
#include <vector>

#include "battle_ui/AudioType.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace platform {
class AudioSource;
class AudioMixerGroup;
}  // namespace platform

// One catalogue entry; several may share a type.
struct SerializableAudioType {
    ::AudioType AudioType = ::AudioType::None;
    platform::AudioClipPtr AudioClip;
    float Volume = 1;
    platform::AudioMixerGroup* MixerGroup = nullptr;  // null: the manager's Mixer
};

// A pooled source and what it plays.
struct AudioItem {
    ::AudioType AudioType = ::AudioType::None;
    platform::AudioSource* AudioSource = nullptr;
    bool IsActive() const;
};

// The game's sound facade: a catalogue by AudioType, a pool of reusable sources
// and the mixer's volume switches.
class AudioManager : public platform::Component {
public:
    static inline AudioManager* Singleton = nullptr;

    std::vector<SerializableAudioType> AllAudioTypes;
    std::vector<AudioItem> _audioPool;
    platform::AudioMixerGroup* Mixer = nullptr;
    platform::AudioMixerGroup* EffectsMixer = nullptr;
    platform::AudioMixerGroup* BackgroundMixer = nullptr;
    int MusicMaxVolume = 6;
    int EffectsMaxVolume = 0;

    // Plays a catalogue entry of the type, fading in over `fade` seconds when above 0.
    void Play(::AudioType audioType, bool loop = false, float fade = 0, float pitch = 1);
    void PlayRandom(::AudioType audioType, bool loop = false);
    // A new positional source, not playing yet: `random` picks a random entry, else the first.
    platform::AudioSource* Play3D(::AudioType audioType, bool loop, bool random);
    void Stop(::AudioType audioType, float fade = 0, std::function<void()> callback = nullptr);
    bool IsPlaying(::AudioType audioType) const;

    void SetVolumeForAudioTypes(::AudioType audioType, float volume, float fadeDuration);
    void MuteMusicOnly(bool enable);
    void MuteEffectsOnly(bool enable);
    void MuteAllSounds();
    void ActivateAllSounds();
    void SetAllSoundStatus(bool enable);

    // The first idle pooled item, or a new one (the pool only grows).
    AudioItem& GetAvailableItem();
    // Makes the pool hold at least `count` idle sources now, so a burst of sounds in play
    // finds one instead of growing the pool.
    void PreloadSources(int count);

    // Groups "Game", "Effects" and "Background" with the three exposed volumes, made
    // once per mixer; used when the scene set no groups.
    static void EnsureMixerGroups(platform::AudioMixerGroup*& mixer, platform::AudioMixerGroup*& effects,
                                  platform::AudioMixerGroup*& background);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    const SerializableAudioType* PickEntry(::AudioType type, bool random) const;
    AudioItem* PlayEntry(const SerializableAudioType& entry, bool loop, float pitch);
};
