#pragma once
#include <atomic>

#include "platform/core/Component.h"

namespace platform {

// Where the player's ears are. 3D sources are attenuated and panned from the first
// enabled listener; `volume` is the master volume of everything heard (0..1).
class AudioListener : public Component {
public:
    inline static std::atomic<float> volume{1.0f};

    // The listener 3D sound is heard from, or null.
    static AudioListener* TryGet();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
