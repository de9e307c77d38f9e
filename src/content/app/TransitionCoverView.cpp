#include "content/app/TransitionCoverView.h"

#include "app/CoverAnimator.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

void TransitionCoverView::LateUpdate() {
    if (!animator || !cover) return;
    float c = animator->coverage();
    // Ease in and out so the cover settles softly.
    float eased = c * c * (3 - 2 * c);
    cover->color.a = eased * maxAlpha;
    cover->raycastTarget = c > 0.01f;
    cover->gameObject().SetActive(true);
}
