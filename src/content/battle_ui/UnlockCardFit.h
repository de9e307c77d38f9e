#pragma once
#include "platform/core/Component.h"

namespace platform::ui {
class RectTransform;
}

// The win path's unlock card hangs from the top of the screen under the victory ribbon, with
// the next and menu buttons below it. On a screen shorter than a phone's (a 3:4 tablet) it
// would run into the bottom edge, so it is drawn smaller there until it clears the edge.
class UnlockCardFit : public platform::Component {
public:
    platform::Ref<platform::ui::RectTransform> card;  // pivot on its top edge
    float top = 0;       // canvas units from the canvas's top edge to the card's top
    float depth = 0;     // the card's own units from its top to the lowest button below it
    float maxScale = 1;  // its scale where there is room
    float minScale = 0.5f;
    float margin = 90;  // canvas units kept free above the bottom edge

    // The scale that fits the card into a canvas `height` units tall.
    float ScaleFor(float height) const;
    // How far the card's own units reach below its top edge: the card and what hangs from it.
    static float DepthOf(platform::ui::RectTransform& card);

protected:
    void OnEnable() override { Fit(); }
    void LateUpdate() override { Fit(); }

private:
    void Fit();
};
