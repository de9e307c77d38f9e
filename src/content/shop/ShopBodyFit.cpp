/*
 * Fits a fixed-layout panel into its parent by shrinking its scale and enlarging its own size to
 * match. FitFor does the arithmetic and Apply writes the result, on enabling and again each
 * LateUpdate, so the panel follows a resized parent.
 */
#include "content/shop/ShopBodyFit.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

// With height 1150, bottom 130 and pageWidth 720, a 720 x 1050 parent leaves 920 of room: scale
// 920 / 1150 = 0.8, size 900 x 1150.
ShopBodyFit::Fit ShopBodyFit::FitFor(float width, float parentHeight) const {
    const float room = std::max(1.0f, parentHeight - bottom);
    float scale = height > room ? room / height : 1.0f;
    // A tall narrow phone: a page must still fit across.
    if (pageWidth > 0 && width > 0) scale = std::min(scale, width / pageWidth);
    return {scale, width / scale, room / scale};
}

void ShopBodyFit::Apply() {
    auto* rt = GetComponent<ui::RectTransform>();
    if (!rt) return;
    const Vector2 parent = rt->parentSize();
    const Fit f = FitFor(parent.x, parent.y);
    // Hung from the top edge, the bar's room kept below.
    const Vector2 size{f.width, f.height};
    if (rt->sizeDelta().x != size.x || rt->sizeDelta().y != size.y || rt->anchorMin().x != 0.5f) {
        rt->SetAnchors({0.5f, 1}, {0.5f, 1});
        rt->SetPivot({0.5f, 1});
        rt->SetAnchoredPosition({0, 0});
        rt->SetSizeDelta(size);
    }
    if (rt->transform().localScale().x != f.scale)
        rt->transform().SetLocalScale(Vector3(f.scale, f.scale, 1));
    if (ui::RectTransform* view = pageView.get()) {
        // In the body's own units: a 900 wide body leaves 90 each side.
        const float side = pageWidth > 0 ? std::max(0.0f, (f.width - pageWidth) / 2) : 0;
        if (view->left() != side || view->right() != side) {
            view->SetLeft(side);
            view->SetRight(side);
        }
    }
}
