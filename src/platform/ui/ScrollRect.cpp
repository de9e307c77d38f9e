/*
 * Turns pointer drags, direct calls and leftover velocity into an anchored position for the
 * content. These paths meet in SetContentPosition, which bounds the request through Clamp and
 * raises the event only when the content really moves. The drag handlers work from a fixed start
 * point, while LateUpdate measures the resulting motion as velocity during a drag and spends it as
 * a glide afterwards. Edges are compared in canvas space but anchored positions are in the units
 * of the content's parent, so ParentScale converts between them.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

namespace {
// A zero scale becomes 1 on that axis because callers divide by the result.
Vector2 ParentScale(const RectTransform& rt) {
    RectTransform* p = rt.parentRect();
    Vector2 s = p ? p->lossyScale2D() : Vector2(1, 1);
    return {s.x != 0 ? s.x : 1, s.y != 0 ? s.y : 1};
}
}  // namespace

RectTransform* ScrollRect::view() const {
    return viewport ? viewport.get() : GetComponent<RectTransform>();
}

// Works out where the content's rectangle would land at `p` without moving it, then corrects `p`
// by the gap found. A disabled axis keeps its current position even when movement is unrestricted.
Vector2 ScrollRect::Clamp(Vector2 p) const {
    if (!content) return p;
    Vector2 current = content->anchoredPosition();
    if (!horizontal) p.x = current.x;
    if (!vertical) p.y = current.y;
    RectTransform* v = view();
    if (movementType != MovementType::Clamped || !v) return p;
    Vector2 ps = ParentScale(*content);
    Rect c = content->canvasRect();
    Rect vr = v->canvasRect();
    Vector2 shift = (p - current) * ps;
    Vector2 cMin = c.min() + shift, cMax = c.max() + shift;
    Vector2 fix{0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
        float size = cMax[axis] - cMin[axis], vsize = vr.max()[axis] - vr.min()[axis];
        if (size <= vsize) {
            // Short content sits at the left or the top.
            fix[axis] = axis == 0 ? vr.min()[axis] - cMin[axis] : vr.max()[axis] - cMax[axis];
        } else if (cMin[axis] > vr.min()[axis]) {
            // With a viewport of 0..100, content landing at 20..320 gives a fix of -20; landing at
            // -250..50 it would take the branch below and get +50.
            fix[axis] = vr.min()[axis] - cMin[axis];
        } else if (cMax[axis] < vr.max()[axis]) {
            fix[axis] = vr.max()[axis] - cMax[axis];
        }
    }
    return p + fix / ps;
}

void ScrollRect::SetContentPosition(Vector2 p) {
    if (!content) return;
    Vector2 clamped = Clamp(p);
    // Set before the early return, so pulling against an end still updates it while the content
    // stands still.
    overscroll_ = p - clamped;
    if (clamped == content->anchoredPosition()) return;
    content->SetAnchoredPosition(clamped);
    onValueChanged.Invoke(normalizedPosition());
}

Vector2 ScrollRect::normalizedPosition() const {
    RectTransform* v = view();
    if (!content || !v) return {0, 0};
    Rect c = content->canvasRect(), vr = v->canvasRect();
    Vector2 out{0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        float range = c.size()[axis] - vr.size()[axis];
        // A viewport of 0..100 over content at -50..250 has a range of 200 and gives 50 / 200 =
        // 0.25. Content that does not overflow reports left and top, matching where Clamp puts it.
        out[axis] = range > 0.001f ? (vr.min()[axis] - c.min()[axis]) / range : (axis == 1 ? 1.0f : 0.0f);
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 n) {
    RectTransform* v = view();
    if (!content || !v) return;
    Rect c = content->canvasRect(), vr = v->canvasRect();
    Vector2 ps = ParentScale(*content);
    Vector2 p = content->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        float range = c.size()[axis] - vr.size()[axis];
        if (range <= 0) continue;
        // The inverse of normalizedPosition: with a range of 200, 0.25 asks for a left edge 50
        // before the viewport's.
        float wantMin = vr.min()[axis] - n[axis] * range;
        p[axis] += (wantMin - c.min()[axis]) / ps[axis];
    }
    SetContentPosition(p);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!content) return;
    dragging_ = true;
    velocity_ = {0, 0};
    overscroll_ = {0, 0};
    // From the press point, so the content keeps up with the finger across the drag threshold.
    pointerStart_ = e.pressPosition / (content->canvasScale() * ParentScale(*content));
    contentStart_ = lastPos_ = content->anchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!content || !dragging_) return;
    Vector2 pointer = e.position / (content->canvasScale() * ParentScale(*content));
    // Measured from the start of the drag, not added up per event, so after overshooting an end
    // the content waits until the pointer has come back.
    SetContentPosition(contentStart_ + (pointer - pointerStart_));
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    float dt = Engine::Get().time().unscaledDeltaTime();
    // No time has passed, so there is no speed to divide out; lastPos_ stays and the motion counts
    // in the next frame.
    if (dt <= 0) return;
    Vector2 pos = content->anchoredPosition();
    if (dragging_) {
        Vector2 v = (pos - lastPos_) / dt;
        // Smooths out uneven pointer steps: at 60 frames per second a new sample weighs about
        // 0.17, and from 0.1 s upwards it replaces the old speed.
        velocity_ = math::Lerp(velocity_, v, std::min(1.0f, dt * 10));
    } else if (inertia && math::Magnitude(velocity_) > 1) {
        // The power makes the decay independent of frame rate: at 0.135, half a second leaves
        // about 0.37 of the speed.
        velocity_ *= std::pow(decelerationRate, dt);
        Vector2 want = pos + velocity_ * dt;
        SetContentPosition(want);
        Vector2 got = content->anchoredPosition();
        // Hitting an end stops the glide on that axis.
        if (std::abs(got.x - want.x) > 0.01f) velocity_.x = 0;
        if (std::abs(got.y - want.y) > 0.01f) velocity_.y = 0;
    } else {
        velocity_ = {0, 0};
    }
    lastPos_ = content->anchoredPosition();
}

}  // namespace platform::ui
