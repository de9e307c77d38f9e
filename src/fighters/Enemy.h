#pragma once
#include "fighters/Actor.h"
#include "fighters/ICollectNotifier.h"

namespace platform {
class NavMeshAgent;
class OffscreenMarker;
class CapsuleCollider;
}  // namespace platform
class Hero;

// A computer-driven rival on the navigation mesh.
class Enemy : public Actor {
public:
    static constexpr float MinAgentSpeed = 8.0f, MaxAgentSpeed = 14.0f;
    static constexpr float NearBrickRadius = 5.0f;

    platform::Ref<::Hero> Hero;
    platform::Ref<platform::NavMeshAgent> agent;
    CollectNotifierRef NavTarget;
    bool iscollectingBack = false;
    float anger = 0;
    bool isStopped = false;
    platform::Ref<platform::OffscreenMarker> offscreenMarker;  // switched off on defeat

    void GoBackToCollect();
    platform::Routine CollectectBackDroped(platform::Vector3 target);
    platform::Routine LookForAttack();
    void SetCostume();
    void SetHat();

    void Collect(platform::Collider& other, Block& block) override;
    void Die() override;
    void OnTriggerEnter(platform::Collider& other) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    platform::EventHandle navTargetHandle_;  // on NavTarget's OnCollect
};
