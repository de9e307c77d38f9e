#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Prefab.h"

namespace platform {
class GameObject;
class Material;
}  // namespace platform
class Enemy;
class GameDataManager;
class UserDataManager;
class UIManager;

// The running battle: start signal, end state and the three outcomes.
class GameManager : public platform::Component {
public:
    // The one in the scene (registered on creation, else searched).
    static GameManager* Instance();

    // Global time scales; every path that changes the scale restores PlayTimeScale.
    static constexpr float PlayTimeScale = 1.1f;
    static constexpr float WinSlowMotion = 0.25f;
    static constexpr float HalfTimeScale = 0.06f;
    static constexpr float PhysicsStepPerScale = 0.02f;
    static constexpr int TimeUpCoins = 50;

    platform::Ref<::UIManager> UIManager;              // from the battle container
    platform::Ref<::GameDataManager> GameDataManager;  // from the battle container
    bool isStarted = false;
    bool GameEnd = false;
    platform::Event<> OnGameStart;
    bool isTestMode = false;
    platform::Prefab PooledBlock;
    std::shared_ptr<platform::Material> BlockMaterial, BlockMaterialClear, CopiedLevelMat;
    platform::Ref<platform::GameObject> levelEndConfetties;
    platform::Ref<Enemy> finalEnemy;

    // The result screens (UIManager) subscribe; with nobody listening nothing is shown.
    platform::Event<> OnWinShown;     // start the win path (skin unlock, leaderboard)
    platform::Event<> OnLossShown;    // start the loss panel routine
    platform::Event<> OnTimeUpShown;  // start the time-up panel routine
    // Half time hides (false) and shows again (true) the in-battle overlay.
    platform::Event<bool> OnInGameUIShown;
    // Material resources by name ("Mats/tas_3", "Mats/tas_clear"); set by the content layer.
    static inline std::function<std::shared_ptr<platform::Material>(const std::string&)> MaterialResources;

    platform::Routine WinGame();
    void LooseGame();
    void TimeIsUp();
    void LoadGame(bool isHide, std::string eventname);
    void StartMatch();
    platform::Routine DespawnBullet(platform::Ref<platform::GameObject> object);

    // The win routine is between its start and its end (slow motion, camera moves).
    bool IsWinRoutineRunning() const { return winRoutineRunning_; }
    // Play speed: time scale 1.1 and the physics step at 0.02 x the scale.
    static void SetPlayTimeScale();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline GameManager* instance_ = nullptr;
    platform::EventHandle startHandle_;
    bool winRoutineRunning_ = false;

    void LoadBrickSkin();
    // Outcome side effects every path shares: banner stopped, play speed back.
    void EndHalfTimeAndRestoreSpeed();
    // The tournament match of a battle started from the tournament button; won or lost.
    static void RecordTournamentMatch(bool won);
    ::UserDataManager* Users();
};
