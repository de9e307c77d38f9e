#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform::ui {
class RectTransform;
}

// A card centred on the screen (the pause card) whose title ribbon must stay in view under the
// settings drawer that hangs from the top edge. On a screen shorter than a phone's (a 3:4
// tablet) the centre rises towards the drawer: the card then moves down just below it, and is
// drawn a little smaller where it would otherwise reach the bottom edge.
class CardBelowDrawer : public platform::Component {
public:
    platform::Ref<platform::ui::RectTransform> card;  // centre anchor and pivot
    platform::Vector2 basePosition{0, 0};             // its place where there is room
    float below = 0;    // canvas units from the top edge the card's top must stay under
    float above = 0;    // how far its ribbon stands out above its top edge (own units)
    float under = 0;    // how far its shadow reaches below its bottom edge (own units)
    float margin = 30;  // canvas units kept free above the bottom edge

    struct Place {
        float y;  // anchored y of the card's centre
        float scale;
    };
    // Where the card goes in a canvas `height` units tall.
    Place PlaceFor(float height) const;

protected:
    void OnEnable() override { Fit(); }
    void LateUpdate() override { Fit(); }

private:
    void Fit();
};
