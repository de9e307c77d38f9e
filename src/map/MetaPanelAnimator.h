#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"

namespace platform::ui {
class CanvasGroup;
class RectTransform;
}  // namespace platform::ui

// The main menu's two looks: "MetaOpen" shows the city's controls (they slide in from
// below), "MetaClose" takes them away for the other pages. Cross-fades asked for while
// the component is disabled are remembered and played once it is enabled.
class MetaPanelAnimator : public platform::Component {
public:
    platform::Ref<platform::ui::CanvasGroup> Panel;
    platform::Ref<platform::ui::RectTransform> Slide;
    float openY = 0;  // the slide's anchored y when open
    float slideDistance = 220;
    float seconds = 0.3f;

    void CrossFade(const std::string& state, float transitionTime);
    const std::string& state() const { return state_; }

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Apply(float duration);
    std::string state_ = "MetaOpen";
    platform::Tween fade_, slide_;
};
