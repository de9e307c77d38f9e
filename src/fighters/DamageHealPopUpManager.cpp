#include "fighters/DamageHealPopUpManager.h"

#include "platform/core/Engine.h"

using namespace platform;

DamageHealPopUpManager* DamageHealPopUpManager::Instance() {
    if (instance_) return instance_;
    return FindObjectOfType<DamageHealPopUpManager>(true);
}

void DamageHealPopUpManager::Awake() {
    if (!instance_) instance_ = this;
}

void DamageHealPopUpManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void DamageHealPopUpManager::DamagePopUp(Vector3 /*position*/, float /*damageAmount*/, float /*min*/, float /*max*/,
                                         bool /*isCrit*/) {}

void DamageHealPopUpManager::HealPopUp(Vector3 /*position*/, float /*HealAmount*/, Transform* /*tr*/) {}

void DamageHealPopUpManager::Shield(Vector3 /*position*/) {}
