#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace platform {
class AudioSource;
}

// The brick-stacking sound.
class AudioGroups : public platform::Component {
public:
    static inline AudioGroups* singleton = nullptr;

    platform::AudioSource* AudioSource = nullptr;
    platform::AudioClipPtr Stoneclip;

    // Plays the stone clip over whatever plays, pitched between 0.85 and 1.15 when asked.
    void PlayStoneclip(bool rndPitch, float volume);

protected:
    void Awake() override;
    void OnDestroy() override;
};
