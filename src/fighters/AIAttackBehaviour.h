#pragma once
#include "platform/anim/StateMachineBehaviour.h"

// Animation-state hook: entering the state cross-fades at once to a random state "2".."13".
class AIAttackBehaviour : public platform::StateMachineBehaviour {
public:
    static constexpr const char* RegisteredName = "AIAttackBehaviour";
    static constexpr int FirstState = 2, LastState = 13;
    void OnStateEnter(platform::Animator& animator, const platform::AnimatorStateInfo& state, int layer) override;
    // Registers the factory under RegisteredName.
    static void Register();
};
