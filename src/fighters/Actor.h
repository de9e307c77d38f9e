#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/GameManager.h"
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
class Archer;
class Block;
class Castle;
class DamageHealPopUpManager;
class Enemy;
class Hero;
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
    static constexpr float BoostAnimatorSpeed = 1.5f;
    static constexpr float HeroHeal = 10, RivalHeal = 20;
    static constexpr int AdderBricks = 10;
    static constexpr float AdderBrickSeconds = 0.02f;
    static constexpr float AdderSettleSeconds = 0.3f, AdderJumpPower = 2;
    static constexpr float MagnetGatherSeconds = 0.4f;
    static constexpr float HitShakeIntensity = 2.4f, HitShakeSeconds = 0.15f;
    static constexpr float HitRecoverSeconds = 0.4f;
    // Neutral castles: one brick per step, captured at a count of 0.
    static constexpr float HandOverSeconds = 0.075f;
    static constexpr float CaptureSettleSeconds = 1.0f;
    static constexpr float HandOverJumpPower = 5, HandOverJumpSeconds = 0.5f;
    // A thrown brick: released 2 ahead and 2 up, flies to 25 ahead, then 15 on down to the ground.
    static constexpr float ThrowSpeed = 30, ThrowSpinDegrees = 1000;
    static constexpr float ThrowLift = 2, ThrowRelease = 2, ThrowReach = 25, ThrowRunOut = 15;
    static constexpr float ThrowPauseSeconds = 0.35f;
    static constexpr int TargetPassPauseFrames = 20;
    // The shield, damage and heal texts sit this far from the fighter.
    static inline const platform::Vector3 PopUpOffset{1, 1, 1};
    static constexpr const char* CostumeResourcePrefix = "Mats/skin_";
    // Where costume materials come from: the battle's one material hook (set by the content layer).
    static inline std::function<std::shared_ptr<platform::Material>(const std::string&)>& MaterialResources =
        ::GameManager::MaterialResources;

    // Raised at the start of every fighter's death: the battle interface plays its defeated banner.
    static inline platform::Event<Actor&> OnDefeated;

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
    // A tall load is laid out in columns across and behind the back (StackColumns wide,
    // StackRows deep) so a carrier of a hundred bricks does not wall off the screen;
    // every carried brick stays drawn. Once the grid is full it starts another layer on top.
    static constexpr size_t StackColumnHeight = 15, StackColumns = 3, StackRows = 3;
    // Room for a stack of `bricks`, where it is carried and gathered, taken at load.
    void ReserveForBricks(size_t bricks);
    // Local position under StackRig of the brick at stack position n (1 = first brick).
    static platform::Vector3 StackSlot(size_t n, float offset);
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

    // Half the world x scale of AttackRangeCollider (0 without one).
    float AttackRange() const;
    // Within the castle's drop sphere (its collider's radius times its object's world x scale).
    bool IsInsideDropArea(const Castle& castle) const;
    // The fighter is the player's (a class test).
    bool IsHero() const;

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;  // hat follows HatRigReference
    void OnEnable() override;
    void OnDisable() override;

private:
    // Gives the stack a rig of its own when rigBuilder also animates the body.
    void SplitStackRig();
    void ShowDetachedHat(bool show);
    Enemy* AsEnemy();
    // A carried brick let go into the level: physics on, collectable once it rests.
    void ReleaseBrick(Block& block);
    // The top brick still alive, taken off BackStack; null when none is left.
    Block* PopBrick();
    void HandOverToStack(Block& block, size_t n);
    void CaptureCastle(Castle& castle, size_t index);
    std::vector<Archer*> archersScratch_;  // CaptureCastle's, kept between captures
    void ThrowBrick();
    // The second leg, down to the thrower's ground height; then the brick lies collectable.
    static void AfterThrowLeg(platform::Ref<Block> block, platform::Vector3 dir, float ground,
                              const platform::AnimationCurve& curve);
    static void LandThrownBrick(Block& block);
    void Shake() const;
    int PlayerLevel() const;
    bool PointOnScreen(const platform::Vector3& p) const;
    void RemoveFromRange(const IDamageable* e);
    bool InRange(const IDamageable* e) const;
    platform::Routine RecoverFromHit(bool rival);
    platform::Routine EnableHatOutline();

    platform::EventHandle reassignHandle_;
    // Holders of adder columns; dropped once their bricks have all left.
    std::vector<platform::Ref<platform::GameObject>> adderHolders_;
    // Holders made ahead (two columns may stand at once) and those emptied since, for the
    // next columns: a power-up in play makes no object.
    std::vector<platform::Ref<platform::GameObject>> spareAdderHolders_;
};
