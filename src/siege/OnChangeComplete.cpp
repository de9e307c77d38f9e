/*
 * Finishes an open castle change from an animator state. Register adds the factory under Name on
 * its first call only; on state entry the Castle is looked up on the parent of the animated
 * object.
 */
#include "siege/OnChangeComplete.h"

#include <memory>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "siege/Castle.h"

using namespace platform;

void OnChangeComplete::Register() {
    static bool done = false;
    if (done) return;
    done = true;
    StateMachineBehaviour::Register(Name, [] { return std::make_unique<OnChangeComplete>(); });
}

void OnChangeComplete::OnStateEnter(Animator& animator, const AnimatorStateInfo& /*state*/, int /*layer*/) {
    Transform* parent = animator.transform().parent();
    Castle* castle = parent ? parent->gameObject().GetComponent<Castle>() : nullptr;
    if (!castle) return;
    if (castle->StateChanging || castle->previousCastleIndex != castle->castleIndex) castle->OnChangeCastle();
}
