#pragma once
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

namespace platform::ui {

class RectTransform;
class Graphic;
class CanvasGroup;
class Image;

// Tweens of interface values on the tween library. Each targets the object it
// animates, so it stops when the object is destroyed and KillAll finds it.
class RectTweens {
public:
    static Tween AnchorPos(RectTransform& rt, Vector2 to, float duration);
    static Tween AnchorPosX(RectTransform& rt, float to, float duration);
    static Tween AnchorPosY(RectTransform& rt, float to, float duration);
    static Tween SizeDelta(RectTransform& rt, Vector2 to, float duration);
    // Lower-left and upper-right offsets (the insets of a stretched rectangle).
    static Tween OffsetMin(RectTransform& rt, Vector2 to, float duration);
    static Tween OffsetMax(RectTransform& rt, Vector2 to, float duration);
    static Tween Fade(Graphic& g, float alpha, float duration);
    static Tween Fade(CanvasGroup& g, float alpha, float duration);
    static Tween FillAmount(Image& image, float to, float duration);
};

}  // namespace platform::ui
