#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform::ui {
class RectTransform;
}

// The tournament page's card and the leaderboard's card are laid out for a phone's height.
// On a shorter canvas (a 3:4 tablet) the card's ribbon would reach what sits along the top
// edge and its foot what sits along the bottom, so there the card is drawn smaller and held
// between the two; on a narrow one (a tall phone) its ribbon would run off the sides, so
// there it is drawn smaller too. Where there is room it stays as built, at full size.
class CardFit : public platform::Component {
public:
    platform::Ref<platform::ui::RectTransform> card;  // centre anchor and pivot
    platform::Vector2 home{0, 0};                     // its anchored position where there is room
    float above = 0;   // the card's own units from its centre up to its highest part (the ribbon)
    float below = 0;   // ... and down to its lowest (the shadow)
    float top = 0;     // canvas units kept free under the top edge
    float bottom = 0;  // canvas units kept free above the bottom edge
    float width = 0;   // the card's own units across its widest part (the ribbon)
    float side = 0;    // canvas units kept free at each side
    float minScale = 0.6f;

    // The card's scale on a canvas `canvas` units in size, and the height of its centre.
    float ScaleFor(platform::Vector2 canvas) const;
    float YFor(float height, float scale) const;

protected:
    void OnEnable() override { Fit(); }
    void LateUpdate() override { Fit(); }

private:
    void Fit();
};
