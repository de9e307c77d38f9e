#include "content/app/TransitionCoverView.h"

#include <algorithm>

#include "app/flow/TransitionController.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace platform;

void TransitionCoverView::LateUpdate() {
    if (!animator || !cover) return;
    float c = TransitionController::Coverage(*animator);
    // Ease in and out so the cover settles softly.
    float eased = c * c * (3 - 2 * c);
    const bool leaving = animator->GetCurrentAnimatorStateInfo(0).IsName("Open");
    switch (style) {
        case Style::Fade:
            cover->fillMethod = ui::FillMethod::None;
            cover->color.a = eased * maxAlpha;
            break;
        case Style::WipeDown:
            // In from the top, out through the bottom.
            cover->fillMethod = ui::FillMethod::Vertical;
            cover->fillOrigin = leaving ? 0 : 1;
            cover->fillAmount = eased;
            cover->color.a = maxAlpha;
            break;
        case Style::WipeRight:
            cover->fillMethod = ui::FillMethod::Horizontal;
            cover->fillOrigin = leaving ? 1 : 0;
            cover->fillAmount = eased;
            cover->color.a = maxAlpha;
            break;
    }
    cover->raycastTarget = c > 0.01f;
    cover->gameObject().SetActive(true);
    // Only over a (nearly) whole cover: the caption is not clipped to a part-way wipe.
    if (caption) caption->color.a = std::clamp((c - 0.85f) / 0.1f, 0.0f, 1.0f);
}
