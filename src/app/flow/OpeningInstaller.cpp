/*
 * Boots the application: Awake puts the player-data services into the application-wide container
 * and publishes it, then Initialize reads the saved level back through that container to choose
 * the first scene. Initialize relies on Awake having run, because without a published container
 * the level stays at 1 and the choice is Game.
 */
#include "app/flow/OpeningInstaller.h"

#include <memory>

#include "app/variants/AB.h"
#include "app/flow/ContainerManager.h"
#include "app/variants/M_AB.h"
#include "app/flow/SceneTransition.h"
#include "data/PrefKeys.h"
#include "data/PrefsManager.h"
#include "data/UserDataManager.h"
#include "platform/core/DiContainer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/PlayerPrefs.h"

using namespace platform;

OpeningInstaller* OpeningInstaller::Current() {
    if (current_) return current_;
    return FindObjectOfType<OpeningInstaller>(true);
}

void OpeningInstaller::Awake() {
    current_ = this;
    InstallBindings(ContainerManager::Application());
}

void OpeningInstaller::OnDestroy() {
    // Cleared only while it still points here, so an older installer destroyed late does not wipe
    // out its successor's entry.
    if (current_ == this) current_ = nullptr;
}

void OpeningInstaller::InstallBindings(DiContainer& container) {
    // A second visit to the Opening scene keeps the record already loaded.
    if (!container.HasBinding<UserDataManager>(false)) {
        container.BindSingle<PrefsManager>(true);
        container.BindSingle<UserDataManager>(true);
        // Runs once both bindings are in place, so the record is loaded here and not at its first
        // use.
        container.ResolveEager();
    }
    PlayerPrefs::SetInt(PrefKeys::AppLoading, 1);
    ContainerManager::MainContainer = &container;
}

AnvilScene OpeningInstaller::FirstScene(int savedLevel) {
    return savedLevel < 3 ? AnvilScene::Game : AnvilScene::Meta;
}

void OpeningInstaller::Initialize() {
    auto& time = Engine::Get().time();
    time.SetTargetFrameRate(120);
    time.SetVSyncCount(0);

    AnvilScene first = AnvilScene::Game;
    // Outside these two variants the saved level is not read and Game comes first.
    if (M_AB::CurrentABCheck(AB::Meta) || M_AB::CurrentABCheck(AB::MetaRanking)) {
        int level = 1;
        if (ContainerManager::MainContainer)
            if (auto* udm = ContainerManager::MainContainer->TryResolve<UserDataManager>())
                level = udm->UserData.Progress.Level();
        first = FirstScene(level);
    }
    if (!SceneTransition::Singleton) {
        log::Error("OpeningInstaller: no SceneTransition in the scene");
        return;
    }
    SceneTransition::Singleton->TranslateScene(first, true, "", false);
}
