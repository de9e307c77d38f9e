/*
 * Setting start or calling ShakeCam runs a shake of duration seconds; FinishShake cuts it short
 * and restores the local position held at Awake.
 */
#pragma once
#include "platform/core/Component.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Math.h"

// Generic position shaker.
class Shake : public platform::Component {
public:
    float duration = 0.5f;
    platform::AnimationCurve curve;
    bool start = false;

    void ShakeCam();
    void FinishShake();

protected:
    void Awake() override;
    void Update() override;

private:
    platform::Routine Shaking();
    platform::Vector3 createdLocalPosition_{0, 0, 0};
    platform::RoutineHandle shaking_;
};
