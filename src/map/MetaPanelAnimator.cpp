/*
 * Fades and slides a panel between open and closed; any state other than "MetaOpen" counts as
 * closed.
 */
#include "map/MetaPanelAnimator.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTweens.h"

using namespace platform;

void MetaPanelAnimator::CrossFade(const std::string& state, float transitionTime) {
    state_ = state;
    if (enabled()) Apply(transitionTime > 0 ? transitionTime : seconds);
}

void MetaPanelAnimator::OnEnable() {
    Apply(seconds);
}

void MetaPanelAnimator::OnDestroy() {
    fade_.Kill();
    slide_.Kill();
}

void MetaPanelAnimator::Apply(float duration) {
    const bool open = state_ == "MetaOpen";
    if (Panel) {
        fade_.Kill();
        // Input follows the new state at once, not when the fade ends, so a panel on its way out
        // no longer takes taps.
        Panel->blocksRaycasts = open;
        Panel->interactable = open;
        fade_ = ui::RectTweens::Fade(*Panel, open ? 1.0f : 0.0f, duration);
    }
    if (Slide) {
        slide_.Kill();
        // With the default fields, closing moves the panel to y = 0 - 220 = -220.
        slide_ = ui::RectTweens::AnchorPosY(*Slide, open ? openY : openY - slideDistance, duration);
    }
}
