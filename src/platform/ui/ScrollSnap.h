#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerEvents.h"

namespace platform::ui {

class ScrollRect;

// Pages side by side in a horizontal scroll view (the content's active
// children). After a drag the view settles on the nearest page, or on the next
// one when the swipe went past swipeFraction of a page.
class ScrollSnap : public Component, public IBeginDragHandler, public IEndDragHandler {
public:
    float swipeFraction = 0.25f;
    float snapSpeed = 12;  // per second, exponential approach
    Event<int> onPageChanged;

    int currentPage() const { return page_; }
    int pageCount() const;
    void GoToPage(int page, bool animate = true);
    // Width of one page: the viewport's width.
    float panelWidth() const;
    bool isSnapping() const { return snapping_; }

    void OnBeginDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

protected:
    void LateUpdate() override;

private:
    ScrollRect* scroll() const;
    // Content anchored x that centres `page` in the viewport.
    float TargetX(int page) const;
    int NearestPage() const;
    int page_ = 0;
    int dragStartPage_ = 0;
    float dragStartX_ = 0;
    bool snapping_ = false;
};

}  // namespace platform::ui
