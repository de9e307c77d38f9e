#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Component.h"

namespace platform {

class AudioMixerGroup;

// Plays clips through the mixer. Fields take effect at once for a new Play and
// from the end of the frame for sounds already playing.
class AudioSource : public Component {
public:
    AudioClipPtr clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    // 0 = plain 2D, 1 = fully positioned from the listener.
    float spatialBlend = 0;
    float minDistance = 1;                             // full volume up to here
    float maxDistance = 50;                            // attenuation stops here
    AudioMixerGroup* outputAudioMixerGroup = nullptr;  // the master when null

    // Restarts the clip from the beginning (one-shots keep playing).
    void Play();
    void Stop();  // everything this source plays, one-shots included
    // Overlaps a sound on top of whatever plays; does not change `clip`.
    void PlayOneShot(AudioClipPtr oneShot, float volumeScale = 1);
    // True while the clip or any one-shot of this source still plays.
    bool isPlaying() const;
    float time() const;  // seconds into `clip`

    // Gains this source would play at now: volume, distance and pan from the listener.
    VoiceParams CurrentParams() const;
    void SyncVoices();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioSystem* system_ = nullptr;
    uint64_t owner_ = 0;
    VoiceId main_;
};

}  // namespace platform
