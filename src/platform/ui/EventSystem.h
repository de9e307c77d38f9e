#pragma once
#include <array>
#include <map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Rect.h"

namespace platform::ui {

class Graphic;

// A graphic in drawing order: sorted by canvas sorting order, then hierarchy order.
struct GraphicEntry {
    Graphic* graphic;
    int order;
    int index;
    Rect clip;  // screen pixels
};
// Every visible graphic under the root canvases, back to front.
std::vector<GraphicEntry> CollectGraphics();
// The same into `out` (cleared first), so a caller can reuse its buffer every frame.
void CollectGraphics(std::vector<GraphicEntry>& out);

// Routes pointers to handlers: the topmost raycast-target graphic under the
// pointer, across canvases by sorting order, then up the hierarchy to the first
// object implementing the handler.
class EventSystem {
public:
    static EventSystem& Get();

    // Pixels a pointer must travel before a drag begins.
    float dragThreshold = 10;

    // Topmost hit first.
    std::vector<Graphic*> RaycastAll(Vector2 screen) const;
    GameObject* Raycast(Vector2 screen) const;
    bool IsPointerOverUi(Vector2 screen) const { return Raycast(screen) != nullptr; }

    // Applies this frame's finger changes and hover from Input.
    void Process();
    // Direct pointer calls (synthetic clicks, tests).
    void PointerDown(int id, Vector2 p);
    void PointerMove(int id, Vector2 p);
    void PointerUp(int id, Vector2 p);
    void Hover(Vector2 p);
    const PointerEventData* pointer(int id) const;
    void Reset();

    // While something drawn outside the widget tree owns the screen (an advert), pointers
    // do not reach the widgets: presses in progress end without a click.
    void SetBlocked(bool blocked);
    bool blocked() const { return blocked_; }

    template <class H>
    static GameObject* FindHandler(GameObject* start) {
        for (GameObject* g = start; g;
             g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr) {
            for (auto& c : g->components())
                if (platform::detail::ComponentCast<H>(c.get()) && c->isActiveAndEnabled() &&
                    !c->IsDestroyRequested())
                    return g;
        }
        return nullptr;
    }
    // Calls `f` on every active handler of type H on `g`. Nothing is called on an object
    // on its way out. A handler may add, remove or destroy components (its object too):
    // the handlers are taken as weak references first, a few at a time, so that costs no
    // allocation and no dead handler is called.
    template <class H, class F>
    static void Execute(GameObject* g, F&& f) {
        if (!g || g->IsDestroyRequested()) return;
        constexpr size_t kBatch = 8;
        std::array<Ref<Component>, kBatch> batch;
        Ref<GameObject> self(g);
        size_t next = 0;
        while (self && next < g->components().size()) {
            size_t n = 0;
            for (; next < g->components().size() && n < kBatch; ++next)
                if (Component* c = g->components()[next].get(); platform::detail::ComponentCast<H>(c))
                    batch[n++] = c;
            for (size_t i = 0; i < n; ++i) {
                Component* c = batch[i].get();
                batch[i].Reset();
                if (c && !c->IsDestroyRequested() && c->isActiveAndEnabled())
                    f(*platform::detail::ComponentCast<H>(c));
            }
        }
    }

private:
    void SetEnter(PointerEventData& e, GameObject* hit);
    void CancelAll();
    // The topmost hit without the list of every hit (runs on every pointer move).
    GameObject* TopHit(Vector2 screen) const;
    std::map<int, PointerEventData> pointers_;
    // The entry of the last lifted pointer, kept for the next press: a press makes no node.
    std::map<int, PointerEventData>::node_type spare_;
    mutable std::vector<GraphicEntry> scratch_;
    bool blocked_ = false;
    bool cancelPending_ = false;
};

}  // namespace platform::ui
