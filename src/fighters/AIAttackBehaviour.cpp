#include "fighters/AIAttackBehaviour.h"

#include <memory>

#include "platform/anim/Animator.h"

using namespace platform;

void AIAttackBehaviour::OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}

void AIAttackBehaviour::Register() {
    StateMachineBehaviour::Register(RegisteredName, [] { return std::make_unique<AIAttackBehaviour>(); });
}
