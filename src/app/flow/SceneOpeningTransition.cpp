/*
 * Start fills in a missing animator or controller, then leaves the switch to "Open" to a routine
 * that tests the animator again after its wait, since it may be gone by then.
 */
#include "app/flow/SceneOpeningTransition.h"

#include "app/flow/TransitionController.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"

using namespace platform;

namespace {
Routine OpenAtEndOfFrame(Ref<Animator> animator) {
    co_await EndOfFrame();
    if (animator) animator->CrossFade("Open", 0);
}
}  // namespace

void SceneOpeningTransition::Start() {
    if (!animator) animator = GetComponent<Animator>();
    if (animator && !animator->controller()) animator->SetController(TransitionController::Get());
    StartRoutine(OpenAtEndOfFrame(Ref<Animator>(animator)));
}
