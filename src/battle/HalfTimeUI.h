#pragma once
#include "platform/core/Component.h"
#include "platform/tween/Tween.h"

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
    // Back to play speed: banner faded out, in-battle overlay shown, banner disabled.
    void Resume();
    // An outcome ends half time at once: tweens stopped, banner hidden and disabled.
    void Stop();
    // Shown and not yet resumed or stopped.
    bool IsRunning() const { return isStarted && !finished_; }

protected:
    void Start() override;
    void Update() override;

private:
    void KillTweens();
    bool finished_ = false;  // resumed or stopped
    bool advertShowing_ = false;
    platform::Tween slide_, fade_;
};
