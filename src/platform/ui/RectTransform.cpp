/*
 * Computes layout boxes from anchors, pivot, position and size delta. ComputeFrame is the core: it
 * recurses to the root, then combines position, scale and size on the way back down, and the
 * rectangle and point queries derive their answers from it. The setters only rewrite stored
 * values, so they can be called in any order before a query, but each query walks the whole parent
 * chain.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"

namespace platform::ui {

// Moves the lower-left corner and keeps the upper-right one. With a centred pivot, moving the left
// edge from 0 to 20 narrows the box by 20 and shifts the position by 10.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += offset * (Vector2(1, 1) - pivot_);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += offset * pivot_;
}

void RectTransform::SetInsets(float left, float right, float top, float bottom) {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    SetOffsetMin({left, bottom});
    SetOffsetMax({-right, -top});
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Vector2 ps = parentSize();
    // Takes off what the anchors already span: a parent 800 wide, anchors 0 to 1 and size 300 give
    // -500.
    sizeDelta_[axis] = size - ps[axis] * (anchorMax_[axis] - anchorMin_[axis]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    float a = fromEnd ? 1.0f : 0.0f;
    anchorMin_[axis] = anchorMax_[axis] = a;
    sizeDelta_[axis] = size;
    // From the top or right edge, inset 10, size 100 and a centred pivot give -10 - 50 = -60.
    anchoredPosition_[axis] = fromEnd ? -inset - size * (1 - pivot_[axis]) : inset + size * pivot_[axis];
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

// The climb ends at the first parent without a RectTransform, and only a Canvas on that topmost
// box counts.
Canvas* RectTransform::rootCanvas() const {
    const RectTransform* r = this;
    while (RectTransform* p = r->parentRect()) r = p;
    return r->gameObject().GetComponent<Canvas>();
}

float RectTransform::canvasScale() const {
    Canvas* c = rootCanvas();
    return c ? c->scaleFactor() : 1.0f;
}

RectTransform::Frame RectTransform::ComputeFrame() const {
    Vector3 ls = transform().localScale();
    Vector2 own{ls.x, ls.y};
    RectTransform* parent = parentRect();
    if (!parent) {
        // A root: a canvas covers the screen; anything else is a free box at the origin.
        Canvas* c = gameObject().GetComponent<Canvas>();
        Vector2 size = c ? c->size() : sizeDelta_;
        // This pivot position puts the root's lower-left corner at the origin.
        return {size * pivot_ * own, own, size};
    }
    Frame pf = parent->ComputeFrame();
    // Anchors are measured from the parent's pivot. For an 800 wide parent with a centred pivot,
    // anchors at 1 and position -60 give 400 - 60 = 340.
    Vector2 parentMin = -pf.size * parent->pivot_;
    Vector2 aMin = parentMin + anchorMin_ * pf.size;
    Vector2 aMax = parentMin + anchorMax_ * pf.size;
    Vector2 size = (aMax - aMin) + sizeDelta_;
    Vector2 local = aMin + (aMax - aMin) * pivot_ + anchoredPosition_;
    // The parent's scale moves the pivot; the box's own scale only affects its extent and its
    // children.
    return {pf.pivotPos + local * pf.scale, pf.scale * own, size};
}

Rect RectTransform::rect() const {
    Frame f = ComputeFrame();
    return {-f.size.x * pivot_.x, -f.size.y * pivot_.y, f.size.x, f.size.y};
}

Vector2 RectTransform::parentSize() const {
    if (RectTransform* p = parentRect()) return p->ComputeFrame().size;
    if (Canvas* c = gameObject().GetComponent<Canvas>()) return c->size();
    return sizeDelta_;
}

Rect RectTransform::canvasRect() const {
    Frame f = ComputeFrame();
    Vector2 s = f.size * f.scale;
    Vector2 mn = f.pivotPos - s * pivot_;
    // A negative scale flips the box; keep the rectangle's size positive.
    Rect r{mn.x, mn.y, s.x, s.y};
    if (r.width < 0) r = {r.x + r.width, r.y, -r.width, r.height};
    if (r.height < 0) r = {r.x, r.y + r.height, r.width, -r.height};
    return r;
}

Rect RectTransform::screenRect() const {
    Rect r = canvasRect();
    float k = canvasScale();
    return {r.x * k, r.y * k, r.width * k, r.height * k};
}

Vector2 RectTransform::lossyScale2D() const {
    return ComputeFrame().scale;
}

Vector2 RectTransform::ScreenToLocal(Vector2 screen) const {
    Frame f = ComputeFrame();
    float k = canvasScale();
    Vector2 canvasPoint = screen / k;
    Vector2 s = f.scale;
    // A zero scale cannot be undone, so every point maps to the pivot.
    if (s.x == 0 || s.y == 0) return {0, 0};
    return (canvasPoint - f.pivotPos) / s;
}

}  // namespace platform::ui
