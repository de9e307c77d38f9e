/*
 * Gives the menu a focus that keys and a gamepad can move and press. Each frame Update turns input
 * into MoveFocus, Press or Back, then PlaceFrame fits the frame to the focused control. One test,
 * Pressable, decides what can take the focus, what can be pressed and whether the frame shows. It
 * is asked afresh each time, so a control that gets hidden or covered drops out without being
 * told.
 */
#include "map/MenuFocus.h"

#include <algorithm>
#include <cmath>

#include "battle_ui/ButtonBase.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

using namespace platform;
using platform::input::Input;
using platform::input::Key;

namespace {

constexpr int kFocusPointer = 7;  // a finger of its own, so it never ends a real press

// Goes from cheap checks to a raycast: the object must be active, enabled, let input through its
// groups, be visible and cover more than one pixel each way.
bool Pressable(GameObject& g) {
    if (!g.activeInHierarchy()) return false;
    if (auto* b = g.GetComponent<ButtonBase>(); b && (!b->enabled() || !b->Enable)) return false;
    if (auto* b = g.GetComponent<ui::Button>(); b && (!b->enabled() || !b->interactable)) return false;
    if (!ui::GroupInteractable(g) || !ui::GroupBlocksRaycasts(g) || ui::GroupAlpha(g) < 0.02f) return false;
    auto* rt = g.GetComponent<ui::RectTransform>();
    if (!rt) return false;
    ui::Rect r = rt->screenRect();
    if (r.width <= 1 || r.height <= 1) return false;
    // What a tap at its centre would reach.
    GameObject* hit = ui::EventSystem::Get().Raycast(r.center());
    if (!hit) return false;
    // Compares the click handler's object, not the hit itself, so a hit on a part of the control
    // can still count while a panel in front rules it out.
    return ui::EventSystem::FindHandler<ui::IPointerClickHandler>(hit) == &g;
}

Vector2 CentreOf(GameObject* g) {
    auto* rt = g ? g->GetComponent<ui::RectTransform>() : nullptr;
    return rt ? rt->screenRect().center() : Vector2(0, 0);
}

}  // namespace

std::vector<GameObject*> MenuFocus::Focusable() {
    std::vector<GameObject*> out;
    for (auto* b : FindObjectsOfType<ButtonBase>())
        if (Pressable(b->gameObject())) out.push_back(&b->gameObject());
    for (auto* b : FindObjectsOfType<ui::Button>())
        if (!b->GetComponent<ButtonBase>() && Pressable(b->gameObject())) out.push_back(&b->gameObject());
    std::sort(out.begin(), out.end(), [](GameObject* a, GameObject* b) {
        Vector2 pa = CentreOf(a), pb = CentreOf(b);
        // Rows first (screen y grows upwards), a little slack for controls side by side.
        if (std::fabs(pa.y - pb.y) > 20) return pa.y > pb.y;
        return pa.x < pb.x;
    });
    return out;
}

// Scores each control by its distance along dir plus 2.5 times its distance to the side, and keeps
// the lowest score. The directions passed by MoveFocus have length 1, so both are in screen
// pixels.
GameObject* MenuFocus::Nearest(GameObject* from, Vector2 dir, const std::vector<GameObject*>& among) {
    const Vector2 origin = CentreOf(from);
    GameObject* best = nullptr;
    float bestScore = INFINITY;
    for (GameObject* g : among) {
        if (g == from) continue;
        const Vector2 d = CentreOf(g) - origin;
        const float along = d.x * dir.x + d.y * dir.y;
        // Leaves out controls behind or level with the start, so Up cannot slip sideways along a
        // row.
        if (along <= 1) continue;
        const float across = std::fabs(d.x * dir.y - d.y * dir.x);
        // Straight ahead beats closer but far to the side.
        const float score = along + 2.5f * across;
        if (score < bestScore) {
            bestScore = score;
            best = g;
        }
    }
    return best;
}

