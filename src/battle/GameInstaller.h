#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform {
class DiContainer;
class GameObject;
namespace ui {
class Text;
}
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
// A level that cannot be used is named in the log, a short notice says so, and the
// game goes back to the Meta scene: the cover never stays up for ever.
class GameInstaller : public platform::Component {
public:
    static inline GameInstaller* singleton = nullptr;
    // The battle container; owned by the installer, valid while the Game scene lives.
    static inline platform::DiContainer* GameContainer = nullptr;
    // The resource path ("Levels/LVL<n>"): the content layer builds a level file at once;
    // null, with `error` set, when it cannot.
    static inline std::function<platform::GameObject*(int fileNumber, std::string& error)> LevelResources;
    static constexpr const char* ResourcePrefix = "Levels/LVL";
    static constexpr float NoticeSeconds = 2.5f;  // real time the failure notice stays up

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
    // Shown with the reason when the level cannot be used (scene data, optional).
    platform::Ref<platform::GameObject> LevelFailedNotice;
    platform::Ref<platform::ui::Text> LevelFailedText;

    GameInstaller();
    ~GameInstaller() override;

    void InstallBindings();
    void BindFromResources();
    // The level could not be used: the way back to the menu has started.
    bool levelFailed() const { return levelFailed_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnLevelSpawn(platform::GameObject& levelObject);
    void OnLevelFailed(const std::string& message);
    platform::Routine BackToMeta();
    // Fills the unset references from the installer's own children.
    void FindSceneObjects();
    void BindSceneObjects(platform::DiContainer& c);
    // The shared player record, for objects the container does not build.
    void SupplyUserData();
    void ActivateChildren();
    void TestMode(::Level& placed);
    std::unique_ptr<platform::DiContainer> container_;
    platform::EventHandle levelSpawnHandle_, levelFailedHandle_;
    bool levelFailed_ = false;
};
