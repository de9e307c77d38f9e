/*
 * Works out the colour a graphic is drawn with: its own colour times the tint of the control that
 * shows its state through it, with the canvas groups' alpha on top. Nothing is cached here, so
 * each call walks the tree again.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace platform::ui {

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

const Selectable* Graphic::tintSource() const {
    // The control on this object (its default target), or one up the tree that names this graphic.
    for (auto* s : gameObject().GetComponents<Selectable>())
        if (s->enabled() && (!s->targetGraphic || s->targetGraphic == this)) return s;
    // Up the tree the control must name this graphic; a parent control without a target does not
    // tint it.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        for (auto* s : t->gameObject().GetComponents<Selectable>())
            if (s->enabled() && s->targetGraphic == this) return s;
    return nullptr;
}

Color Graphic::drawColor() const {
    Color c = color;
    if (const Selectable* s = tintSource()) {
        Color t = s->currentTint();
        c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
    }
    c.a *= GroupAlpha(gameObject());
    return c;
}

}  // namespace platform::ui
