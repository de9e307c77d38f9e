#pragma once
#include "fighters/Weapon.h"
#include "platform/math/Math.h"

namespace platform {
class GameObject;
class ParticleSystem;
}  // namespace platform
class Archer;
class Castle;

class BowWeapon : public Weapon {
public:
    platform::Ref<::Archer> archer;
    platform::Ref<Castle> castle;
    platform::Ref<platform::GameObject> ArrowFakeDraw;
    platform::Vector3 lookRotation{0, 0, 0};  // rest local Euler angles
    platform::Ref<platform::ParticleSystem> dustParticle;
    platform::RoutineHandle MyCouroutine;

    platform::Routine PrepareToAttack();
    platform::Routine EnableFakeArrow();
    void Fire();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    platform::EventHandle gameStartHandle_;
};
