/*
 * Ties an effect's life to its animation and registers a factory, so that a state machine can
 * create the behaviour by name.
 */
#include "battle_ui/SelfDestroyAnimComponent.h"

#include <memory>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"

void SelfDestroyAnimComponent::OnStateExit(platform::Animator& animator, const platform::AnimatorStateInfo&,
                                           int) {
    // An animator without a parent is left in place.
    if (auto* parent = animator.transform().parent()) platform::Destroy(&parent->gameObject());
}

void SelfDestroyAnimComponent::RegisterHook() {
    platform::StateMachineBehaviour::Register("SelfDestroyAnimComponent",
                                              [] { return std::make_unique<SelfDestroyAnimComponent>(); });
}
