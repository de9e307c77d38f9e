#pragma once
#include "platform/core/Component.h"

namespace platform::ui {
class RectTransform;
}

// The shop is laid out for a phone's height: top bar, preview, page toggles and a page whose
// bottom strip holds the random-unlock and free-coins buttons. A shorter screen (a 3:4 tablet)
// would cut that strip off under the menu's bar, and a tall narrow phone would cut the page's
// sides, so there the whole body is drawn smaller, the phone's layout kept, filling the width.
// On a screen wider than a page the pages' view is held to one page's width, so the next page
// does not show at its sides. On the object of the body's rectangle.
class ShopBodyFit : public platform::Component {
public:
    float height = 0;  // the body's height in canvas units where it is drawn at full size
    float bottom = 0;  // canvas units left free below it for the menu's bar
    platform::Ref<platform::ui::RectTransform> pageView;  // stretched across the body
    float pageWidth = 0;                                  // one page, in the body's units

    struct Fit {
        float scale, width, height;  // the body's scale and its size in its own units
    };
    // How the body fills a parent of `width` x `parentHeight` canvas units.
    Fit FitFor(float width, float parentHeight) const;

protected:
    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }

private:
    void Apply();
};
