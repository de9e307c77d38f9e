/*
 * Builds tweens that each animate one interface value. On wraps a component's getter and setter
 * around a weak reference and hands them to the tween library, with the component's object as the
 * target. The public functions supply just the accessor pair, the end value and the duration, so
 * lifetime handling stays in one place.
 */
#include "platform/ui/RectTweens.h"

#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

namespace {

// The tween aims at the object; the component it writes is held weakly as well, so a
// tween given another target never writes into a destroyed one.
template <class C, class T, class Get, class Set>
Tween On(C& component, Get get, Set set, T to, float duration) {
    Ref<C> c(&component);
    // Once the component is gone, the getter yields a default T and the setter does nothing.
    auto getter = [c, get]() -> T { return c ? get(*c) : T{}; };
    auto setter = [c, set](T v) {
        if (c) set(*c, v);
    };
    return Tweens::Value<T>(getter, setter, to, duration).SetTarget(&component.gameObject());
}

}  // namespace

Tween RectTweens::AnchorPos(RectTransform& rt, Vector2 to, float duration) {
    return On(
        rt, [](RectTransform& r) { return r.anchoredPosition(); },
        [](RectTransform& r, Vector2 v) { r.SetAnchoredPosition(v); }, to, duration);
}

Tween RectTweens::AnchorPosX(RectTransform& rt, float to, float duration) {
    return On(
        rt, [](RectTransform& r) { return r.anchoredPosition().x; },
        [](RectTransform& r, float v) {
            // y is read again at each write, so an AnchorPosY tween can run on the same rectangle
            // at the same time.
            r.SetAnchoredPosition({v, r.anchoredPosition().y});
        },
        to, duration);
}

Tween RectTweens::AnchorPosY(RectTransform& rt, float to, float duration) {
    return On(
        rt, [](RectTransform& r) { return r.anchoredPosition().y; },
        [](RectTransform& r, float v) {
            r.SetAnchoredPosition({r.anchoredPosition().x, v});
        },
        to, duration);
}

// Growth spreads around the pivot: with pivot 0.5, going from 100 to 200 moves offsetMin by -50
// and offsetMax by +50 on that axis.
Tween RectTweens::SizeDelta(RectTransform& rt, Vector2 to, float duration) {
    return On(
        rt, [](RectTransform& r) { return r.sizeDelta(); },
        [](RectTransform& r, Vector2 v) { r.SetSizeDelta(v); }, to, duration);
}

Tween RectTweens::OffsetMin(RectTransform& rt, Vector2 to, float duration) {
    return On(
        rt, [](RectTransform& r) { return r.offsetMin(); },
        [](RectTransform& r, Vector2 v) { r.SetOffsetMin(v); }, to, duration);
}

Tween RectTweens::OffsetMax(RectTransform& rt, Vector2 to, float duration) {
    return On(
        rt, [](RectTransform& r) { return r.offsetMax(); },
        [](RectTransform& r, Vector2 v) { r.SetOffsetMax(v); }, to, duration);
}

Tween RectTweens::Fade(Graphic& g, float alpha, float duration) {
    // Alpha only; the colour channels are read again every frame.
    return On(
        g, [](Graphic& x) { return x.color.a; }, [](Graphic& x, float a) { x.color.a = a; }, alpha, duration);
}

// Writes the group's alpha alone; the graphics keep their own colours, and drawColor applies the
// group on top.
Tween RectTweens::Fade(CanvasGroup& g, float alpha, float duration) {
    return On(
        g, [](CanvasGroup& x) { return x.alpha; }, [](CanvasGroup& x, float a) { x.alpha = a; }, alpha,
        duration);
}

Tween RectTweens::FillAmount(Image& image, float to, float duration) {
    return On(
        image, [](Image& x) { return x.fillAmount; }, [](Image& x, float v) { x.fillAmount = v; }, to,
        duration);
}

}  // namespace platform::ui
