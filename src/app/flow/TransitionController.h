#pragma once
#include "platform/anim/AnimatorController.h"

namespace platform {
class Animator;
}

// The covering animation's controller: trigger "Translate" plays "Close", whose
// event "AnimEvent" fires when the screen is covered, then "Open" uncovers.
class TransitionController {
public:
    // From assets/animators/Transition.json; a built-in copy when that cannot be read,
    // so a damaged data folder never leaves the game stuck behind a cover.
    static platform::AnimatorControllerPtr Get();
    // How much of the screen a transition animator covers now, 0 to 1.
    static float Coverage(const platform::Animator& animator);
};
