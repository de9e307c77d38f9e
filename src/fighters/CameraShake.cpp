#include "fighters/CameraShake.h"

#include "platform/camera/VirtualCamera.h"
#include "platform/core/GameObject.h"

using namespace platform;

void CameraShake::Awake() {
    Instance = this;
    if (!virtualCamera) virtualCamera = GetComponent<VirtualCamera>();
}

void CameraShake::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void CameraShake::Update() {}

void CameraShake::ShakeCamera(float /*intensity*/, float /*time*/) {}
