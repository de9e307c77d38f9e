/*
 * Lets tests press interface objects by name. Both ways aim at the centre of the object's
 * rectangle, but ClickByName drives the event system at once and QueueTapByName goes through
 * scripted input.
 */
#include "platform/ui/UiTesting.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

namespace {
constexpr int kSyntheticPointer = 1000;
}

std::optional<Vector2> ScreenCenterOf(std::string_view name) {
    GameObject* g = GameObject::Find(name);
    auto* rt = g ? g->GetComponent<RectTransform>() : nullptr;
    if (!rt) return std::nullopt;
    return rt->screenRect().center();
}

bool ClickByName(std::string_view name) {
    GameObject* g = GameObject::Find(name);
    auto p = ScreenCenterOf(name);
    if (!g || !p) {
        log::Warn(std::string("[ui] ClickByName: no active interface object named ") + std::string(name));
        return false;
    }
    EventSystem& es = EventSystem::Get();
    // The target is worked out before the press, because the click may change or remove the
    // objects involved.
    GameObject* hit = es.Raycast(*p);
    GameObject* click = EventSystem::FindHandler<IPointerClickHandler>(hit);
    bool onTarget = click && click->transform().IsChildOf(g->transform());
    // IsChildOf holds for itself; a parent handler of the target counts as well.
    if (click && !onTarget)
        onTarget =
            g->transform().IsChildOf(click->transform()) && hit && hit->transform().IsChildOf(g->transform());
    // The press is sent even when something covers the object, so a false result can still have
    // clicked whatever lies on top.
    es.PointerDown(kSyntheticPointer, *p);
    es.PointerUp(kSyntheticPointer, *p);
    return onTarget;
}

// True means only that the tap was queued, not that the object received it.
bool QueueTapByName(std::string_view name, int finger) {
    auto p = ScreenCenterOf(name);
    if (!p) return false;
    input::scripted::FingerDown(finger, *p);
    input::scripted::FingerUp(finger, *p);
    return true;
}

}  // namespace platform::ui
