#pragma once
#include "platform/anim/StateMachineBehaviour.h"

// State hook of a castle level model: entering its state tells the castle above the
// animated model that the change animation has played (Castle::OnChangeCastle). The
// castle completes every change at once when it starts it, so the hook only finishes
// a change that is still open and is harmless on a finished one.
class OnChangeComplete : public platform::StateMachineBehaviour {
public:
    static constexpr const char* Name = "OnChangeComplete";
    // The state of the level models' controller that carries the hook: the one the
    // "Change" clip leads into when it has played.
    static constexpr const char* HookState = "Changed";

    // Makes the hook known by name to animator controllers (once).
    static void Register();

    void OnStateEnter(platform::Animator& animator, const platform::AnimatorStateInfo& state, int layer) override;
};
