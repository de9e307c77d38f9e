#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform::ui {

class RectTransform;
class Selectable;

// Something drawn inside a rectangle; the event system hits graphics only.
class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // Colour with the tint of the control it shows (pressed, disabled...) and the
    // canvas groups' alpha applied.
    Color drawColor() const;
    // The control whose state tints this graphic, if any.
    const Selectable* tintSource() const;
    // Finer hit shape inside the rectangle (circles override it).
    virtual bool HitsLocal(Vector2 /*screenPoint*/) const { return true; }
    // Draws with ImGui (window only); the caller sets the clip rectangle.
    virtual void Draw() const {}
};

}  // namespace platform::ui
