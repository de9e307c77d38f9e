#include "fighters/JoystickController.h"

#include "platform/core/GameObject.h"
#include "platform/input/Finger.h"

using namespace platform;

void JoystickController::Awake() {
    singleton = this;
}

void JoystickController::OnDestroy() {
    if (singleton == this) singleton = nullptr;
}

void JoystickController::OnEnable() {}

void JoystickController::OnDisable() {}

void JoystickController::Update() {}

void JoystickController::OnFingerDown(const input::Finger& /*finger*/) {}

void JoystickController::OnFingerUp(const input::Finger& /*finger*/) {}

Routine JoystickController::DespawnFootParticle(Ref<GameObject> /*go*/) {
    co_return;
}
