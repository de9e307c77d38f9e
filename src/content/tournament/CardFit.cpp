#include "content/tournament/CardFit.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

float CardFit::ScaleFor(Vector2 canvas) const {
    float s = 1;
    if (above + below > 0) s = std::min(s, (canvas.y - top - bottom) / (above + below));
    if (width > 0) s = std::min(s, (canvas.x - 2 * side) / width);
    return std::clamp(s, minScale, 1.0f);
}

float CardFit::YFor(float height, float scale) const {
    const float highest = height / 2 - top - scale * above;     // the ribbon just under the top band
    const float lowest = -height / 2 + bottom + scale * below;  // the foot just over the bottom band
    // Too short even at the smallest scale: keep the ribbon in view, the foot gives way.
    if (lowest > highest) return highest;
    return std::clamp(home.y, lowest, highest);
}

void CardFit::Fit() {
    ui::RectTransform* rt = card.get();
    if (!rt) return;
    const Vector2 canvas = rt->parentSize();
    const float h = canvas.y;
    if (h <= 0) return;
    const float s = ScaleFor(canvas);
    if (rt->transform().localScale().x != s) rt->transform().SetLocalScale(Vector3(s, s, 1));
    const Vector2 at(home.x, YFor(h, s));
    if (rt->anchoredPosition() != at) rt->SetAnchoredPosition(at);
}
