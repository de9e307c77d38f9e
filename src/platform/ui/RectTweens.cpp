/*
 * Builds tweens for interface values: each method passes a getter, a setter, an end value and a
 * duration to Tweens and sets the owning game object as target. The lambdas hold a plain pointer
 * to the component, so it must still exist whenever the tween calls them. Layout values go through
 * RectTransform's setters, while colour, alpha and fill amount are written straight to their
 * fields.
 */
#include "platform/ui/RectTweens.h"

#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

Tween RectTweens::AnchorPos(RectTransform& rt, Vector2 to, float duration) {
    RectTransform* r = &rt;
    return Tweens::Value<Vector2>([r] { return r->anchoredPosition(); },
                                  [r](Vector2 v) { r->SetAnchoredPosition(v); }, to, duration)
        .SetTarget(&rt.gameObject());
}

Tween RectTweens::AnchorPosX(RectTransform& rt, float to, float duration) {
    RectTransform* r = &rt;
    return Tweens::Value<float>([r] { return r->anchoredPosition().x; },
                                [r](float v) {
                                    // Reads y afresh at each step, so something else may move y
                                    // meanwhile.
                                    r->SetAnchoredPosition({v, r->anchoredPosition().y});
                                },
                                to, duration)
        .SetTarget(&rt.gameObject());
}

Tween RectTweens::AnchorPosY(RectTransform& rt, float to, float duration) {
    RectTransform* r = &rt;
    return Tweens::Value<float>([r] { return r->anchoredPosition().y; },
                                [r](float v) {
                                    // Keeps the current x, so this can run beside AnchorPosX;
                                    // AnchorPos writes both axes and would clash.
                                    r->SetAnchoredPosition({r->anchoredPosition().x, v});
                                },
                                to, duration)
        .SetTarget(&rt.gameObject());
}

// The end value is the size itself only where the anchors coincide; on stretched anchors it is the
// difference from their span.
Tween RectTweens::SizeDelta(RectTransform& rt, Vector2 to, float duration) {
    RectTransform* r = &rt;
    return Tweens::Value<Vector2>([r] { return r->sizeDelta(); }, [r](Vector2 v) { r->SetSizeDelta(v); }, to,
                                  duration)
        .SetTarget(&rt.gameObject());
}

// The setter changes both position and size delta to hold the opposite corner, so tweens of those
// values would interfere.
Tween RectTweens::OffsetMin(RectTransform& rt, Vector2 to, float duration) {
    RectTransform* r = &rt;
    return Tweens::Value<Vector2>([r] { return r->offsetMin(); }, [r](Vector2 v) { r->SetOffsetMin(v); }, to,
                                  duration)
        .SetTarget(&rt.gameObject());
}

Tween RectTweens::OffsetMax(RectTransform& rt, Vector2 to, float duration) {
    RectTransform* r = &rt;
    return Tweens::Value<Vector2>([r] { return r->offsetMax(); }, [r](Vector2 v) { r->SetOffsetMax(v); }, to,
                                  duration)
        .SetTarget(&rt.gameObject());
}

// Changes the graphic's own alpha, which drawColor still multiplies by the tint and the groups.
Tween RectTweens::Fade(Graphic& g, float alpha, float duration) {
    Graphic* p = &g;
    return Tweens::Fade([p] { return p->color; }, [p](Color c) { p->color = c; }, alpha, duration)
        .SetTarget(&g.gameObject());
}

Tween RectTweens::Fade(CanvasGroup& g, float alpha, float duration) {
    CanvasGroup* p = &g;
    return Tweens::Value<float>([p] { return p->alpha; }, [p](float a) { p->alpha = a; }, alpha, duration)
        .SetTarget(&g.gameObject());
}

// Has no visible effect while fillMethod is None, and Draw clamps values outside 0..1.
Tween RectTweens::FillAmount(Image& image, float to, float duration) {
    Image* p = &image;
    return Tweens::Value<float>([p] { return p->fillAmount; }, [p](float v) { p->fillAmount = v; }, to,
                                duration)
        .SetTarget(&image.gameObject());
}

}  // namespace platform::ui
