#include "content/app/TransitionCoverView.h"

#include "app/TransitionController.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

void TransitionCoverView::LateUpdate() {
    if (!animator || !cover) return;
    float c = TransitionController::Coverage(*animator);
    // Ease in and out so the cover settles softly.
    float eased = c * c * (3 - 2 * c);
    cover->color.a = eased * maxAlpha;
    cover->raycastTarget = c > 0.01f;
    cover->gameObject().SetActive(true);
}
