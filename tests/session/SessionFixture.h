#pragma once
// A hand-made run for the session's tests: a "Game" scene with nothing but a battle
// controller, a "Meta" scene with nothing, the player data in the application container,
// and the session following them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/flow/ContainerManager.h"
#include "battle/GameManager.h"
#include "data/UserDataManager.h"
#include "platform/core/DiContainer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Preferences.h"
#include "session/BattleSession.h"
#include "support/TestWorld.h"

class SessionWorld {
public:
    explicit SessionWorld(BattleSession::Settings settings = {}) : prefs(dir.path() / "prefs.sqlite") {
        platform::PlayerPrefs::Use(&prefs);
        world = std::make_unique<platform::test::TestWorld>();
        users = std::make_unique<UserDataManager>(dir.path());
        container.BindInstance(*users);
        ContainerManager::MainContainer = &container;
        auto& scenes = world->engine().scenes();
        scenes.Register("Meta", 1, [](platform::SceneBuild&) { platform::GameObject::Create("Menu"); });
        scenes.Register("Game", 2, [this](platform::SceneBuild&) {
            gm = platform::GameObject::Create("GameManager")->AddComponent<GameManager>();
        });
        settings.report = [this](const BattleSummary& s) { reported.push_back(s); };
        session = &world->engine().AddSystem<BattleSession>(world->engine(), settings);
    }
    ~SessionWorld() {
        world.reset();
        ContainerManager::MainContainer = nullptr;
        platform::PlayerPrefs::Use(nullptr);
    }

    void Load(const char* scene) {
        world->engine().scenes().LoadScene(scene);
        world->Step(2);
    }
    // Into the Game scene and through its start signal.
    void StartBattle() {
        Load("Game");
        gm->isStarted = true;
        gm->OnGameStart.Invoke();
    }

    platform::test::TempDir dir;
    platform::Preferences prefs;
    std::unique_ptr<platform::test::TestWorld> world;
    std::unique_ptr<UserDataManager> users;
    platform::DiContainer container{"test application"};
    GameManager* gm = nullptr;
    BattleSession* session = nullptr;
    std::vector<BattleSummary> reported;
};
