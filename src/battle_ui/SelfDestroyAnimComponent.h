#pragma once
#include "platform/anim/StateMachineBehaviour.h"

// On a state's exit, removes the parent of the animated object (the effect's root).
class SelfDestroyAnimComponent : public platform::StateMachineBehaviour {
public:
    void OnStateExit(platform::Animator& animator, const platform::AnimatorStateInfo& state,
                     int layer) override;
    // Makes it available to controllers under its own name.
    static void RegisterHook();
};
