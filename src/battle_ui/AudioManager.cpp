/*
 * Plays sounds by type through a growing pool of sources on this object. Play and PlayRandom let
 * PickEntry choose a catalogue entry, and PlayEntry sets up and starts an idle source with it.
 * Fades run as routines that hold references to the sources, not to pool items. Stop and IsPlaying
 * search the same pool, while Play3D works outside it. The volume switches act on mixer
 * parameters, so they reach sounds through their groups and leave source volumes alone.
 */
#include "battle_ui/AudioManager.h"

#include <algorithm>
#include <memory>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace platform;

bool AudioItem::IsActive() const {
    return AudioSource && AudioSource->isPlaying();
}

// Fills only the pointers that are null, so groups set by the scene stay. The mixer group must
// come first, since the other two are created as its children.
void AudioManager::EnsureMixerGroups(AudioMixerGroup*& mixer, AudioMixerGroup*& effects,
                                     AudioMixerGroup*& background) {
    AudioMixer& m = AudioSystem::Get().mixer();
    if (!mixer) mixer = &m.CreateGroup("Game", nullptr, "masterVol");
    if (!effects) effects = &m.CreateGroup("Effects", mixer, "effectsMasterVol");
    if (!background) background = &m.CreateGroup("Background", mixer, "backgroundMasterVol");
}

void AudioManager::Awake() {
    Singleton = this;
    EnsureMixerGroups(Mixer, EffectsMixer, BackgroundMixer);
}

void AudioManager::OnDestroy() {
    if (Singleton == this) Singleton = nullptr;
}

// The reference points into the vector, so it holds only until the pool next grows.
AudioItem& AudioManager::GetAvailableItem() {
    for (auto& item : _audioPool)
        if (!item.IsActive()) return item;
    AudioItem item;
    item.AudioSource = gameObject().AddComponent<platform::AudioSource>();
    _audioPool.push_back(item);

    return _audioPool.back();
}

void AudioManager::PreloadSources(int count) {
    _audioPool.reserve(static_cast<size_t>(std::max(count, 0)));
    // Sources already pooled count towards the total: with 3 present and a count of 8, five are
    // added.
    while (static_cast<int>(_audioPool.size()) < count) {
        AudioItem item;
        item.AudioSource = gameObject().AddComponent<platform::AudioSource>();
        _audioPool.push_back(item);
    }
}

const SerializableAudioType* AudioManager::PickEntry(::AudioType type, bool random) const {
    // Counted then walked again rather than gathered: every arrow shot plays a sound.
    auto matches = [type](const SerializableAudioType& e) { return e.AudioType == type && e.AudioClip; };
    int count = 0;
    for (auto& e : AllAudioTypes) count += matches(e);
    if (count == 0) return nullptr;
    // Only matching entries lower pick. With pick at 2, the first two matches bring it to 0 and
    // the third is returned.
    int pick = random ? Random::Get().Range(0, count - 1) : 0;
    for (auto& e : AllAudioTypes)
        if (matches(e) && pick-- == 0) return &e;
    return nullptr;
}

AudioItem* AudioManager::PlayEntry(const SerializableAudioType& entry, bool loop, float pitch) {
    AudioItem& item = GetAvailableItem();
    platform::AudioSource& src = *item.AudioSource;
    src.outputAudioMixerGroup = entry.MixerGroup ? entry.MixerGroup : Mixer;
    // Tagged on each use, since a reused item still carries the type of its last sound, and Stop
    // and IsPlaying search by this tag.
    item.AudioType = entry.AudioType;
    src.clip = entry.AudioClip;
    src.volume = entry.Volume;
    src.loop = loop;
    src.pitch = pitch;
    src.Play();
    return &item;
}

void AudioManager::PlayRandom(::AudioType audioType, bool loop) {
    if (const auto* entry = PickEntry(audioType, true)) PlayEntry(*entry, loop, 1);
}

