/*
 * Uses the animator set on the component or else one on the same object; with neither, the routine
 * does nothing.
 */
#include "app/SceneOpeningTransition.h"

#include "app/CoverAnimator.h"
#include "platform/core/GameObject.h"

using namespace platform;

namespace {
Routine OpenAtEndOfFrame(CoverAnimator* animator) {
    co_await EndOfFrame();
    if (animator) animator->Play("Open", 0);
}
}  // namespace

void SceneOpeningTransition::Start() {
    if (!animator) animator = GetComponent<CoverAnimator>();
    StartRoutine(OpenAtEndOfFrame(animator));
}
