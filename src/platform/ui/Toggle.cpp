/*
 * Switches on and off, shows its graphic to match and reports the change. Set first asks an active
 * group whether the change is allowed, then Apply carries it out. The group calls Apply on the
 * other toggles directly, so switching them off does not run its rules again.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/GameObject.h"
#include "platform/ui/ToggleGroup.h"

namespace platform::ui {

ToggleGroup* Toggle::group() const {
    return group_.get();
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (group_ == g) return;
    if (ToggleGroup* old = group_.get()) old->Unregister(this);
    group_ = g;
    if (g) {
        g->Register(this);
        // A toggle that joins while on wins over the member that was on.
        if (isOn_) g->NotifyToggleOn(this, true);
    }
}

void Toggle::OnEnable() {
    if (graphic) graphic->SetActive(isOn_);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.get()) g->Unregister(this);
    group_.Reset();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::Apply(bool on, bool notify) {
    if (isOn_ == on) return;
    isOn_ = on;
    if (graphic) graphic->SetActive(on);
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    if (ToggleGroup* g = group_.get(); g && g->isActiveAndEnabled()) {
        // The last toggle on stays on unless the group allows none.
        if (!on && !g->allowSwitchOff) {
            auto active = g->ActiveToggles();
            if (active.size() == 1 && active.front() == this) return;
        }
        Apply(on, notify);
        // Comes after Apply, so this toggle's handlers run while the previous one is still on.
        if (on) g->NotifyToggleOn(this, notify);
        return;
    }
    Apply(on, notify);
}

}  // namespace platform::ui
