/*
 * Turns one finger's offset from its press point into a direction of length at most 1, and falls
 * back to Input's move axis when no finger holds the stick. OnPointerDown stores the finger and
 * the centre and moves the base there; Direction reads the finger's position on demand, and
 * LateUpdate moves the knob to match. A stored finger counts only while Input still knows it.
 */
#include "platform/ui/Joystick.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

Joystick* Joystick::Create(RectTransform& parent, const std::string& name) {
    GameObject* area = GameObject::Create(name, &parent.transform());
    auto* art = area->AddComponent<RectTransform>();
    art->Stretch();
    auto* hit = area->AddComponent<Image>();
    hit->color = {1, 1, 1, 0};  // invisible, but catches fingers
    auto* j = area->AddComponent<Joystick>();

    GameObject* bg = GameObject::Create(name + "Background", &area->transform());
    auto* bgt = bg->AddComponent<RectTransform>();
    // Both anchors share one point, so the size delta below is the full size: twice the range
    // across.
    bgt->SetAnchors({0, 0}, {0, 0});
    bgt->SetSizeDelta({j->handleRange * 2, j->handleRange * 2});
    auto* bgi = bg->AddComponent<Image>();
    bgi->shape = ImageShape::Circle;
    bgi->color = {1, 1, 1, 0.35f};
    bgi->raycastTarget = false;

    GameObject* knob = GameObject::Create(name + "Handle", &bg->transform());
    auto* kt = knob->AddComponent<RectTransform>();
    kt->SetSizeDelta({j->handleRange, j->handleRange});
    auto* ki = knob->AddComponent<Image>();
    ki->shape = ImageShape::Circle;
    ki->color = {1, 1, 1, 0.8f};
    ki->raycastTarget = false;

    j->background = bgt;
    j->handle = kt;
    bg->SetActive(false);
    return j;
}

Vector2 Joystick::FingerAxes() const {
    const input::Finger* f = input::Input::GetFinger(finger_);
    if (!f) return {0, 0};
    auto* rt = GetComponent<RectTransform>();
    float k = rt ? rt->canvasScale() * rt->lossyScale2D().x : 1.0f;
    // The range in pixels: 150 units at scale 2 make 300, so a finger 150 pixels to the right
    // gives (0.5, 0).
    float range = handleRange * (k != 0 ? k : 1);
    Vector2 d = (f->position - centre_) / (range > 0 ? range : 1);
    float m = math::Magnitude(d);
    if (m > 1) d /= m;
    // Lengths past the dead zone are not rescaled, so the output jumps from 0 to deadZone at its
    // edge.
    if (m < deadZone) return {0, 0};
    return d;
}

bool Joystick::touched() const {
    if (!isActiveAndEnabled()) return false;
    if (finger_ >= 0 && input::Input::GetFinger(finger_)) return true;
    return math::Magnitude(input::Input::moveAxis()) > 0;
}

Vector2 Joystick::Direction() const {
    if (!isActiveAndEnabled()) return {0, 0};
    if (finger_ >= 0 && input::Input::GetFinger(finger_)) return FingerAxes();
    return input::Input::moveAxis();
}

void Joystick::OnPointerDown(PointerEventData& e) {
    if (finger_ >= 0 && input::Input::GetFinger(finger_)) return;  // one finger steers
    finger_ = e.pointerId;
    centre_ = e.position;
    if (background) {
        background->gameObject().SetActive(true);
        if (RectTransform* p = background->parentRect()) {
            // Place the base's pivot under the finger, in the parent's anchor frame.
            Vector2 local = p->ScreenToLocal(e.position);
            Rect pr = p->rect();
            // In an 800 by 600 area with a centred pivot, anchors at (0, 0) give (-400, -300); a
            // press in the middle is local (0, 0), so the base goes to (400, 300).
            Vector2 anchorPoint = pr.min() + pr.size() * background->anchorMin();
            background->SetAnchoredPosition(local - anchorPoint);
        }
    }
}

void Joystick::OnPointerUp(PointerEventData& e) {
    // Other fingers lifting must not release the stick.
    if (e.pointerId != finger_) return;
    finger_ = -1;
    if (background && hideWhenReleased) background->gameObject().SetActive(false);
    if (handle) handle->SetAnchoredPosition({0, 0});
}

void Joystick::OnDisable() {
    // Without this, a finger still down would steer again once the stick is enabled.
    finger_ = -1;
    if (background && hideWhenReleased) background->gameObject().SetActive(false);
}

void Joystick::LateUpdate() {
    // A finger lost without an up event (scene change, reset) releases the stick.
    if (finger_ >= 0 && !input::Input::GetFinger(finger_)) {
        finger_ = -1;
        if (background && hideWhenReleased) background->gameObject().SetActive(false);
    }
    // Runs without a finger too, so the move axis shifts the knob and a zero axis recentres it.
    if (handle) handle->SetAnchoredPosition(Direction() * handleRange);
}

}  // namespace platform::ui
