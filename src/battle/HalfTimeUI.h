#pragma once
#include "platform/core/Component.h"

namespace platform::ui {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace platform::ui

// The half-time banner.
class HalfTimeUI : public platform::Component {
public:
    platform::Ref<platform::ui::RectTransform> TimerRect;
    platform::Ref<platform::ui::CanvasGroup> Cg;
    bool isStarted = false;
    bool timeisUp = false;
    platform::Ref<platform::ui::Text> timeText;

    void StartTimer();
    void TimeisUp();

protected:
    void Start() override;
    void Update() override;
};
