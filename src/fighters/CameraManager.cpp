#include "fighters/CameraManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

using namespace platform;

CameraManager* CameraManager::Instance() {
    if (instance_) return instance_;
    return FindObjectOfType<CameraManager>(true);
}

void CameraManager::Awake() {
    if (!instance_) instance_ = this;
}

void CameraManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void CameraManager::Start() {}

void CameraManager::Update() {}

void CameraManager::SetCameraDistance(int /*index*/) {}

void CameraManager::SetCameraDistance() {}

void CameraManager::ApplyDamageEffect() {}

void CameraManager::ApplyExplosionEffect(GameObject& /*tr*/) {}
