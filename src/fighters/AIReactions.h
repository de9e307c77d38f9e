#pragma once
#include "platform/core/Component.h"
#include "platform/tween/Tween.h"

// Random head reactions of a rival (for scene bindings).
class AIReactions : public platform::Component {
public:
    // Out of 2000: a head shake, a nod, else nothing.
    static constexpr int ShakeChance = 333, NodChance = 300;

    platform::Tween ShakeHead, ShakeHeadUpAndDown;  // prepared paused, played from the start by React
    void React();
};
