#pragma once
#include "fighters/Weapon.h"
#include "platform/math/Math.h"

namespace platform {
class GameObject;
class ParticleSystem;
}  // namespace platform
class Archer;
class Castle;
class GameManager;

// An archer's bow: aims while its archer has a target and shoots pooled arrows
// that land a little ahead of the target.
class BowWeapon : public Weapon {
public:
    static constexpr int PreloadedArrows = 2;
    static constexpr float FakeArrowSeconds = 0.5f;
    static constexpr float TurnBackRate = 20;
    static constexpr float HeroLead = 2.2f, RivalLead = 1.5f, LostTargetLead = 2.8f;
    static constexpr float SpreadMin = -0.2f, SpreadAlongShot = 1.5f;
    static constexpr float ArrowJumpPower = 2.5f, ArrowSeconds = 0.35f;
    static constexpr float ArrowLifeSeconds = 0.4f;

    platform::Ref<::Archer> archer;
    platform::Ref<Castle> castle;
    platform::Ref<platform::GameObject> ArrowFakeDraw;
    platform::Vector3 lookRotation{0, 0, 0};  // rest local Euler angles
    platform::Ref<platform::ParticleSystem> dustParticle;
    platform::RoutineHandle MyCouroutine;

    platform::Routine PrepareToAttack();
    platform::Routine EnableFakeArrow();
    void Fire();

    // The aiming routine is running.
    bool isAiming() const;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void FindReferences();
    void StartAiming();
    void StopAiming();
    void SetFire(bool on);

    platform::Ref<GameManager> gameManager_;
    platform::EventHandle gameStartHandle_;
    bool arrowsPreloaded_ = false;  // this bow's arrows are in the pool
};
