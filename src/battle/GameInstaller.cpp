/*
 * Sets up a battle: it builds a container on top of the main one, binds the scene's objects into
 * it and brings in the level. The level comes from one of three sources: one already placed in the
 * scene, the LevelResources builder, or the loader, which reports through events. On success the
 * level is bound first and the gameplay children are switched on after it, so they wake with
 * everything in place. On failure the children stay off, a notice is shown and the game returns to
 * the Meta scene.
 */
#include "battle/GameInstaller.h"

#include "app/flow/AnvilSceneManager.h"
#include "app/flow/ContainerManager.h"
#include "app/flow/LevelFileRule.h"
#include "app/flow/SceneTransition.h"
#include "app/flow/Transition.h"
#include "app/variants/M_Events.h"
#include "battle/GameDataManager.h"
#include "battle/GameManager.h"
#include "battle/HandleLevelAssetReference.h"
#include "battle/Level.h"
#include "battle_ui/AudioGroups.h"
#include "battle_ui/AudioManager.h"
#include "battle_ui/ParticleManager.h"
#include "battle_ui/UIManager.h"
#include "data/PrefsManager.h"
#include "data/UserDataManager.h"
#include "data/UserDataManagerSingleton.h"
#include "fighters/DamageHealPopUpManager.h"
#include "fighters/Hero.h"
#include "fighters/JoystickController.h"
#include "platform/core/DiContainer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

void Uncover() {
    // Which of the two transitions covers the screen is not known here, so both are told.
    SceneTransition* st = SceneTransition::Singleton;
    if (!st) return;
    if (Transition* t = st->MetaTransition.get()) t->BootCompleted();
    if (Transition* t = st->StandartTransition.get()) t->BootCompleted();
}

template <class T>
void Fill(Ref<T>& field, const GameObject& root) {
    // A reference set beforehand wins. The search includes inactive objects, because the gameplay
    // children are still switched off at this point.
    if (!field) field = root.GetComponentInChildren<T>(true);
}

template <class T>
void Bind(DiContainer& c, const Ref<T>& field) {
    // An unset reference is left out of the container rather than bound as null.
    if (T* t = field.get()) c.BindInstance<T>(*t);
}

}  // namespace

GameInstaller::GameInstaller() = default;
GameInstaller::~GameInstaller() = default;

void GameInstaller::Awake() {
    InstallBindings();
}

void GameInstaller::OnDestroy() {
    if (HandleLevelAssetReference* loader = levelLoader.get()) {
        // Both handlers capture this, so they must not stay subscribed once the installer is gone.
        loader->onLevelSpawn.Unsubscribe(levelSpawnHandle_);
        loader->onLevelFailed.Unsubscribe(levelFailedHandle_);
    }
    // The statics are cleared only while they still point here; a newer installer may have put its
    // own in their place.
    if (GameContainer == container_.get()) GameContainer = nullptr;
    if (singleton == this) singleton = nullptr;
}

void GameInstaller::FindSceneObjects() {
    const GameObject& root = gameObject();
    Fill(GameManager, root);
    Fill(GameDataManager, root);
    Fill(UIManager, root);
    Fill(ParticleManager, root);
    Fill(DamageHealPopUpManager, root);
    Fill(Hero, root);
    Fill(CharacterTPSJoystick, root);
    // The audio objects need not sit below the installer, so the singleton and then a search of
    // all objects fill what is unset.
    if (!AudioManager) AudioManager = AudioManager::Singleton;
    if (!AudioManager) AudioManager = FindObjectOfType<::AudioManager>(true);
    if (!AudioGroups) AudioGroups = FindObjectOfType<::AudioGroups>(true);
    if (!ParticleManager) ParticleManager = FindObjectOfType<::ParticleManager>(true);
    if (!levelLoader) levelLoader = GetComponent<HandleLevelAssetReference>();
}

void GameInstaller::BindSceneObjects(DiContainer& c) {
    // Scene objects, bound as they are (the scene owns them; the container watches them).
    Bind(c, GameManager);
    Bind(c, GameDataManager);
    Bind(c, UIManager);
    Bind(c, ParticleManager);
    Bind(c, Hero);
    c.BindInstance<GameInstaller>(*this);
    Bind(c, AudioManager);
    Bind(c, AudioGroups);
    Bind(c, CharacterTPSJoystick);
    Bind(c, DamageHealPopUpManager);
}

void GameInstaller::SupplyUserData() {
    for (UserDataManagerSingleton* holder : Engine::Get().FindObjectsOfType<UserDataManagerSingleton>(true))
        if (!holder->userDataManager) holder->userDataManager = userDataManager;
    // The scene being built is not searchable yet: look below the installer and beside it too.
    if (UserDataManagerSingleton* holder = gameObject().GetComponentInChildren<UserDataManagerSingleton>(true))
        if (!holder->userDataManager) holder->userDataManager = userDataManager;
    if (::GameDataManager* gdm = GameDataManager.get(); gdm && !gdm->UserDataManager)
        gdm->UserDataManager = userDataManager;
}

