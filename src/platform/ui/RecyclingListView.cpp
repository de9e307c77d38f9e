/*
 * Shows a long vertical list through a small window of row objects. SetItemCount turns row heights
 * into a table of top offsets, and the index queries binary-search that table to map the scroll
 * position to rows. UpdateCells compares the window with the live rows, pools those outside it,
 * and fills the gaps with pooled or newly created ones. It runs on scroll events, after jumps and
 * count changes, and in LateUpdate. Row references are weak, so dead ones are dropped before the
 * loops that dereference them.
 */
#include "platform/ui/RecyclingListView.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace platform::ui {

namespace {
// A row whose destruction is requested counts as gone even while its reference still resolves, so
// it is not refilled or reused.
bool Gone(const Ref<RectTransform>& row) {
    return !row || row->IsDestroyRequested();
}
}  // namespace

ScrollRect* RecyclingListView::scroll() const {
    return GetComponent<ScrollRect>();
}

void RecyclingListView::Awake() {
    Subscribe();
}

void RecyclingListView::Subscribe() {
    ScrollRect* s = scroll();
    // Repeated calls do nothing while the ScrollRect stays the same; a different one gets the
    // handler after the old one loses it.
    if (!s || subscribedTo_ == s) return;
    if (ScrollRect* old = subscribedTo_.get()) old->onValueChanged.Unsubscribe(scrollHandle_);
    // Rows follow every scroll step at once: drags, inertia and tweens.
    scrollHandle_ = s->onValueChanged.Subscribe([this](Vector2) { UpdateCells(); });
    subscribedTo_ = s;
}

// The scroll handler and the tween both capture this, so neither may outlive the list.
void RecyclingListView::OnDestroy() {
    scrollTween_.Kill();
    if (ScrollRect* s = subscribedTo_.get()) s->onValueChanged.Unsubscribe(scrollHandle_);
    subscribedTo_.Reset();
}

float RecyclingListView::viewHeight() const {
    ScrollRect* s = scroll();
    RectTransform* v = s && s->viewport ? s->viewport.get() : GetComponent<RectTransform>();
    return v ? v->rect().height : 0.0f;
}

// SetItemCount anchors and pivots the content at its top, so its anchored y grows from 0 as the
// view moves down the list.
float RecyclingListView::scrollY() const {
    ScrollRect* s = scroll();
    return s && s->content ? s->content->anchoredPosition().y : 0.0f;
}

float RecyclingListView::contentHeight() const {
    if (count_ == 0) return paddingTop + paddingBottom;
    return tops_.back() + heights_.back() + paddingBottom;
}

float RecyclingListView::ItemTop(int index) const {
    if (count_ == 0) return paddingTop;
    return tops_[static_cast<size_t>(std::clamp(index, 0, count_ - 1))];
}

int RecyclingListView::IndexAt(float y) const {
    if (count_ == 0) return -1;
    // The last row starting at or above y.
    auto it = std::upper_bound(tops_.begin(), tops_.end(), y);
    // With tops 0, 110 and 220, y = 215 gives 1. A y inside the top padding gives -1, which the
    // clamp turns into row 0.
    int i = static_cast<int>(it - tops_.begin()) - 1;
    return std::clamp(i, 0, count_ - 1);
}

int RecyclingListView::firstVisibleIndex() const {
    if (count_ == 0) return -1;
    int i = IndexAt(scrollY());
    // Inside the spacing after a row: the next one is the first seen.
    if (tops_[static_cast<size_t>(i)] + heights_[static_cast<size_t>(i)] <= scrollY() && i + 1 < count_) ++i;
    return i;
}

int RecyclingListView::lastVisibleIndex() const {
    if (count_ == 0) return -1;
    // The last row starting strictly above the view's bottom edge (no epsilon: far down
    // the list a float cannot hold one).
    float bottom = scrollY() + viewHeight();
    // lower_bound leaves out a row starting exactly on the bottom edge: with tops 0, 100, 200 and
    // 300 and a bottom of 300, the result is 2.
    int i = static_cast<int>(std::lower_bound(tops_.begin(), tops_.end(), bottom) - tops_.begin()) - 1;
    return std::clamp(i, 0, count_ - 1);
}

RectTransform* RecyclingListView::CellFor(int index) const {
    auto it = live_.find(index);
    return it == live_.end() || Gone(it->second) ? nullptr : it->second.get();
}

void RecyclingListView::ForgetDeadRows() {
    std::erase_if(live_, [](const auto& entry) { return Gone(entry.second); });
    std::erase_if(free_, Gone);
}

void RecyclingListView::Place(RectTransform& cell, int index) const {
    cell.SetAnchors({0, 1}, {1, 1});
    cell.SetPivot({0.5f, 1});
    cell.SetAnchoredPosition({0, -tops_[static_cast<size_t>(index)]});
    cell.SetSizeDelta({0, heights_[static_cast<size_t>(index)]});
}

