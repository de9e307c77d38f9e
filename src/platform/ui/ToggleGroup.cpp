/*
 * Keeps weak references to its toggles and switches the others off when one goes on. Toggles enter
 * and leave through SetGroup and their own destruction. Changes go through Toggle::Apply, which
 * skips the group's rules, so SetAllTogglesOff also clears the last toggle when allowSwitchOff is
 * false.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

namespace platform::ui {

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& t : toggles_)
        if (t && t->isOn()) out.push_back(t.get());
    return out;
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& t : toggles_)
        if (t) out.push_back(t.get());
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    // A handler may change the membership: walk a snapshot.
    std::vector<Ref<Toggle>> members = toggles_;
    for (const Ref<Toggle>& t : members)
        if (t) t->Apply(false, notify);
}

void ToggleGroup::Register(Toggle* t) {
    // Also drops the entries of destroyed toggles; registering a member twice adds nothing.
    std::erase_if(toggles_, [](const Ref<Toggle>& m) { return !m; });
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    std::erase_if(toggles_, [t](const Ref<Toggle>& m) { return !m || m == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
    // A copy here too, and each entry is tested at its turn, since a handler may have destroyed it
    // meanwhile.
    std::vector<Ref<Toggle>> members = toggles_;
    for (const Ref<Toggle>& t : members)
        if (t && t != on) t->Apply(false, notify);
}

void ToggleGroup::OnDestroy() {
    // Resets group_ directly: SetGroup would call Unregister and erase from the list during the
    // walk.
    for (const Ref<Toggle>& t : toggles_)
        if (t) t->group_.Reset();
    toggles_.clear();
}

}  // namespace platform::ui
