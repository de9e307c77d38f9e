#pragma once
#include "fighters/Actor.h"
#include "fighters/ICollectNotifier.h"

namespace platform {
class NavMeshAgent;
class OffscreenMarker;
class CapsuleCollider;
class SphereCollider;
}  // namespace platform
class Hero;

// A computer-driven rival on the navigation mesh.
class Enemy : public Actor {
public:
    static constexpr float MinAgentSpeed = 8.0f, MaxAgentSpeed = 14.0f;
    static constexpr float NearBrickRadius = 5.0f;
    static constexpr float ArriveDistance = 0.5f;
    static constexpr float ChaseRange = 15.0f, ChaseAngle = 30.0f;
    static constexpr float ChaseGain = 0.001f, ChaseFalloff = 0.03f;  // per frame
    static constexpr float AngerFalloff = 0.1f;                         // per frame
    static constexpr float FuriousAnger = 90.0f;
    static constexpr int DeliverAbove = 10;  // bricks carried before a rival thinks of delivering
    // Chances out of 10000 after a pickup, and out of 1000 on bumping another rival.
    static constexpr int WanderChance = 1000, DeliverChance = 2500, BallistaChance = 4000;
    static constexpr int BumpBackChance = 500;
    static constexpr int BallistaFromCastleIndex = 3, BallistaHungryBelow = 5;
    static constexpr int CostumeCount = 11, HatCount = 15;
    static constexpr float HeldUpRadius = 4.0f, HeldUpProgress = 0.5f;
    static constexpr double HeldUpSeconds = 2.0;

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

    // The player's level that decides the looks (saved progress; 0 without a record).
    int LooksLevel() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // NavTarget = a random lying brick, the agent sent there. With `watch`, another fighter
    // taking it first sends this rival on to a new one. False when there is no brick or no path.
    bool WalkToRandomBrick(bool watch, bool* pathFound = nullptr);
    // The lying brick on blockLayer within NearBrickRadius closest to the current NavTarget.
    Block* NearestBrickAround() const;
    void SetNavTarget(ICollectNotifier* target, bool watch);
    void StopWatchingTarget();
    // A NavTarget that was destroyed, pooled or is no longer lying is let go.
    void DropStaleTarget();
    bool Walk(const platform::Vector3& to);
    // To walkable ground inside a drop area (its centre is usually under a building);
    // `fallback` when the area is missing or nothing inside it is reachable.
    bool WalkIntoDropArea(const platform::SphereCollider* drop, const platform::Vector3& fallback);
    void ChaseSpeed();
    // The way leads nowhere: emptied in its own drop area short of the destination, or no
    // progress for HeldUpSeconds while walking.
    bool HeldUp(const platform::NavMeshAgent& a);
    platform::Vector3 heldUpFrom_{0, 0, 0};
    double heldUpSince_ = 0;

    platform::EventHandle navTargetHandle_;  // on watched_'s OnCollect
    CollectNotifierRef watched_;
    platform::EventHandle gameStartHandle_;
    platform::Ref<platform::Component> gameManagerRef_;
};
