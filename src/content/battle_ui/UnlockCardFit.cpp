/*
 * Keeps a card and whatever hangs below it above the canvas's bottom margin by turning the
 * parent's height into a clamped scale.
 */
#include "content/battle_ui/UnlockCardFit.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

float UnlockCardFit::ScaleFor(float height) const {
    if (depth <= 0) return maxScale;
    // With top 200, depth 1000 and margin 90, a height of 1090 gives 800 / 1000 = 0.8.
    return std::clamp((height - top - margin) / depth, minScale, maxScale);
}

float UnlockCardFit::DepthOf(ui::RectTransform& card) {
    const ui::Rect own = card.canvasRect();
    const float cardTop = own.y + own.height;
    float lowest = own.y;
    std::vector<Transform*> open{&card.transform()};
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        if (auto* rt = t->gameObject().GetComponent<ui::RectTransform>())
            lowest = std::min(lowest, rt->canvasRect().y);
        for (Transform* c : t->children()) open.push_back(c);
    }
    // Dividing by the card's present scale keeps the depth the same however small it is drawn.
    const float unit = card.lossyScale2D().y;
    return unit > 0 ? (cardTop - lowest) / unit : 0;
}

void UnlockCardFit::Fit() {
    ui::RectTransform* rt = card.get();
    if (!rt) return;
    const float s = ScaleFor(rt->parentSize().y);
    if (rt->transform().localScale().x != s) rt->transform().SetLocalScale(Vector3(s, s, 1));
}
