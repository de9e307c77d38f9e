/*
 * Works out the card's place on enable and again each late update, from the base position and the
 * canvas height, not from where the card stands now, so repeated fits do not drift.
 */
#include "content/battle_ui/CardBelowDrawer.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

CardBelowDrawer::Place CardBelowDrawer::PlaceFor(float height) const {
    const ui::RectTransform* rt = card.get();
    const float size = rt ? rt->sizeDelta().y : 0;
    // Distances from the canvas's top edge, growing downwards.
    const float centre = height / 2 - basePosition.y;
    const float top = centre - size / 2 - above;
    if (top >= below) return {basePosition.y, 1};
    // With height 1440, card 1000, above 85, under 22, below 300 and base y 0, top is 135, so the
    // card moves: scale stays 1 and y becomes -165.
    const float whole = above + size + under;
    const float scale = whole > 0 ? std::clamp((height - margin - below) / whole, 0.5f, 1.0f) : 1.0f;
    const float newCentre = below + (above + size / 2) * scale;
    return {height / 2 - newCentre, scale};
}

void CardBelowDrawer::Fit() {
    ui::RectTransform* rt = card.get();
    if (!rt) return;
    const Place p = PlaceFor(rt->parentSize().y);
    if (rt->anchoredPosition().y != p.y) rt->SetAnchoredPosition({basePosition.x, p.y});
    if (rt->transform().localScale().x != p.scale)
        rt->transform().SetLocalScale(Vector3(p.scale, p.scale, 1));
}
