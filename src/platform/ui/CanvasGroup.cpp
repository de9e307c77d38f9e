/*
 * Folds the enabled groups on an object and its ancestors into one answer, walking upward through
 * ForGroups, which stops when a callback returns false.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"

namespace platform::ui {

namespace {
template <class F>
void ForGroups(const GameObject& g, F&& f) {
    for (const Transform* t = &g.transform(); t; t = t->parent()) {
        for (auto* cg : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!cg->enabled()) continue;
            // The group that ignores its parents is applied first, then ends the walk.
            if (!f(*cg) || cg->ignoreParentGroups) return;
        }
    }
}
}  // namespace

float GroupAlpha(const GameObject& g) {
    float a = 1;
    ForGroups(g, [&](const CanvasGroup& cg) {
        // Nested alphas of 0.5 and 0.5 give 0.25.
        a *= cg.alpha;
        return true;
    });
    return a;
}

bool GroupInteractable(const GameObject& g) {
    bool ok = true;
    ForGroups(g, [&](const CanvasGroup& cg) { return ok = cg.interactable; });
    return ok;
}

bool GroupBlocksRaycasts(const GameObject& g) {
    bool ok = true;
    ForGroups(g, [&](const CanvasGroup& cg) { return ok = cg.blocksRaycasts; });
    return ok;
}

}  // namespace platform::ui
