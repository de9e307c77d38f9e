#pragma once
#include "platform/core/Component.h"

namespace platform {
class Animator;
}

// Reveals a newly started scene: at the end of its first frame the animation
// switches to its state "Open".
class SceneOpeningTransition : public platform::Component {
public:
    platform::Ref<platform::Animator> animator;

protected:
    void Start() override;
};
