#pragma once
#include "battle_ui/AudioType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/tween/Tween.h"
#include "platform/ui/PointerEvents.h"

namespace platform {
class GameObject;
}
class AudioManager;

// The game's own pressable control: shrinks while the finger is on it, plays its sound
// and a soft haptic on the click, and can pulse to draw the eye. A click with an
// AnimationObject first springs the control back (0.2 s, real time) and then acts; while
// the game clock is stopped (time scale 0: paused, an advert) it acts at once, so a
// control on a frozen screen never waits on an animation.
class ButtonBase : public platform::Component,
                   public platform::ui::IPointerClickHandler,
                   public platform::ui::IPointerEnterHandler,
                   public platform::ui::IPointerExitHandler,
                   public platform::ui::IPointerDownHandler {
public:
    static constexpr float PressedScale = 0.9f;
    static constexpr float PressSeconds = 0.2f;
    static constexpr float PulseSeconds = 2.0f;
    static constexpr int DefaultPulseRatio = 10;

    ::AudioType AudioType = ::AudioType::Button;
    platform::Ref<::AudioManager> AudioManager;  // from the battle container when unset
    platform::Event<> OnClickEvent;
    platform::Event<> OnFingerDownEvent;
    bool Enable = true;
    bool isPulse = false;
    platform::Ref<platform::GameObject> AnimationObject;  // scaled when pressed

    void StartPulse(float delay, int ratio);
    void KillPulse(bool resetToScaleOne);
    // A click from code (the pause keys, tools); refused while not Enable.
    void Click();
    bool isPressed() const { return _isPressed; }

    void OnPointerClick(platform::ui::PointerEventData& e) override;
    void OnPointerEnter(platform::ui::PointerEventData& e) override;
    void OnPointerExit(platform::ui::PointerEventData& e) override;
    void OnPointerDown(platform::ui::PointerEventData& e) override;

protected:
    void Start() override;
    void OnDisable() override;

private:
    void Act();
    bool releasing() const { return _releasing && _tween.IsActive(); }
    bool _isPressed = false;
    bool _releasing = false;  // the click's spring-back is running and will act
    platform::Tween _tween, _pulseTween;
    float _firstScale = 1;
};
