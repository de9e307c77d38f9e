#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/core/Engine.h"

namespace platform {

class AudioSource;

struct AudioSettings {
    // Never opens a device; the mixer advances with the frame time instead.
    bool headless = false;
    int sampleRate = 48000;
    int bufferFrames = 1024;
    int maxVoices = 64;
};

// Identifies one playing voice; a stale id simply reads "not playing".
struct VoiceId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 = none
    explicit operator bool() const { return generation != 0; }
};

// What the main thread tells the mixer about a voice.
struct VoiceParams {
    float gainLeft = 1, gainRight = 1;  // volume, distance and pan
    float pitch = 1;
    bool loop = false;
    AudioMixerGroup* group = nullptr;  // the master when null
};

// Our own mixer: float stereo at 48 kHz, mixed in SDL's audio callback. Without a device
// (headless, the dummy driver, or a failed open) the voices move on on the main thread,
// once per frame for the frame's real time, so playback state stays observable.
class AudioSystem final : public EngineSystem {
public:
    explicit AudioSystem(AudioSettings settings = {});
    ~AudioSystem() override;

    // The engine's audio system; adds a headless one when none was added.
    static AudioSystem& Get();
    static AudioSystem* TryGet();

    // The device opens on a thread of its own after construction: false until then.
    bool deviceOpen() const { return device_.load() != 0; }
    // Returns once the device is open or has failed to open (at once without one).
    void WaitForDevice();
    int sampleRate() const { return settings_.sampleRate; }
    AudioMixer& mixer() { return mixer_; }
    SoundLibrary& sounds() { return sounds_; }

    // Voices. `owner` groups the voices of one source.
    VoiceId StartVoice(AudioClipPtr clip, const VoiceParams& params, uint64_t owner, float volumeScale = 1,
                       bool oneShot = false);
    void StopVoice(VoiceId id);
    void StopOwner(uint64_t owner);
    // Applies new parameters to every voice of `owner` (one-shots keep their own scale).
    void UpdateOwner(uint64_t owner, const VoiceParams& params);
    bool IsPlaying(VoiceId id) const;
    bool IsOwnerPlaying(uint64_t owner) const;
    float VoiceTime(VoiceId id) const;  // seconds into the clip
    int activeVoiceCount() const;

    // Mixes `frames` stereo frames into `out` (interleaved, overwritten).
    void Render(float* out, int frames);
    // Without a device: moves the voices on by this much time (nothing is mixed).
    void Advance(double seconds);

    SystemPhase phase() const override { return SystemPhase::EndOfFrame; }
    void OnFrameEnd() override;
    void OnShutdown() override;

    // Room for n sources playing at once, taken at load so enabling them later grows nothing.
    void ReserveSources(size_t n) { sources_.reserve(n); }

    // Internal to the audio module.
    void Register(AudioSource* s);
    void Unregister(AudioSource* s);
    uint64_t NewOwnerId() { return ++lastOwner_; }

private:
    struct Voice {
        AudioClipPtr clip;
        double position = 0;  // in clip frames
        float curLeft = 0, curRight = 0;
        VoiceParams params;
        float scale = 1;
        bool oneShot = false;
        uint64_t owner = 0;
        uint32_t generation = 0;
        bool active = false;
    };
    void MixVoice(Voice& v, float* out, int frames, float busGain);
    void Limit(float* out, int frames);
    // Moves a voice on by `frames` as mixing would, without touching samples.
    void SkipVoice(Voice& v, int frames, float targetL, float targetR);
    static void Callback(void* user, uint8_t* stream, int len);
    void SyncSources();
    void OpenDevice();

    AudioSettings settings_;
    AudioMixer mixer_;
    SoundLibrary sounds_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    uint32_t nextGeneration_ = 1;
    std::atomic<uint32_t> device_{0};
    bool sdlInited_ = false;  // written by the opener; read after it is joined
    std::thread opener_;
    double pendingFrames_ = 0;
    float limiterGain_ = 1.0f;  // the mix's turn-down after a peak, under the mutex
    int limiterHold_ = 0;       // frames the turn-down is still held
    std::vector<AudioSource*> sources_;
    uint64_t lastOwner_ = 0;
    bool warnedFull_ = false;
};

}  // namespace platform
