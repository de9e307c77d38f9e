#pragma once
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/math/Math.h"

namespace platform {
class AudioSource;
class BoxCollider;
class GameObject;
class ParticleSystem;
class TrailRenderer;
}  // namespace platform
class Actor;
class Weapon;

// An arrow (tagged "Arrow"): pooled, flies 0.35 s, returns to the pool 0.4 s after firing.
// Fighters test actorBelong to ignore their own side's arrows.
class Projectile : public platform::Component {
public:
    platform::Ref<platform::BoxCollider> collider;
    platform::Ref<Actor> actorBelong;
    platform::Ref<::Weapon> weapon;
    platform::Ref<platform::TrailRenderer> trail;
    float initialtrailTime = 0.5f;
    platform::Prefab muzzlePrefab;
    platform::Ref<platform::GameObject> muzzleVFX;
    platform::Ref<platform::ParticleSystem> MuzzleParticleSystem;
    platform::Ref<platform::AudioSource> shotSFX;
    bool isCollided = false;

    // Scene values nothing in the battle reads.
    float speed = 0, accuracy = 0;
    platform::Vector3 muzzleOffset{0, 0, 0};
    platform::Prefab hitWallPrefab, hitEnemyPrefab;
    platform::Ref<platform::AudioSource> hitSFX;
    float EnemyProjectileDamage = 0;
    platform::Vector3 offset{0, 0, 0};
    bool collided = false;
    std::string ENEMY_TAG = "Enemy";
    std::function<void()> HitCallback;

    static constexpr const char* Tag = "Arrow";
    static inline const platform::Vector3 ParkedPosition{0.04f, 0.33f, 1.667f};

    platform::Routine DestroyParticle(float waitTime);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};