void AudioManager::Play(::AudioType audioType, bool loop, float fade, float pitch) {
    const auto* entry = PickEntry(audioType, true);
    if (!entry) return;
    AudioItem* item = PlayEntry(*entry, loop, pitch);
    if (fade <= 0) return;
    // The fade follows the source itself, because the item may move when the pool grows.
    Ref<platform::AudioSource> src(item->AudioSource);
    float target = entry->Volume;
    src->volume = 0;
    // The lambda captures nothing and takes its values as parameters: a coroutine copies those
    // into its frame, while captures would die with the temporary lambda at the first suspension.
    StartRoutine([](Ref<platform::AudioSource> s, float to, float seconds) -> Routine {
        for (float t = 0; s && t < seconds; t += GameTime().deltaTime()) {
            // With a target of 0.8 and a fade of 2 seconds, the volume at 0.5 seconds is 0.2.
            s->volume = to * t / seconds;
            co_await NextFrame();
        }
        if (s) s->volume = to;
    }(src, target, fade));
}

// Each call creates its own object, which Stop and IsPlaying do not see. With no matching entry
// the source still comes back, but without a clip, and starting it is left to the caller.
AudioSource* AudioManager::Play3D(::AudioType audioType, bool loop, bool random) {
    auto* go = GameObject::Create("3DSound");
    auto* src = go->AddComponent<platform::AudioSource>();
    src->playOnAwake = false;
    if (const auto* entry = PickEntry(audioType, random)) {
        src->outputAudioMixerGroup = entry->MixerGroup ? entry->MixerGroup : Mixer;
        src->clip = entry->AudioClip;
        src->volume = entry->Volume;
    }
    src->loop = loop;
    src->spatialBlend = 1;
    return src;
}

void AudioManager::Stop(::AudioType audioType, float fade, std::function<void()> callback) {
    // Gathered up front, so a source that starts this type later in the fade is not added to it.
    std::vector<Ref<platform::AudioSource>> playing;
    for (auto& item : _audioPool)
        if (item.IsActive() && item.AudioType == audioType) playing.emplace_back(item.AudioSource);
    // Without a fade, or with nothing to stop, the callback runs before Stop returns; otherwise it
    // runs in a later frame.
    if (fade <= 0 || playing.empty()) {
        for (auto& s : playing) s->Stop();
        if (callback) callback();
        return;
    }
    // All of them fade together; the callback runs once every one is silent.
    StartRoutine([](std::vector<Ref<platform::AudioSource>> srcs, float seconds,
                    std::function<void()> done) -> Routine {
        // Each source fades from its own current volume, which may be partway through a fade-in.
        std::vector<float> start;
        for (auto& s : srcs) start.push_back(s ? s->volume : 0);
        for (float t = 0; t < seconds; t += GameTime().deltaTime()) {
            for (size_t i = 0; i < srcs.size(); ++i)
                if (srcs[i]) srcs[i]->volume = start[i] * (1 - t / seconds);
            co_await NextFrame();
        }
        for (size_t i = 0; i < srcs.size(); ++i)
            if (srcs[i]) {
                // Stopped before its volume is put back, so the restored level is not heard.
                srcs[i]->Stop();
                srcs[i]->volume = start[i];
            }
        if (done) done();
    }(std::move(playing), fade, std::move(callback)));
}

bool AudioManager::IsPlaying(::AudioType audioType) const {
    for (auto& item : _audioPool)
        if (item.IsActive() && item.AudioType == audioType) return true;
    return false;
}

namespace {
void SetParam(const char* name, float dB) {
    AudioSystem::Get().mixer().SetFloat(name, dB);
}
}  // namespace

void AudioManager::SetVolumeForAudioTypes(::AudioType, float volume, float) {
    SetParam("backgroundMasterVol", volume);
}
// Despite the name, true makes the music audible at MusicMaxVolume and false silences it.
// MuteEffectsOnly reads its flag the same way.
void AudioManager::MuteMusicOnly(bool enable) {
    SetParam("backgroundMasterVol", enable ? static_cast<float>(MusicMaxVolume) : AudioMixer::kSilenceDb);
}
void AudioManager::MuteEffectsOnly(bool enable) {
    SetParam("effectsMasterVol", enable ? static_cast<float>(EffectsMaxVolume) : AudioMixer::kSilenceDb);
}
void AudioManager::MuteAllSounds() {
    SetParam("masterVol", AudioMixer::kSilenceDb);
}
// 0 dB is unity gain. The music and effects levels have their own parameters, so they come back as
// they were set.
void AudioManager::ActivateAllSounds() {
    SetParam("masterVol", 0);
}
void AudioManager::SetAllSoundStatus(bool enable) {
    SetParam("masterVol", enable ? 0 : AudioMixer::kSilenceDb);
}
