#include "fighters/AIAttackBehaviour.h"

#include <memory>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Random.h"

using namespace platform;

void AIAttackBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo& /*state*/, int layer) {
    animator.CrossFade(std::to_string(Random::Get().Range(FirstState, LastState)), 0, layer);
}

void AIAttackBehaviour::Register() {
    StateMachineBehaviour::Register(RegisteredName, [] { return std::make_unique<AIAttackBehaviour>(); });
}

namespace {
// Known before any fighter's animator takes its controller (rivals refer to this hook).
const bool kRegistered = (AIAttackBehaviour::Register(), true);
}  // namespace
