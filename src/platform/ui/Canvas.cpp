/*
 * Keeps the shared list of enabled canvases that per-frame work starts from, and derives each
 * canvas's scale, size and sorting order. Root canvases compute these from the screen and their
 * own fields, while nested ones defer to their rectangle or an ancestor.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

void Canvas::OnEnable() {
    live_.emplace_back(this);
}

void Canvas::OnDisable() {
    // Expired references are swept out in the same pass.
    std::erase_if(live_, [this](const Ref<Canvas>& c) { return !c || c == this; });
}

void Canvas::CollectLive(std::vector<Canvas*>& out) {
    out.clear();
    // Weak, so a canvas that went without saying goodbye is skipped, never read.
    for (const Ref<Canvas>& c : live_)
        if (Canvas* canvas = c.get(); canvas && !canvas->IsDestroyRequested()) out.push_back(canvas);
}

bool Canvas::isRootCanvas() const {
    auto* rt = GetComponent<RectTransform>();
    return !rt || !rt->parentRect();
}

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) {
        auto* rt = GetComponent<RectTransform>();
        Canvas* root = rt ? rt->rootCanvas() : nullptr;
        // Without the check against this, a canvas returned as its own root would recurse forever.
        return root && root != this ? root->scaleFactor() : 1.0f;
    }
    float rw = referenceResolution.x > 0 ? referenceResolution.x : 1;
    float rh = referenceResolution.y > 0 ? referenceResolution.y : 1;
    float lw = std::log2(static_cast<float>(Screen::width()) / rw);
    float lh = std::log2(static_cast<float>(Screen::height()) / rh);
    float m = math::Clamp01(matchWidthOrHeight);
    // With a 1080x1920 reference, a 2160x1920 screen and a match of 0.5, lw is 1 and lh is 0,
    // giving 2^0.5, about 1.41.
    return std::exp2(lw + (lh - lw) * m);
}

Vector2 Canvas::size() const {
    // A canvas that is not a root has a RectTransform, so the pointer needs no check.
    if (!isRootCanvas()) return GetComponent<RectTransform>()->rect().size();
    float k = scaleFactor();
    return {Screen::width() / k, Screen::height() / k};
}

int Canvas::effectiveSortingOrder() const {
    if (isRootCanvas() || overrideSorting) return sortingOrder;
    // The nearest ancestor that overrides sorting or is a root decides; plain nested canvases
    // between are passed over.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>(); c && (c->overrideSorting || c->isRootCanvas()))
            return c->sortingOrder;
    return sortingOrder;
}

}  // namespace platform::ui
