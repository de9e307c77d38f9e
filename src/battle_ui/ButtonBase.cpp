/*
 * Turns pointer events into a scale animation and a click action. Entering shrinks AnimationObject
 * and leaving restores it; Click replaces either tween with a spring-back whose completion calls
 * Act. One _tween serves all three, so each step kills the previous one first, and _releasing
 * marks the stretch in which a click is accepted but has not acted yet. The pulse runs on a
 * separate tween.
 */
#include "battle_ui/ButtonBase.h"

#include "battle/GameInstaller.h"
#include "battle_ui/AudioManager.h"
#include "platform/core/DiContainer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/haptics/Haptics.h"
#include "platform/tween/Tweens.h"

using namespace platform;

void ButtonBase::Start() {
    if (!AudioManager && GameInstaller::GameContainer)
        AudioManager = GameInstaller::GameContainer->TryResolve<::AudioManager>();
    // The singleton is the fallback when no container exists or it has no manager.
    if (!AudioManager) AudioManager = AudioManager::Singleton;
    _firstScale = 1;
    if (isPulse) StartPulse(0, DefaultPulseRatio);
}

void ButtonBase::OnDisable() {
    // A control hidden mid-press comes back at its normal size, and a pending release is dropped.
    _tween.Kill();
    if ((_isPressed || _releasing) && AnimationObject)
        AnimationObject->transform().SetLocalScale(Vector3(_firstScale));
    _isPressed = false;
    _releasing = false;
}

void ButtonBase::OnPointerEnter(ui::PointerEventData&) {
    if (!Enable) return;
    // A click springing back is already taken: a pointer arriving meanwhile (the hovering
    // mouse, another finger) must not stop the spring-back that carries it.
    if (releasing()) return;
    _isPressed = true;
    _tween.Kill();
    if (AnimationObject)
        _tween = Tweens::Scale(AnimationObject->transform(), PressedScale, PressSeconds).SetUpdate(true);
}

void ButtonBase::OnPointerExit(ui::PointerEventData&) {
    // Click clears _isPressed, so a pointer leaving after the click returns here and does not kill
    // the spring-back that will act.
    if (!_isPressed) return;
    _isPressed = false;
    _tween.Kill();
    if (AnimationObject)
        _tween = Tweens::Scale(AnimationObject->transform(), _firstScale, PressSeconds).SetUpdate(true);
}

void ButtonBase::OnPointerDown(ui::PointerEventData&) {
    OnFingerDownEvent.Invoke();
}

void ButtonBase::OnPointerClick(ui::PointerEventData&) {
    Click();
}

void ButtonBase::Click() {
    if (!Enable) return;
    if (_isPressed) _isPressed = false;
    // A second click during the spring-back kills it and starts another, so two quick clicks act
    // once.
    _tween.Kill();
    _releasing = false;
    const bool clockStopped = Engine::Get().time().timeScale() <= 0;
    if (AnimationObject && !clockStopped) {
        Ref<ButtonBase> self(this);
        _releasing = true;
        _tween = Tweens::Scale(AnimationObject->transform(), _firstScale, PressSeconds)
                     .SetUpdate(true)
                     .OnComplete([self] {
                         if (!self) return;
                         self->_releasing = false;
                         // Hidden or switched off while springing back: the press no longer counts.
                         if (self->Enable && self->isActiveAndEnabled()) self->Act();
                     });
        return;
    }
    // The tween was just killed, so the size is set directly; otherwise the control would stay
    // shrunk.
    if (AnimationObject) AnimationObject->transform().SetLocalScale(Vector3(_firstScale));
    Act();
}

void ButtonBase::Act() {
    if (AudioManager) AudioManager->Play(AudioType);
    haptics::Haptics::Get().SoftImpact();
    OnClickEvent.Invoke();
}

void ButtonBase::StartPulse(float delay, int ratio) {
    _pulseTween.Kill();
    Transform& t = AnimationObject ? AnimationObject->transform() : transform();
    const float r = ratio > 0 ? static_cast<float>(ratio) : static_cast<float>(DefaultPulseRatio);
    // The punch is a fraction of the current scale: at scale 1 and ratio 10 it is 0.1. Loops of -1
    // repeat until KillPulse or another StartPulse.
    _pulseTween = Tweens::PunchScale(t, t.localScale() / r, PulseSeconds, 1, 0).SetDelay(delay).SetLoops(-1);
}

void ButtonBase::KillPulse(bool resetToScaleOne) {
    _pulseTween.Kill();
    if (!resetToScaleOne) return;
    Transform& t = AnimationObject ? AnimationObject->transform() : transform();
    t.SetLocalScale(Vector3(1));
    Tweens::Scale(t, 1.0f, 0.5f);
}
