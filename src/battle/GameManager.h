#pragma once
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

    platform::Routine WinGame();
    void LooseGame();
    void TimeIsUp();
    void LoadGame(bool isHide, std::string eventname);
    void StartMatch();
    platform::Routine DespawnBullet(platform::Ref<platform::GameObject> object);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline GameManager* instance_ = nullptr;
    platform::EventHandle startHandle_;
};