bool MenuFocus::MoveFocus(Move m) {
    const auto all = Focusable();
    if (all.empty()) {
        focused_ = nullptr;
        return false;
    }
    GameObject* current = focused_.get();
    auto it = std::find(all.begin(), all.end(), current);
    // This also ignores the direction asked for: any move starts at the first control in reading
    // order.
    if (it == all.end()) {
        // Nothing focused yet (or it went away): the first key press picks a control.
        focused_ = all.front();
        return true;
    }
    GameObject* next = nullptr;
    const size_t i = static_cast<size_t>(it - all.begin());
    switch (m) {
        case Move::Next:
            next = all[(i + 1) % all.size()];
            break;
        case Move::Previous:
            // Adding the size first keeps the unsigned index from going below zero: with 4
            // controls at index 0, (0 + 4 - 1) % 4 gives 3, the last one.
            next = all[(i + all.size() - 1) % all.size()];
            break;
        case Move::Left:
            next = Nearest(current, {-1, 0}, all);
            break;
        case Move::Right:
            next = Nearest(current, {1, 0}, all);
            break;
        case Move::Up:
            next = Nearest(current, {0, 1}, all);
            break;
        case Move::Down:
            next = Nearest(current, {0, -1}, all);
            break;
    }
    // With no control that way the focus stays where it is and the result is false.
    if (next) focused_ = next;
    return next != nullptr;
}

bool MenuFocus::Press() {
    GameObject* g = focused_.get();
    // Tested again here because the control may have been covered or disabled since it took the
    // focus.
    if (!g || !Pressable(*g)) return false;
    const Vector2 p = CentreOf(g);
    auto& es = ui::EventSystem::Get();
    // The tap lands at the same centre point that Pressable has just probed, and down and up come
    // in one call.
    es.PointerDown(kFocusPointer, p);
    es.PointerUp(kFocusPointer, p);
    return true;
}

void MenuFocus::Update() {
    auto& es = ui::EventSystem::Get();
    if (!es.blocked()) {
        const bool shift = Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift);
        if (Input::GetKeyDown(Key::Tab)) MoveFocus(shift ? Move::Previous : Move::Next);
        if (Input::GetKeyDown(Key::Right)) MoveFocus(Move::Right);
        if (Input::GetKeyDown(Key::Left)) MoveFocus(Move::Left);
        if (Input::GetKeyDown(Key::Up)) MoveFocus(Move::Up);
        if (Input::GetKeyDown(Key::Down)) MoveFocus(Move::Down);
        if (Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::GamepadSouth)) {
            // Press fails when nothing is focused or the focused control is no longer pressable.
            // In both cases MoveFocus does not find it in the list, so Enter picks the first
            // control.
            if (!Press()) MoveFocus(Move::Next);
        }
        // One step per push of the stick, not one per frame it is held.
        const Vector2 stick = Input::stickAxis();
        int push = -1;
        // A push counts beyond 0.6 on either axis, and the larger axis gives the direction: (0.8,
        // -0.7) is Right. A tie goes to the vertical one.
        if (std::fabs(stick.x) > 0.6f || std::fabs(stick.y) > 0.6f)
            push = std::fabs(stick.x) > std::fabs(stick.y)
                       ? static_cast<int>(stick.x > 0 ? Move::Right : Move::Left)
                       : static_cast<int>(stick.y > 0 ? Move::Up : Move::Down);
        if (push >= 0 && push != stickDirection_) MoveFocus(static_cast<Move>(push));
        // Letting go stores -1, so the same direction works again on the next push. Swinging from
        // Right straight to Up also counts as a new push.
        stickDirection_ = push;
        if ((Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::GamepadEast)) && Back) Back();
    }
    // Runs even while input is blocked, since that is when the frame has to be hidden.
    PlaceFrame();
}

void MenuFocus::PlaceFrame() {
    ui::RectTransform* frame = Frame.get();
    if (!frame) return;
    GameObject* g = focused_.get();
    const bool show = g && !ui::EventSystem::Get().blocked() && Pressable(*g);
    if (frame->gameObject().activeSelf() != show) frame->gameObject().SetActive(show);
    if (!show) return;
    ui::RectTransform* parent = frame->parentRect();
    auto* rt = g->GetComponent<ui::RectTransform>();
    if (!parent || !rt) return;
    // Screen pixels to the frame's canvas units, from the parent's lower-left corner.
    const ui::Rect pr = parent->screenRect();
    const ui::Rect r = rt->screenRect();
    // A scale of zero or less is replaced by 1, which keeps the divisions below valid.
    const float scale = parent->canvasScale() > 0 ? parent->canvasScale() : 1;
    // With anchors and pivot at the lower-left corner, the position is a plain offset and the size
    // delta is the full size. At scale 2 and padding 10, a control 300 pixels from the parent's
    // left edge and 200 wide gives x = 140 and width = 120.
    frame->SetAnchors({0, 0}, {0, 0});
    frame->SetPivot({0, 0});
    frame->SetAnchoredPosition({(r.x - pr.x) / scale - framePadding, (r.y - pr.y) / scale - framePadding});
    frame->SetSizeDelta({r.width / scale + 2 * framePadding, r.height / scale + 2 * framePadding});
}
