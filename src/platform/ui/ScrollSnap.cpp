/*
 * Treats the active children of the content as pages and eases the content until the chosen one is
 * centred. GoToPage is where page_ changes: the end of a drag reaches it with the nearest or the
 * swiped page, and it either jumps there or sets snapping_ for LateUpdate to work off over the
 * next frames. A new drag clears snapping_, so the finger wins over the easing. Moves go through
 * the ScrollRect's SetContentPosition, so its bounds and its event apply here too.
 */
#include "platform/ui/ScrollSnap.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace platform::ui {

ScrollRect* ScrollSnap::scroll() const {
    return GetComponent<ScrollRect>();
}

int ScrollSnap::pageCount() const {
    ScrollRect* s = scroll();
    if (!s || !s->content) return 0;
    int n = 0;
    for (Transform* t : s->content->transform().children()) n += t->gameObject().activeSelf();
    return n;
}

float ScrollSnap::panelWidth() const {
    ScrollRect* s = scroll();
    RectTransform* v = s ? (s->viewport ? s->viewport.get() : GetComponent<RectTransform>()) : nullptr;
    return v ? v->rect().width : 0;
}

// Callers must have checked that there is a scroll with content. A page that is not found, or has
// no rectangle, yields the current x, so nothing moves.
float ScrollSnap::TargetX(int page) const {
    ScrollRect* s = scroll();
    RectTransform* v = s->viewport ? s->viewport.get() : GetComponent<RectTransform>();
    int i = 0;
    for (Transform* t : s->content->transform().children()) {
        if (!t->gameObject().activeSelf()) continue;
        if (i++ != page) continue;
        auto* rt = t->gameObject().GetComponent<RectTransform>();
        if (!rt || !v) break;
        float scale = s->content->lossyScale2D().x;
        // A viewport centre at 400 and a page centre at 1000 give -600: the content goes left to
        // show a page further right.
        float shift = v->canvasRect().center().x - rt->canvasRect().center().x;
        return s->content->anchoredPosition().x + shift / (scale != 0 ? scale : 1);
    }
    return s->content->anchoredPosition().x;
}

int ScrollSnap::NearestPage() const {
    int best = 0;
    float bestD = 1e30f;
    float x = scroll()->content->anchoredPosition().x;
    for (int i = 0; i < pageCount(); ++i) {
        float d = std::abs(TargetX(i) - x);
        // Strictly less, so of two equally near pages the lower index wins.
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

void ScrollSnap::GoToPage(int page, bool animate) {
    ScrollRect* s = scroll();
    int n = pageCount();
    if (!s || !s->content || n == 0) return;
    page = math::Clamp(page, 0, n - 1);
    bool changed = page != page_;
    page_ = page;
    // A glide left over from the drag would otherwise pull against the snap.
    s->StopMovement();
    if (animate) {
        snapping_ = true;
    } else {
        Vector2 p = s->content->anchoredPosition();
        s->SetContentPosition({TargetX(page), p.y});
        snapping_ = false;
    }
    // Raised last, when page_ and the snapping state are settled. Going to the current page again
    // centres it without an event.
    if (changed) onPageChanged.Invoke(page);
}

void ScrollSnap::OnBeginDrag(PointerEventData&) {
    ScrollRect* s = scroll();
    if (!s || !s->content) return;
    snapping_ = false;
    dragStartPage_ = page_;
    dragStartX_ = s->content->anchoredPosition().x;
}

void ScrollSnap::OnEndDrag(PointerEventData&) {
    ScrollRect* s = scroll();
    if (!s || !s->content || pageCount() == 0) return;
    float moved = s->content->anchoredPosition().x - dragStartX_;
    // At a width of 800 and a swipeFraction of 0.25, the content must move more than 200 to turn
    // the page.
    float w = panelWidth();
    int target = NearestPage();
    // A swipe past the threshold turns one page even when the nearest is still the old one.
    if (w > 0 && std::abs(moved) > swipeFraction * w && target == dragStartPage_)
        target = dragStartPage_ + (moved < 0 ? 1 : -1);
    // A swipe beyond the first or last page asks for -1 or the page count; GoToPage clamps both.
    GoToPage(target, true);
}

void ScrollSnap::LateUpdate() {
    ScrollRect* s = scroll();
    if (!snapping_ || !s || !s->content || s->isDragging()) return;
    s->StopMovement();
    float dt = Engine::Get().time().unscaledDeltaTime();
    Vector2 p = s->content->anchoredPosition();
    float target = TargetX(page_);
    // The share of the remaining way depends on elapsed time, not frames: at snapSpeed 12, a
    // sixtieth of a second covers about 18%.
    float k = 1 - std::exp(-snapSpeed * dt);
    float x = p.x + (target - p.x) * k;
    // The approach gets ever slower without arriving, so the last half unit is taken in one step.
    if (std::abs(target - x) < 0.5f) {
        x = target;
        snapping_ = false;
    }
    s->SetContentPosition({x, p.y});
}

}  // namespace platform::ui
