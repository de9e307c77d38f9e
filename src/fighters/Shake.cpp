#include "fighters/Shake.h"

#include "platform/core/GameObject.h"

using namespace platform;

void Shake::Awake() {
    createdLocalPosition_ = transform().localPosition();
}

void Shake::Update() {}

void Shake::ShakeCam() {}

void Shake::FinishShake() {}

Routine Shake::Shaking() {
    co_return;
}
