/*
 * Scales a row down to its parent's width, rewriting the scale only when it changes.
 */
#include "content/meta/BarFit.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

float BarFit::ScaleFor(float parentWidth) const {
    if (width <= 0 || parentWidth <= 0) return 1;
    // A 1080 row under a 540 parent gets 0.5.
    return std::min(1.0f, parentWidth / width);
}

void BarFit::Apply() {
    auto* rt = GetComponent<ui::RectTransform>();
    if (!rt) return;
    const float s = ScaleFor(rt->parentSize().x);
    if (rt->transform().localScale().x != s) rt->transform().SetLocalScale(Vector3(s, s, 1));
}
