#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform {
class DiContainer;
class GameObject;
}  // namespace platform
class AudioGroups;
class AudioManager;
class DamageHealPopUpManager;
class GameDataManager;
class GameManager;
class HandleLevelAssetReference;
class Hero;
class JoystickController;
class Level;
class ParticleManager;
class UIManager;
class UserDataManager;

// Builds the per-battle container and brings the level in. Its direct children
// (the gameplay objects) wait inactive until the level has arrived.
class GameInstaller : public platform::Component {
public:
    static inline GameInstaller* singleton = nullptr;
    // The battle container; owned by the installer, valid while the Game scene lives.
    static inline platform::DiContainer* GameContainer = nullptr;

    platform::Ref<::GameDataManager> GameDataManager;
    platform::Ref<::GameManager> GameManager;
    platform::Ref<::UIManager> UIManager;
    platform::Ref<::ParticleManager> ParticleManager;
    platform::Ref<::DamageHealPopUpManager> DamageHealPopUpManager;
    platform::Ref<::Hero> Hero;
    platform::Ref<JoystickController> CharacterTPSJoystick;
    platform::Ref<::AudioManager> AudioManager;
    platform::Ref<::AudioGroups> AudioGroups;
    platform::Ref<HandleLevelAssetReference> levelLoader;  // on this object when unset
    ::UserDataManager* userDataManager = nullptr;
    bool isAddressableSpawn = true;
    platform::Event<> OnLoadcompleted;
    platform::Ref<::Level> Level;

    void InstallBindings();
    void BindFromResources();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnLevelSpawn(platform::GameObject& levelObject);
    std::unique_ptr<platform::DiContainer> container_;
    platform::EventHandle levelSpawnHandle_;
};
