#include "battle_ui/FructuredParticleManager.h"

#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"

void FructuredParticleManager::Start() {
    Singleton = this;
}

void FructuredParticleManager::OnDestroy() {
    if (Singleton == this) Singleton = nullptr;
}

void FructuredParticleManager::Emit(const platform::Vector3& GlobalPos, const platform::Color& color) {
    if (!system1) return;
    // The emitter's shape applies around the system's own position, so move it there;
    // world-space particles already out stay where they are.
    auto& t = system1->transform();
    t.SetPosition(GlobalPos);
    system1->startColor = color;
    system1->Emit(2);
    system1->Play();
}
