#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {
class ParticleSystem;
}

// Emits coloured particles into one shared particle system.
class FructuredParticleManager : public platform::Component {
public:
    static inline FructuredParticleManager* Singleton = nullptr;

    platform::ParticleSystem* system1 = nullptr;
    platform::ParticleSystem* system2 = nullptr;

    // Two particles at the world position, in the colour, then plays system1.
    void Emit(const platform::Vector3& GlobalPos, const platform::Color& color);

protected:
    void Start() override;
    void OnDestroy() override;
};
