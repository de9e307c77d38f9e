#pragma once
/*
 * Battle layout: who owns what, how data and bricks move. Read this before adding
 * code in battle/, fighters/ or siege/.
 *
 * OWNERSHIP
 * - The Game scene's object tree owns every battle object. Registries, fields and
 *   handlers hold platform::Ref<T> (or InterfaceRef<I> for IDamageable and
 *   ICollectNotifier) and test it before use; nothing here deletes an object it
 *   only refers to. The only stored raw pointer is UserDataManager, a service of
 *   the application container that outlives every scene.
 * - GameInstaller owns the battle's DiContainer (parent: ContainerManager::MainContainer)
 *   and exposes it as GameInstaller::GameContainer while the scene lives. It binds,
 *   as non-owned instances: GameManager, GameDataManager, UIManager, ParticleManager,
 *   Hero, GameInstaller, AudioManager, AudioGroups, JoystickController,
 *   DamageHealPopUpManager; and Level when it arrives (OnLevelSpawn).
 * - The level object (root carries Level) is built from a LevelData record and holds
 *   PileRig (piles with their bricks), castles, ballistas, rivals, the power-up
 *   spawner, fuse bombs, breakable props and props. The hero, the joystick, the
 *   camera and the managers belong to the Game scene, not to the level.
 *
 * SERVICES (resolve in Awake or later, never in a constructor)
 * - From GameInstaller::GameContainer: GameManager -> UIManager, GameDataManager;
 *   GameDataManager -> UserDataManager (parent container), GameManager;
 *   JoystickController -> GameManager, Hero, UIManager; UIManager -> GameManager,
 *   UserDataManager; ButtonBase -> AudioManager; ShorcutManager -> UIManager.
 * - Level objects (fighters, castles, ballistas, spawners) come from the level file,
 *   not from the container: they take the single instances (GameManager::Instance(),
 *   Level::Instance(), Hero::Instance(), ParticleManager::Instance(),
 *   DamageHealPopUpManager::Instance(), CameraManager::Instance(), GameTimer::Instance(),
 *   UserDataManagerSingleton) at their start step.
 *
 * LEVEL FILE -> OBJECTS
 * - "LVL<n>" (n from LevelFileRule) is read by the asset service's level loader:
 *   JSON -> validated LevelData (battle/LevelData.h) -> object tree, on the main thread.
 *   A file that fails validation builds nothing and is logged (the scene stays covered).
 * - The builder sets: Level.Data (the record, shared and read-only), minSpawntime,
 *   MaxSpawnTime, playerStartPos (heroStart), PlayerCastle (heroCastle); each pile at
 *   its position with one brick (Block from GameManager::PooledBlock) per brick slot,
 *   Pile.positions = the slots, every brick listed in ActiveBlocks; each castle at its
 *   pose with StackCount = startStackCount; each rival with color, start pose and
 *   Castles[0] = its home castle (whose ActorBelong is the rival), listed in Enemies;
 *   ballistas (listed in Balistas, owners left empty); the spawner of powerUps.spawner
 *   with its spawn points; bombs; breakables; props (nav obstacles carved).
 *   A castle with owner Neutral is built at StackCount -20 with an empty ActorBelong and
 *   put into NeutralizedCastles by Level::Awake (open point: see the report).
 * - GameTimer takes battleSeconds from Level::Instance()->Data in its Start (its object
 *   is activated only after the level has arrived).
 *
 * BATTLE START
 * - Everything that acts in the battle subscribes to GameManager::OnGameStart in Awake
 *   or Start and keeps the handle; it unsubscribes in OnDestroy. GameManager clears the
 *   event in LoadGame and OnDestroy. Per-frame steps do nothing while
 *   GameManager::isStarted is false. UIManager raises OnGameStart after the
 *   opponent-search presentation; subscribers: GameManager (isStarted), Level
 *   (ISpawnBlocks), every Castle (ILookForPoorDown), every Enemy (GoBackToCollect,
 *   routines), the spawners, CameraManager, BowWeapon. The hero starts its own
 *   routines from its Start (1 s later).
 *
 * BRICKS: ONE REGISTRY AT A TIME
 * A brick (Block) is never made with new nor destroyed in steady play: it comes from
 * SimplePool (GameManager::PooledBlock) and lives in exactly one of
 *   Level::ActiveBlocks   lying in a pile, or dropped/landed and collectable
 *   Actor::BackStack      carried (back() is the top)
 *   Balista::Stack        piled on an active ballista as ammunition
 *   Level::PooledBlocks   inactive, ready for reuse (back() is the top)
 * or in none while in flight (thrown: ThrowTween; poured or fired: jump tween).
 * Block::state tells which. Whoever moves a brick takes it out of the old place
 * first, then puts it into the new one and sets state. Level helpers do the level's
 * side: AddActive, RemoveActive, ReturnToPool, TakeFromPool. ReturnToPool kills the
 * brick's tween and ThrowTween, so a brick pooled mid-flight (hit a fighter or a
 * castle) never lands into ActiveBlocks while also in PooledBlocks.
 * The one exception: a brick handed to a neutral castle is destroyed when its jump
 * ends (it leaves the game); the Refs to it read empty afterwards.
 *
 * CROSS-MODULE CONTRACT (public, keep the signatures)
 * - battle:   Level registries and helpers, DeleteEnemy, ForceToSpawn, ScaleUpAnim;
 *             GameManager isStarted, GameEnd, OnGameStart, WinGame, LooseGame, finalEnemy,
 *             DespawnBullet, PooledBlock, brick materials; Block Collect,
 *             SetBackToLevelMat, tween, ThrowTween, isBelongToHero, state;
 *             GameTimer ShowFSIfUpgradeFsAvailable, timePassed.
 * - fighters: Actor fields and Collect, DropCubes, GetDamage, HitByBlock,
 *             CollectableEffect, Die, GetBiggestCastle, OnEnemiesChanged;
 *             Enemy GoBackToCollect, agent, CollectectBackDroped; Hero Instance,
 *             OnPlayerDie, CheckRevive; JoystickController::singleton isStop, Speed;
 *             CameraManager SetCameraDistance; CameraShake ShakeCamera;
 *             HealthBarBehaviour SetHealth; DamageHealPopUpManager popups;
 *             Archer RemoveHat, SetCostumeAndHat, TargetedEnemy; Projectile actorBelong.
 * - siege:    Castle fields, ILookForPoorDown, calculate, EnableCastle, OnChangeCastle,
 *             GetDamage, IsOnScreen; Balista fields, Initialize; Collectable Ctype,
 *             isactive, BlowUp; Collector.
 *
 * LAYERS AND TAGS: see battle/BattleLayers.h.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/LevelData.h"
#include "fighters/IDamageable.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Prefab.h"
#include "platform/math/Math.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform
class Actor;
class Balista;
class Block;
class Castle;
class Enemy;
class GameManager;
class SearchingPlayers;

// The per-battle registries, start positions and the brick refill.
class Level : public platform::Component {
public:
    // The one in the scene (registered on creation, else searched).
    static Level* Instance();

    static constexpr int PreloadedBricks = 20;
    // Fighters' columns take fresh bricks from the shared pool: about one column every
    // this many seconds of battle is made ready at load, on top of PreloadedBricks.
    static constexpr float SecondsPerColumn = 30;
    // Fresh bricks made ready at load for this battle's length.
    int preloadedBricks() const { return preloadedBricks_; }
    static constexpr float RefillSpeedUpSeconds = 45;  // refills come 1 s sooner per 45 s played
    static constexpr float BrickGrowSeconds = 0.2f;

    uint32_t NavmeshMask = 0xFFFFFFFFu;
    std::vector<platform::Ref<Block>> PooledBlocks;  // back() is the top
    std::vector<platform::Ref<Enemy>> Enemies;
    std::vector<DamageableRef> Damageable;
    std::vector<platform::Ref<Block>> ActiveBlocks;
    platform::Ref<Castle> PlayerCastle;
    int EnemyCount = 0;
    platform::Ref<platform::GameObject> PileRig;
    std::vector<platform::Ref<Castle>> NeutralizedCastles;
    std::vector<platform::Ref<Balista>> Balistas;
    std::vector<platform::Ref<Actor>> Actors;
    platform::Ref<platform::GameObject> playerStartPos;
    platform::Vector3 initialBlockScale{1, 1, 1};
    platform::Prefab PooledBlock;
    int minSpawntime = 10;
    int MaxSpawnTime = 25;
    bool ForceToSpawn = false;
    // The record the level was built from; null for a level placed by hand.
    std::shared_ptr<const LevelData> Data;

    platform::Routine ISpawnBlocks();
    void ScaleUpAnim(platform::Transform& t, platform::Vector3 initialScale, Block& block);
    void DeleteEnemy(Enemy& enemy);
    void RandomizePositions();

    // Brick registry moves (see the notes above).
    void AddActive(Block& block);
    void RemoveActive(Block& block);
    // Out of every level registry, tweens killed, deactivated, onto PooledBlocks.
    void ReturnToPool(Block& block);
    // The top pooled brick (taken off PooledBlocks, still inactive), or null when empty.
    Block* TakeFromPool();
    // A brick for a fighter's column at that place: the shared pool's fresh ones first, then
    // this level's pooled bricks set back to a fresh brick's look, a new one only when both
    // are empty. Null without a brick template.
    Block* TakeColumnBrick(const platform::Vector3& position, const platform::Quaternion& rotation);

    // Writes the rivals' generated names (rival i gets names[i]) into their health bars;
    // the opponent-search presentation calls it when it has finished.
    void ApplyRivalNames(const std::vector<std::string>& names);
    // The refill wait after `timePassed` seconds of battle (one draw of the generator).
    float NextSpawnWait(float timePassed);
    // One refill pass: an inactive pile brought back, else an empty pile refilled.
    // True when a pile was restored or refilled.
    bool SpawnPass();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline Level* instance_ = nullptr;
    platform::EventHandle gameStartHandle_;
    platform::Ref<GameManager> gameManager_;  // where gameStartHandle_ lives
    platform::Ref<SearchingPlayers> search_;  // where namesHandle_ lives
    platform::EventHandle namesHandle_;
    void SubscribeToRivalNames();
    // Refills a pile slot with a pooled brick, or one from the shared pool when none is left.
    Block* BrickForSlot(const platform::Vector3& position);
    // A fresh brick from the shared pool, its world scale noted for pooled bricks reused as new.
    Block* SpawnFresh(const platform::Vector3& position, const platform::Quaternion& rotation);
    void NoteFresh(const Block& b);
    int preloadedBricks_ = PreloadedBricks;
    platform::Vector3 freshBrickScale_{1, 1, 1};
    int freshBrickLayer_ = 0;
    bool freshBrickSeen_ = false;
};
