#pragma once
#include "platform/core/Component.h"

class CoverAnimator;

// Reveals a newly started scene: at the end of its first frame the animation
// switches to its state "Open".
class SceneOpeningTransition : public platform::Component {
public:
    CoverAnimator* animator = nullptr;

protected:
    void Start() override;
};
