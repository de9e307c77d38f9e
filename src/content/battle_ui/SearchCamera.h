#pragma once
#include "platform/core/Component.h"

namespace platform {
class VirtualCamera;
}

// Frames the whole island while the opponent search runs, so the player watches each
// named rival and its castle appear; the battle camera takes over when the battle starts.
class SearchCamera : public platform::Component {
public:
    platform::Ref<platform::VirtualCamera> camera;  // follows a focus point of its own

    // Aims the camera at the level's island (nothing without a level record).
    void Frame();

protected:
    void Start() override;
};
