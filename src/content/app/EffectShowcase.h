#pragma once
#include "platform/core/Component.h"

// Until the battle exists, the Game scene shows the effects and sounds it will use,
// one after another, so both can be judged on screen.
class EffectShowcase : public platform::Component {
public:
    float interval = 1.2f;
    float lifetime = 2.5f;

protected:
    void Start() override;
};