void GameInstaller::InstallBindings() {
    singleton = this;
    container_ = std::make_unique<DiContainer>("GameContainer", ContainerManager::MainContainer);
    // Published before any child is switched on, because GameDataManager reads it in its Awake.
    GameContainer = container_.get();
    DiContainer& c = *container_;
    FindSceneObjects();
    BindSceneObjects(c);

    // Only a level of this very scene counts as placed by hand.
    if (::Level* placed = ::Level::Instance(); placed && placed->gameObject().scene() == gameObject().scene()) {
        TestMode(*placed);
        return;
    }
    if (ContainerManager::MainContainer) userDataManager = ContainerManager::MainContainer->TryResolve<UserDataManager>();
    // Done before the children wake, so their own look-up finds the record already set.
    SupplyUserData();
    if (!isAddressableSpawn) {
        BindFromResources();
        return;
    }
    HandleLevelAssetReference* loader = levelLoader.get();
    if (!loader) levelLoader = loader = gameObject().AddComponent<HandleLevelAssetReference>();
    // Both subscriptions come before Initialize, so even an answer given at once is heard.
    levelSpawnHandle_ = loader->onLevelSpawn.Subscribe([this](GameObject& level) { OnLevelSpawn(level); });
    levelFailedHandle_ = loader->onLevelFailed.Subscribe([this](const std::string& why) { OnLevelFailed(why); });
    loader->Initialize();
}

// A level placed in the scene by hand: the battle plays it with a record of its own.
void GameInstaller::TestMode(::Level& placed) {
    Level = &placed;
    container_->BindInstance<::Level>(placed);
    container_->BindSingle<PrefsManager>(true);
    container_->BindSingle<UserDataManager>(true);
    container_->ResolveEager();
    // From here on the battle uses this container's record; SupplyUserData fills only the holders
    // that are still empty.
    userDataManager = &container_->Resolve<UserDataManager>();
    SupplyUserData();
    if (::GameManager* gm = GameManager.get()) gm->isTestMode = true;
    // The level is here already: nothing to wait for.
    Uncover();
    ActivateChildren();
}

void GameInstaller::BindFromResources() {
    if (ContainerManager::MainContainer && !userDataManager)
        userDataManager = ContainerManager::MainContainer->TryResolve<UserDataManager>();
    // Without a record the battle plays level 1.
    const int levelNumber = userDataManager ? userDataManager->UserData.Progress.Level() : 1;
    if (M_Events* events = M_Events::I()) events->OnGameStarted(std::to_string(levelNumber));
    // The event carries the player's level, while the file is chosen by LevelFileRule, so the two
    // numbers may differ.
    const int fileNumber = LevelFileRule::FileNumber(levelNumber);
    std::string error;
    GameObject* object = LevelResources ? LevelResources(fileNumber, error) : nullptr;
    ::Level* level = object ? object->GetComponent<::Level>() : nullptr;
    // Uncovered before the result is checked, so a failure notice can be seen too.
    Uncover();
    if (!level) {
        if (object) Destroy(object);
        // The most exact reason wins: the file's own faults, then the builder's error, then a
        // general text such as "Levels/LVL12: no level builder for the resource path".
        std::string why = HandleLevelAssetReference::FileFaults(fileNumber);
        if (why.empty())
            why = error.empty() ? Str(ResourcePrefix, fileNumber, ": no level builder for the resource path") : error;
        OnLevelFailed(why);
        return;
    }
    Level = level;
    container_->BindInstance<::Level>(*level);
    ActivateChildren();
}

void GameInstaller::OnLevelSpawn(GameObject& levelObject) {
    ::Level* level = levelObject.GetComponent<::Level>();
    // The Level may sit on the spawned object itself or anywhere below it.
    if (!level) level = levelObject.GetComponentInChildren<::Level>(true);
    if (!level) {
        OnLevelFailed(Str("'", levelObject.name(), "' holds no Level"));
        return;
    }
    Level = level;
    container_->BindInstance<::Level>(*level);
    // Raised after the binding but before the children are switched on, so listeners can resolve
    // the level but find the gameplay objects still inactive. Only this path raises it.
    OnLoadcompleted.Invoke();
    ActivateChildren();
}

void GameInstaller::ActivateChildren() {
    // Copy first: waking objects may add children.
    std::vector<Transform*> children = transform().children();
    for (Transform* child : children) child->gameObject().SetActive(true);
}

void GameInstaller::OnLevelFailed(const std::string& message) {
    // Only the first failure counts; later ones would start a second way back to the menu.
    if (levelFailed_) return;
    levelFailed_ = true;
    // One log line per fault, as the level checker prints them.
    size_t start = 0;
    // Empty lines are skipped: "a\n\nb" writes "a" and "b". An empty message writes nothing, yet
    // the notice and the return still follow.
    while (start <= message.size()) {
        size_t end = message.find('\n', start);
        if (end == std::string::npos) end = message.size();
        if (end > start) log::Write(LogLevel::Error, "level", std::string_view(message).substr(start, end - start));
        start = end + 1;
    }
    if (ui::Text* text = LevelFailedText.get())
        text->text = "This level could not be loaded.\nBack to the menu...";
    if (GameObject* notice = LevelFailedNotice.get()) notice->SetActive(true);
    StartRoutine(BackToMeta());
}

Routine GameInstaller::BackToMeta() {
    // Real time, so the notice ends even if the time scale is 0.
    co_await WaitRealtime(NoticeSeconds);
    if (SceneTransition* st = SceneTransition::Singleton) {
        st->TranslateScene(AnvilScene::Meta, true, "", false);
        // The call returns nothing that is checked here; a transition in progress is the sign that
        // it took the change.
        if (st->InProgress()) co_return;
    }
    // No transition to carry the change (or it refused): straight to the menu.
    AnvilSceneManager::LoadScene(AnvilScene::Meta);
}
