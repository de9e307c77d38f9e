#pragma once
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
    static constexpr float MinSpeed = 8.0f, MaxSpeed = 12.0f;

    platform::Ref<platform::Rigidbody> rb;
    platform::Event<> OnPlayerDie;
    std::vector<platform::Ref<Enemy>> ChasingEnemies;

    void Collect(platform::Collider& other, Block& block) override;
    void Die() override;
    void OnTriggerEnter(platform::Collider& other) override;
    // Health reached 0 with the revive still available.
    void CheckRevive();
    void GetLifeSteal();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline Hero* instance_ = nullptr;
};
