#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

namespace {

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that do not meet get zero size: spans 0 to 100 and 150 to 200 give width 0, not
    // -50.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void Walk(GameObject& g, int order, Rect clip, int& index, std::vector<GraphicEntry>& out) {
    if (!g.activeInHierarchy()) return;
    if (auto* c = g.GetComponent<Canvas>(); c && c->enabled() && (c->overrideSorting || c->isRootCanvas()))
        order = c->sortingOrder;
    if (auto* m = g.GetComponent<RectMask>(); m && m->enabled())
        if (auto* rt = g.GetComponent<RectTransform>()) clip = Intersect(clip, rt->screenRect());
    for (auto& c : g.components())
        if (auto* gr = platform::detail::ComponentCast<Graphic>(c.get()); gr && gr->enabled())
            out.push_back({gr, order, index++, clip});
    for (Transform* t : g.transform().children()) Walk(t->gameObject(), order, clip, index, out);
}

}  // namespace

void CollectGraphics(std::vector<GraphicEntry>& out) {
    out.clear();
    static std::vector<Canvas*> roots;  // reused: this runs every frame
    Canvas::CollectLive(roots);
    std::erase_if(roots, [](Canvas* c) { return !c->isRootCanvas(); });
    // Stable insertion sort: a handful of canvases, and std::stable_sort takes a buffer
    // from the heap on every call.
    for (size_t i = 1; i < roots.size(); ++i) {
        Canvas* c = roots[i];
        size_t j = i;
        for (; j > 0 && c->sortingOrder < roots[j - 1]->sortingOrder; --j) roots[j] = roots[j - 1];
        roots[j] = c;
    }
    int index = 0;
    const Rect everything{-1e9f, -1e9f, 2e9f, 2e9f};
    for (Canvas* c : roots) Walk(c->gameObject(), c->sortingOrder, everything, index, out);
    roots.clear();
    // Indices are unique, so the order is total and a plain sort needs no buffer.
    std::sort(out.begin(), out.end(), [](const GraphicEntry& a, const GraphicEntry& b) {
        return a.order != b.order ? a.order < b.order : a.index < b.index;
    });
}

std::vector<GraphicEntry> CollectGraphics() {
    std::vector<GraphicEntry> out;
    CollectGraphics(out);
    return out;
}

EventSystem& EventSystem::Get() {
    static EventSystem s;
    return s;
}

// Forgets pointers without sending up, end-drag or exit events; CancelAll() is the path that sends
// them.
void EventSystem::Reset() {
    pointers_.clear();
    blocked_ = false;
    cancelPending_ = false;
}

namespace {
bool Hits(const GraphicEntry& entry, Vector2 p) {
    const Graphic* g = entry.graphic;
    if (!g->raycastTarget || !entry.clip.Contains(p)) return false;
    auto* rt = g->rectTransform();
    if (!rt || !rt->screenRect().Contains(p) || !g->HitsLocal(p)) return false;
    return GroupBlocksRaycasts(g->gameObject());
}
}  // namespace

std::vector<Graphic*> EventSystem::RaycastAll(Vector2 p) const {
    std::vector<Graphic*> hits;
    auto all = CollectGraphics();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (Hits(*it, p)) hits.push_back(it->graphic);
    return hits;
}

GameObject* EventSystem::TopHit(Vector2 p) const {
    CollectGraphics(scratch_);
    GameObject* top = nullptr;
    for (auto it = scratch_.rbegin(); it != scratch_.rend() && !top; ++it)
        if (Hits(*it, p)) top = &it->graphic->gameObject();
    scratch_.clear();  // no graphic outlives this call in here
    return top;
}

GameObject* EventSystem::Raycast(Vector2 p) const {
    return TopHit(p);
}

const PointerEventData* EventSystem::pointer(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? nullptr : &it->second;
}

