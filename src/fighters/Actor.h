#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "fighters/IDamageable.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Math.h"
#include "siege/Collectabletype.h"

namespace platform {
class Animator;
class CapsuleCollider;
class Collider;
class GameObject;
class Material;
class MeshRenderer;
class Outline;
class PoseRig;
namespace ui {
class Text;
}
}  // namespace platform
class Block;
class Castle;
class DamageHealPopUpManager;
class GameManager;
class HealthBarBehaviour;
class Level;
class ParticleManager;
class UserDataManager;

// Base of every fighter (Hero, Enemy): the brick stack on the back, picking up and
// dropping bricks, damage and death, power-up effects, owned castles, looks.
// Scene nodes are Ref<GameObject> (a Transform is not an engine object).
class Actor : public platform::Component, public IDamageable {
public:
    // This fighter's line in the battle leaderboard; built by the battle interface.
    class LeaderboardUIElements {
    public:
        // Sets the level text to "1".
        LeaderboardUIElements(platform::ui::Text* nameTmp, platform::ui::Text* levelTmp);
        platform::Ref<platform::ui::Text> NameTmp;   // first child: the defeated marker
        platform::Ref<platform::ui::Text> LevelTmp;  // sum of the owner's castle levels
    };

    // Collect radius and power-up figures shared by hero and rivals.
    static constexpr float MinCollectRadius = 0.68f;
    static constexpr float MaxCollectRadius = 2.0f;
    static constexpr float CollectRadiusStep = 0.2f;
    static constexpr float CollectRadiusShrink = 0.01f;  // per frame
    static constexpr float MultiCollectTime = 2.5f;
    static constexpr float MagnetCollectRadius = 9.0f;
    static constexpr float PowerUpDuration = 6.0f;
    static constexpr float BoostSpeed = 13.0f;
    static constexpr float BaseSpeed = 8.0f;

    Actor();

    std::optional<LeaderboardUIElements> leaderBoardElements;
    platform::Ref<::Level> level;
    ::UserDataManager* UserDataManager = nullptr;  // lives for the whole run (application container)
    platform::Ref<::GameManager> GameManager;
    platform::Ref<::DamageHealPopUpManager> DamageHealPopUpManager;
    platform::Ref<::ParticleManager> ParticleManager;
    platform::Ref<HealthBarBehaviour> healthBarBehaviour;
    // Element 0 is the home castle, present for the whole battle.
    std::vector<platform::Ref<Castle>> Castles;
    platform::Ref<platform::Animator> animator;
    platform::Ref<platform::GameObject> StackRig;
    uint32_t blockLayer = 0;
    platform::Ref<platform::MeshRenderer> renderer;  // slot 0 body colour, slot 1 costume
    platform::Color color{1, 1, 1, 1};
    // Carried bricks; back() is the top of the stack.
    std::vector<platform::Ref<Block>> BackStack;
    float StackOffset = 0;
    int _MaxHealth = 100;
    float CurrentHealth = 100;
    platform::Ref<platform::PoseRig> rigBuilder;
    platform::Ref<platform::GameObject> RotateRig;
    bool isAlive = true;
    platform::Ref<platform::CapsuleCollider> CollectCollider;
    float MultiCollectTimer = 0;
    float SpeedDuration = 0, ShieldDuration = 0, MagnetDuration = 0;
    bool isSpeedUpBuffed = false, isShieldpBuffed = false, isMagnetBuffed = false;
    platform::Ref<platform::GameObject> ShieldParticleObject;
    std::vector<platform::Ref<platform::GameObject>> SpeedParticleobjects;
    platform::Ref<platform::GameObject> MagnetParticleObject;
    platform::Ref<platform::GameObject> Hatrig;
    platform::Ref<platform::GameObject> HatRigReference;
    int hatID = 0;
    int CostumeId = 0;
    platform::Ref<platform::Outline> Outline;
    platform::Ref<platform::GameObject> AttackRangeCollider;
    std::vector<DamageableRef> DamagablesInRange;
    bool isAttack = false;
    platform::Event<> OnEnemiesChanged;
    DamageableRef Targeted;
    platform::Ref<Block> ThrownBlock;
    platform::AnimationCurve curve;
    platform::Vector3 initialStackRigLocalPos{0, 0, 0};
    platform::Quaternion initialStackRigRotation{1, 0, 0, 0};
    bool lockStackRig = false;
    platform::Ref<platform::GameObject> StableReferenceRig;
    platform::Vector3 initialStableReferenceRigLocalPos{0, 0, 0};

    bool isLookingAtPlayer = false;
    platform::Ref<platform::GameObject> head;
    std::shared_ptr<platform::Material> mat;
    platform::Vector3 lastValidPosition{0, 0, 0};
    uint32_t ThrownLayer = 0;

    platform::Transform& transform() const override;

    // Contact step of the fighter's own trigger; empty here.
    void OnTriggerEnter(platform::Collider& other) override;
    // From the collect collider (Collector), only while alive.
    virtual void Collect(platform::Collider& other, Block& block);
    virtual void CollectableEffect(Collectabletype collectabletype);
    virtual void Die();

    // Returns the picked brick when asked (else null); the pointer is for this call only.
    Block* DropCubes(bool returnblockRandom);
    void GetDamage(bool notDrop, bool isEffectEnable);
    void HitByBlock(platform::Collider& other);
    platform::Routine DoubleMultiplier(platform::Vector3 p);
    platform::Routine CheckMagnet();
    platform::Routine CheckShieldUps();
    platform::Routine CheckSpeedUps();
    void ReassignEnemy();
    float GetBiggestCastle() const;

    // Decision routines (Parts of the fighter behaviour).
    platform::Routine IlookForNeutralized();
    platform::Routine IlookForEnemy();
    platform::Routine ILookForAttack();

    // Looks: material "Mats/skin_<id>" into renderer slot 1; hat child id-1, or the default hat for 0.
    void WearCostume(int costumeId);
    void WearHat(int hatId);

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;  // hat follows HatRigReference
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::EventHandle reassignHandle_;
};
