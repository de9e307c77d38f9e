#pragma once
#include <functional>
#include <map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/PointerEvents.h"

namespace platform::ui {

class RectTransform;
class ScrollRect;

// A long vertical list over a ScrollRect (on the same object) that keeps only
// the rows in view, plus `margin` rows on each side, as objects: rows leaving
// the view are handed back to the factory's pool and refilled for the indices
// coming in. Row 0 is at the top. The content rectangle is sized and anchored
// by the list (top, stretched across); rows are placed as full-width strips.
class RecyclingListView : public Component, public IBeginDragHandler, public IEndDragHandler {
public:
    enum class Align { Top, Center, Bottom };
    enum class PullEdge { Top, Bottom };

    float itemHeight = 100;              // canvas units, unless heightOf is set
    std::function<float(int)> heightOf;  // per-row heights; read again on SetItemCount / Rebuild
    float spacing = 0;
    float paddingTop = 0, paddingBottom = 0;
    int margin = 2;  // rows kept beyond each end of the view
    // Makes a new row under `content` and returns its rectangle (called only when no row is free).
    std::function<RectTransform*(RectTransform& content)> createCell;
    // Writes row `index`'s data into a row (new, reused or refreshed).
    std::function<void(RectTransform& cell, int index)> fillCell;
    // A drag released this far past an end (canvas units) raises onPull.
    float pullThreshold = 150;
    Event<PullEdge> onPull;

    void SetItemCount(int count);
    int itemCount() const { return count_; }
    // Heights changed (heightOf): recomputes offsets and refills the rows in view.
    void Rebuild() { SetItemCount(count_); }
    // The data changed: fills every live row again.
    void RefreshCells();

    // Puts row `index` at the view's top, centre or bottom (clamped by the scroll
    // view); with a duration it glides there on the tween library.
    void ScrollToIndex(int index, Align align = Align::Top);
    Tween ScrollToIndex(int index, float duration, Align align = Align::Top);

    // Rows currently alive (in view plus margin) and in the free pool.
    int liveCellCount() const { return static_cast<int>(live_.size()); }
    int pooledCellCount() const { return static_cast<int>(free_.size()); }
    // The live row showing `index`, or null.
    RectTransform* CellFor(int index) const;
    // First and last index inside the view itself (no margin); -1 when empty.
    int firstVisibleIndex() const;
    int lastVisibleIndex() const;
    // Offset of row `index`'s top edge below the content's top.
    float ItemTop(int index) const;
    float contentHeight() const;
    // How far the current drag pulls past an end (0 when not past one).
    float pullDistance() const;

    // Lays the rows out for the current scroll position (runs on scroll by itself).
    void UpdateCells();

    void OnBeginDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

protected:
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    ScrollRect* scroll() const;
    float viewHeight() const;
    float scrollY() const;
    // First row whose bottom is below offset y.
    int IndexAt(float y) const;
    float TargetScroll(int index, Align align) const;
    void Place(RectTransform& cell, int index) const;

    int count_ = 0;
    std::vector<float> tops_;     // offset of each row's top
    std::vector<float> heights_;  // each row's height
    // Rows are ordinary objects that game code may destroy under the list: weak.
    std::map<int, Ref<RectTransform>> live_;
    std::vector<Ref<RectTransform>> free_;
    // Drops rows destroyed by someone else, so their indices are filled again.
    void ForgetDeadRows();
    void Subscribe();
    Ref<ScrollRect> subscribedTo_;
    EventHandle scrollHandle_{};
    bool warnedNoCell_ = false;
    Tween scrollTween_;
};

}  // namespace platform::ui
