#pragma once
#include "platform/core/Component.h"

namespace platform {
class VirtualCamera;
}

// Shakes the gameplay virtual camera through its noise gain.
class CameraShake : public platform::Component {
public:
    static inline CameraShake* Instance = nullptr;

    float shakeTimer = 0, shakeTimerTotal = 0, startingIntensity = 0;
    platform::Ref<platform::VirtualCamera> virtualCamera;  // the one on this object when unset

    void ShakeCamera(float intensity, float time);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};
