/*
 * Shakes a virtual camera by setting its noise gain and letting Update fade that gain to zero over
 * the given time.
 */
#include "fighters/CameraShake.h"

#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"

using namespace platform;

void CameraShake::Awake() {
    Instance = this;
    if (!virtualCamera) virtualCamera = GetComponent<VirtualCamera>();
}

void CameraShake::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void CameraShake::ShakeCamera(float intensity, float time) {
    if (VirtualCamera* vc = virtualCamera.get()) vc->amplitudeGain = intensity;
    startingIntensity = intensity;
    shakeTimer = shakeTimerTotal = time;
}

void CameraShake::Update() {
    if (shakeTimer <= 0) return;
    shakeTimer -= GameTime().deltaTime();
    // The elapsed share: with intensity 2 over 0.5 s, 0.25 s left gives t = 0.5 and a gain of 1.
    const float t = shakeTimerTotal > 0 ? 1 - shakeTimer / shakeTimerTotal : 1;
    if (VirtualCamera* vc = virtualCamera.get()) vc->amplitudeGain = math::Lerp(startingIntensity, 0.0f, t);
}