void EventSystem::SetEnter(PointerEventData& e, GameObject* hit) {
    GameObject* target = FindHandler<IPointerEnterHandler>(hit);
    GameObject* exitTarget = FindHandler<IPointerExitHandler>(hit);
    // Empty once the hovered object is gone (a closed list, an unloaded scene): it hears nothing.
    GameObject* current = e.pointerEnter.get();
    // Track the enter handler if any, else the exit handler, else the hit itself.
    GameObject* next = target ? target : exitTarget;
    if (current == next) return;
    if (current) Execute<IPointerExitHandler>(current, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    e.pointerEnter = next;
    if (next) Execute<IPointerEnterHandler>(next, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
}

void EventSystem::PointerDown(int id, Vector2 p) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) {
        if (spare_) {
            spare_.key() = id;
            it = pointers_.insert(std::move(spare_)).position;
        } else {
            it = pointers_.emplace(id, PointerEventData{}).first;
        }
    }
    PointerEventData& e = it->second;
    e = PointerEventData{};
    e.pointerId = id;
    e.position = e.pressPosition = p;
    GameObject* hit = Raycast(p);
    SetEnter(e, hit);
    e.pressRaycast = hit;
    e.pointerClick = FindHandler<IPointerClickHandler>(hit);
    e.pointerDrag = FindHandler<IDragHandler>(hit);
    GameObject* down = FindHandler<IPointerDownHandler>(hit);
    e.pointerPress = down ? down : e.pointerClick.get();
    e.eligibleForClick = true;
    if (down) Execute<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void EventSystem::PointerMove(int id, Vector2 p) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    PointerEventData& e = it->second;
    e.delta = p - e.position;
    e.position = p;
    SetEnter(e, Raycast(p));
    // What the press found may have died since (its list closed, its scene unloaded): an
    // empty reference, so the drag stops and the press can no longer click.
    if (e.pointerDrag && !e.dragging && math::Magnitude(p - e.pressPosition) >= dragThreshold) {
        e.dragging = true;
        Execute<IBeginDragHandler>(e.pointerDrag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        // A drag taken by something else (a scroll view under a button) cancels the press.
        if (e.pointerPress && e.pointerPress != e.pointerDrag) {
            Execute<IPointerUpHandler>(e.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
            e.pointerPress.Reset();
            e.eligibleForClick = false;
        }
        if (e.pointerClick != e.pointerDrag) e.eligibleForClick = false;
    }
    if (e.dragging) Execute<IDragHandler>(e.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::PointerUp(int id, Vector2 p) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    PointerEventData& e = it->second;
    e.delta = p - e.position;
    e.position = p;
    GameObject* hit = Raycast(p);
    Execute<IPointerUpHandler>(e.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    GameObject* clickUnder = FindHandler<IPointerClickHandler>(hit);
    if (e.eligibleForClick && e.pointerClick && e.pointerClick == clickUnder && !e.dragging)
        Execute<IPointerClickHandler>(e.pointerClick.get(),
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (e.dragging)
        Execute<IEndDragHandler>(e.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    // A handler may have reset the pointers: look ours up again.
    it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // A lifted finger no longer hovers.
    SetEnter(it->second, nullptr);
    spare_ = pointers_.extract(it);
    spare_.mapped() = PointerEventData{};  // holds nothing of the lifted press
}

void EventSystem::Hover(Vector2 p) {
    // The hovering mouse has its own pointer while no button is down.
    if (input::Input::GetFinger(0)) return;
    PointerEventData& e = pointers_[-1];
    e.pointerId = -1;
    e.delta = p - e.position;
    e.position = p;
    SetEnter(e, Raycast(p));
}

void EventSystem::SetBlocked(bool blocked) {
    if (blocked == blocked_) return;
    blocked_ = blocked;
    // Presses in progress are ended on the next Process, never from inside a handler
    // (the advert that blocks us is usually opened by a click being handled right now).
    cancelPending_ = blocked;
}

// Goes through PointerUp() so widgets get their up, end-drag and exit events.
void EventSystem::CancelAll() {
    // Lift every finger far off screen so nothing below counts as clicked.
    std::vector<int> ids;
    // Ids are copied because PointerUp() erases from the map being walked.
    for (auto& [id, e] : pointers_) ids.push_back(id);
    for (int id : ids) PointerUp(id, Vector2(-1e9f, -1e9f));
    pointers_.clear();
}

void EventSystem::Process() {
    if (blocked_) {
        if (cancelPending_) {
            cancelPending_ = false;
            CancelAll();
        }
        return;
    }
    // The hovering mouse only moves while no button is held, so its move came before this
    // frame's press (or after its release). Taken last, a quick click (pressed and released
    // within one frame, right after the move) had the hover enter its control only after the
    // click, which reads as a fresh press and swallowed the click's spring-back.
    if (input::Input::hoverMoved()) Hover(input::Input::pointerPosition());
    using Kind = input::Input::FingerChange::Kind;
    for (const auto& ch : input::Input::fingerChanges()) {
        switch (ch.kind) {
            case Kind::Down:
                PointerDown(ch.finger.index, ch.finger.position);
                break;
            case Kind::Move:
                PointerMove(ch.finger.index, ch.finger.position);
                break;
            case Kind::Up:
                PointerUp(ch.finger.index, ch.finger.position);
                break;
        }
    }
}

}  // namespace platform::ui
