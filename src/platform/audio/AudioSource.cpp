/*
 * Turns a component's fields into voices of the AudioSystem. Awake takes an owner id that tags
 * each voice started here, so Stop, isPlaying and SyncVoices reach the clip and its one-shots
 * together, while main_ singles out the clip's voice for restarting and timing. CurrentParams
 * works out the gains both when a sound starts and at each sync.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"

namespace platform {

void AudioSource::Awake() {
    system_ = &AudioSystem::Get();
    owner_ = system_->NewOwnerId();
    system_->Register(this);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    if (!system_) return;
    system_->StopOwner(owner_);
    // The system keeps raw pointers and calls them each frame, so the source must leave its list
    // before it goes.
    system_->Unregister(this);
    system_ = nullptr;
}

VoiceParams AudioSource::CurrentParams() const {
    VoiceParams p;
    p.pitch = pitch;
    p.loop = loop;
    p.group = outputAudioMixerGroup;
    float v = mute ? 0.0f : std::max(0.0f, volume);
    float left = 1, right = 1;
    float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    AudioListener* listener = blend > 0 ? AudioListener::TryGet() : nullptr;
    if (listener) {
        Vector3 offset = transform().position() - listener->transform().position();
        float d = math::Magnitude(offset);
        float minD = std::max(0.01f, minDistance);
        float maxD = std::max(minD, maxDistance);
        // Inverse-distance rolloff, as ears hear it, held constant past the far distance.
        float att = minD / std::clamp(d, minD, maxD);
        // At the listener's own position there is no direction to divide by, so the pan stays
        // centred.
        float pan = d > 1e-4f ? math::Dot(offset / d, listener->transform().right()) : 0.0f;
        // Constant-power pan, scaled so a centred sound keeps unit gain.
        float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * math::Pi / 4.0f;
        // Pan 0 gives an angle of pi/4, where cos and sin are both about 0.707, so each side comes
        // to att; fully right gives 0 and about 1.41 * att.
        float l3 = std::cos(angle) * std::sqrt(2.0f) * att, r3 = std::sin(angle) * std::sqrt(2.0f) * att;
        left = 1 + (l3 - 1) * blend;
        right = 1 + (r3 - 1) * blend;
    }
    p.gainLeft = v * left;
    p.gainRight = v * right;
    return p;
}

void AudioSource::Play() {
    if (!system_) return;
    system_->StopVoice(main_);
    main_ = {};
    if (!clip || !isActiveAndEnabled()) return;
    main_ = system_->StartVoice(clip, CurrentParams(), owner_);
}

void AudioSource::Stop() {
    if (!system_) return;
    system_->StopOwner(owner_);
    main_ = {};
}

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
    if (!system_ || !oneShot || !isActiveAndEnabled()) return;
    // The scale is kept apart from the params, so a later sync replaces those without losing it.
    system_->StartVoice(std::move(oneShot), CurrentParams(), owner_, std::max(0.0f, volumeScale), true);
}

bool AudioSource::isPlaying() const {
    return system_ && system_->IsOwnerPlaying(owner_);
}

float AudioSource::time() const {
    return system_ ? system_->VoiceTime(main_) : 0.0f;
}

void AudioSource::SyncVoices() {
    if (system_ && system_->IsOwnerPlaying(owner_)) system_->UpdateOwner(owner_, CurrentParams());
}

}  // namespace platform
