/*
 * Keeps a reachable instance that plays one clip through a single source.
 */
#include "battle_ui/AudioGroups.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

void AudioGroups::Awake() {
    singleton = this;
    if (!AudioSource) AudioSource = GetComponent<platform::AudioSource>();
}

void AudioGroups::OnDestroy() {
    if (singleton == this) singleton = nullptr;
}

void AudioGroups::PlayStoneclip(bool rndPitch, float volume) {
    if (!AudioSource || !Stoneclip) return;
    // Written on every call, as the source is reused: otherwise an earlier random pitch would
    // carry over to an unpitched call.
    AudioSource->pitch = rndPitch ? platform::Random::Get().Range(0.85f, 1.15f) : 1.0f;
    AudioSource->PlayOneShot(Stoneclip, volume);
}
