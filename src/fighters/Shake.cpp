/*
 * Moves the object to random points around the world position it had when the shake began, with a
 * radius read from the curve, then puts it back.
 */
#include "fighters/Shake.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

using namespace platform;

void Shake::Awake() {
    createdLocalPosition_ = transform().localPosition();
}

void Shake::Update() {
    if (start) ShakeCam();
}

void Shake::ShakeCam() {
    start = false;
    StopRoutine(shaking_);
    shaking_ = StartRoutine(Shaking());
}

void Shake::FinishShake() {
    StopRoutine(shaking_);
    shaking_ = {};
    transform().SetLocalPosition(createdLocalPosition_);
}

Routine Shake::Shaking() {
    const Vector3 rest = transform().position();
    float elapsed = 0;
    while (elapsed < duration) {
        const float strength = curve.Evaluate(elapsed / duration);
        // Each offset is added to rest, not to the last position, so the jitter cannot drift.
        transform().SetPosition(rest + Random::Get().InsideUnitSphere() * strength);
        elapsed += GameTime().deltaTime();
        co_await NextFrame();
    }
    transform().SetPosition(rest);
}
