#pragma once
#include <vector>

#include "platform/core/Component.h"

namespace platform::ui {

class Toggle;

// Keeps one of its toggles on; with allowSwitchOff none need be.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);
    // The members still alive.
    std::vector<Toggle*> toggles() const;

protected:
    void OnDestroy() override;

private:
    friend class Toggle;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    void NotifyToggleOn(Toggle* t, bool notify);
    // Weak: a toggle destroyed before it ever woke goes without unregistering.
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace platform::ui
