#pragma once
#include <string>
#include <vector>

#include "fighters/Actor.h"
#include "platform/core/Event.h"

namespace platform {
class Rigidbody;
}
class Enemy;

// The player's fighter, steered by JoystickController. Exactly one per battle scene.
class Hero : public Actor {
public:
    // The first hero created; when unset, the scene is searched (inactive ones included).
    static Hero* Instance();

    static constexpr float ChaseRange = 10.0f;
    static constexpr float ChaseAngle = 30.0f;
    static constexpr float ChaseGain = 0.0007f;  // speed per degree inside the chase angle, per frame
    static constexpr float ChaseFalloff = 0.015f;
    static constexpr float MinSpeed = 8.0f, MaxSpeed = 12.0f;
    static constexpr int KnockBackChance = 800;  // of 1000: a bumped rival walks back to its brick
    static constexpr float LifeSteal = 10;
    static constexpr float RoutinesDelay = 1.0f;

    // The defeated popup's text of the battle interface: written by the fighter that falls
    // (hero or rival) right before its defeat is announced through Actor::OnDefeated.
    static inline std::string DefeatedPopupText;

    platform::Ref<platform::Rigidbody> rb;
    platform::Event<> OnPlayerDie;
    std::vector<platform::Ref<Enemy>> ChasingEnemies;

    void Collect(platform::Collider& other, Block& block) override;
    void Die() override;
    void OnTriggerEnter(platform::Collider& other) override;
    // Health reached 0 with the revive still available.
    void CheckRevive();
    void GetLifeSteal();

    // The name shown in the battle leaderboard (the health bar's name, else the object's).
    static std::string LeaderboardName(const Actor& fighter);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    platform::Routine StartBehaviours();
    void AdaptSpeed();

    static inline Hero* instance_ = nullptr;
};
