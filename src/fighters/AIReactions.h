#pragma once
#include "platform/core/Component.h"
#include "platform/tween/Tween.h"

// Random head reactions of a rival (for scene bindings).
class AIReactions : public platform::Component {
public:
    platform::Tween ShakeHead, ShakeHeadUpAndDown;  // prepared paused, played by React
    void React();
};