void RecyclingListView::SetItemCount(int count) {
    count_ = std::max(0, count);
    tops_.assign(static_cast<size_t>(count_), 0.0f);
    heights_.assign(static_cast<size_t>(count_), 0.0f);
    float y = paddingTop;
    for (int i = 0; i < count_; ++i) {
        float h = heightOf ? heightOf(i) : itemHeight;
        h = std::max(0.0f, h);
        tops_[static_cast<size_t>(i)] = y;
        heights_[static_cast<size_t>(i)] = h;
        y += h + spacing;
    }
    Subscribe();
    ScrollRect* s = scroll();
    // The offset tables must be complete by now, because moving the content can reach UpdateCells
    // through the scroll event.
    if (s && s->content) {
        RectTransform& c = *s->content;
        c.SetAnchors({0, 1}, {1, 1});
        c.SetPivot({0.5f, 1});
        c.SetSizeDelta({0, contentHeight()});
        // A shorter list may leave the view past its end: clamp again.
        s->SetContentPosition(c.anchoredPosition());
    }
    // Rows past the new end go back to the pool; the rest may show other data now.
    ForgetDeadRows();
    for (auto it = live_.begin(); it != live_.end();) {
        if (it->first >= count_) {
            it->second->gameObject().SetActive(false);
            free_.push_back(it->second);
            it = live_.erase(it);
        } else {
            Place(*it->second, it->first);
            if (fillCell) fillCell(*it->second, it->first);
            ++it;
        }
    }
    UpdateCells();
}

void RecyclingListView::RefreshCells() {
    if (!fillCell) return;
    ForgetDeadRows();
    // fillCell is caller code and may destroy rows during the loop, so each one is checked again.
    for (auto& [index, cell] : live_)
        if (!Gone(cell)) fillCell(*cell, index);
}

void RecyclingListView::UpdateCells() {
    ScrollRect* s = scroll();
    if (!s || !s->content) return;
    ForgetDeadRows();
    // This starts as an empty range, so a list without items pools every live row and makes none.
    int lo = 0, hi = -1;
    if (count_ > 0) {
        lo = std::max(0, firstVisibleIndex() - margin);
        hi = std::min(count_ - 1, lastVisibleIndex() + margin);
    }
    // Rows are released before any are taken, so one leaving at the top can serve an index
    // entering at the bottom in the same pass.
    for (auto it = live_.begin(); it != live_.end();) {
        if (it->first < lo || it->first > hi) {
            it->second->gameObject().SetActive(false);
            free_.push_back(it->second);
            it = live_.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = lo; i <= hi; ++i) {
        if (live_.count(i)) continue;
        RectTransform* cell = nullptr;
        if (!free_.empty()) {
            cell = free_.back().get();
            free_.pop_back();
            cell->gameObject().SetActive(true);
        } else if (createCell) {
            cell = createCell(*s->content);
        }
        // The first failure ends the pass and leaves the remaining indices without rows; later
        // updates try again, but the warning is logged once.
        if (!cell) {
            if (!warnedNoCell_)
                log::Warn("[ui] list " + gameObject().name() +
                          ": no row could be made (createCell missing or null)");
            warnedNoCell_ = true;
            return;
        }
        Place(*cell, i);
        live_[i] = cell;
        if (fillCell) fillCell(*cell, i);
    }
}

float RecyclingListView::TargetScroll(int index, Align align) const {
    if (count_ == 0) return 0;
    index = std::clamp(index, 0, count_ - 1);
    float top = tops_[static_cast<size_t>(index)], h = heights_[static_cast<size_t>(index)];
    float view = viewHeight();
    float y = align == Align::Top      ? top
              : align == Align::Center ? top + h * 0.5f - view * 0.5f
                                       : top + h - view;
    // With rows 100 high, no spacing or padding and a view of 300, row 10 gives 1000, 900 or 800
    // for top, centre and bottom. Content shorter than the view always gives 0.
    return std::clamp(y, 0.0f, std::max(0.0f, contentHeight() - view));
}

void RecyclingListView::ScrollToIndex(int index, Align align) {
    ScrollRect* s = scroll();
    if (!s || !s->content) return;
    scrollTween_.Kill();
    s->StopMovement();
    s->SetContentPosition({s->content->anchoredPosition().x, TargetScroll(index, align)});
    UpdateCells();
}

Tween RecyclingListView::ScrollToIndex(int index, float duration, Align align) {
    ScrollRect* s = scroll();
    if (!s || !s->content) return {};
    if (duration <= 0) {
        ScrollToIndex(index, align);
        return {};
    }
    scrollTween_.Kill();
    s->StopMovement();
    // The target is fixed here, so row heights that change during the glide do not move it.
    float target = TargetScroll(index, align);
    scrollTween_ =
        Tweens::Value<float>([this] { return scrollY(); },
                             [this](float y) {
                                 if (ScrollRect* sr = scroll(); sr && sr->content)
                                     sr->SetContentPosition({sr->content->anchoredPosition().x, y});
                             },
                             target, duration)
            .SetEase(Ease::OutQuad)
            .SetTarget(&gameObject());
    return scrollTween_;
}

float RecyclingListView::pullDistance() const {
    ScrollRect* s = scroll();
    return s && s->isDragging() ? std::abs(s->overscroll().y) : 0.0f;
}

void RecyclingListView::OnEndDrag(PointerEventData&) {
    ScrollRect* s = scroll();
    if (!s) return;
    // The content moves down when pulled at the top: a negative overscroll.
    float o = s->overscroll().y;
    // With a threshold of 150, an overscroll of -160 raises Top and one of -140 raises nothing.
    if (o <= -pullThreshold)
        onPull.Invoke(PullEdge::Top);
    else if (o >= pullThreshold)
        onPull.Invoke(PullEdge::Bottom);
}

void RecyclingListView::OnBeginDrag(PointerEventData&) {
    // A finger on the list takes over from a running scroll animation.
    scrollTween_.Kill();
}

// Catches changes that need not raise a scroll event, such as a resized view or a row destroyed by
// game code.
void RecyclingListView::LateUpdate() {
    UpdateCells();
}

}  // namespace platform::ui
