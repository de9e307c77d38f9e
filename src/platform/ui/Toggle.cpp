/*
 * Implements an on/off switch together with the group that keeps several of them exclusive. Set
 * applies the group's rules, then Apply stores the state, shows the graphic and notifies. The
 * group switches the others off through Apply, not Set, so those rules are not run again for each
 * of them. Toggle and group hold plain pointers to each other, and each clears the other's on
 * destruction.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/ToggleGroup.h"

namespace platform::ui {

void Toggle::SetGroup(ToggleGroup* g) {
    if (group_ == g) return;
    if (group_) group_->Unregister(this);
    group_ = g;
    if (group_) {
        group_->Register(this);
        // A toggle that joins while on wins over the members already on.
        if (isOn_) group_->NotifyToggleOn(this, true);
    }
}

void Toggle::OnEnable() {
    if (graphic) graphic->SetActive(isOn_);
}

void Toggle::OnDestroy() {
    if (group_) group_->Unregister(this);
    group_ = nullptr;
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
    // A disabled group imposes no rule, so its toggles act independently.
    if (group_ && group_->isActiveAndEnabled()) {
        // The last toggle on stays on unless the group allows none.
        if (!on && !group_->allowSwitchOff) {
            auto active = group_->ActiveToggles();
            if (active.size() == 1 && active.front() == this) return;
        }
        // This toggle goes on before the others go off, so its listeners can briefly see two on.
        Apply(on, notify);
        if (on) group_->NotifyToggleOn(this, notify);
        return;
    }
    Apply(on, notify);
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles_)
        if (t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    for (Toggle* t : toggles_) t->Apply(false, notify);
}

void ToggleGroup::Register(Toggle* t) {
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    std::erase(toggles_, t);
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
    for (Toggle* t : toggles_)
        if (t != on) t->Apply(false, notify);
}

void ToggleGroup::OnDestroy() {
    // The pointers are cleared directly, as Unregister would erase from the list being walked.
    for (Toggle* t : toggles_) t->group_ = nullptr;
    toggles_.clear();
}

}  // namespace platform::ui
