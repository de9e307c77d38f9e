/*
 * Builds a whole battle in a test world and afterwards puts back the process-wide state it
 * touched. The constructor sets up storage and the interface system first, then the saved player
 * data, the battle controller, the level and the interface, and links them by plain pointers. A
 * test then drives the scene by stepping the world, usually through StartBattle and Key, and reads
 * the public pointers. Because the data folder, preferences, input, sound and focus are shared by
 * the process, only one instance may live at a time.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/GameDataManager.h"
#include "battle/GameManager.h"
#include "battle/GameTimer.h"
#include "battle/Level.h"
#include "battle_ui/BattlePause.h"
#include "battle_ui/UIManager.h"
#include "content/battle_ui/BattleUiBuilder.h"
#include "data/UserDataManager.h"
#include "fighters/Enemy.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Input.h"
#include "platform/storage/BackgroundWriter.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTesting.h"
#include "siege/Castle.h"
#include "support/TestWorld.h"
#include "tournament/FakeNames.h"
#include "tournament/SearchingPlayers.h"

// A battle scene reduced to what the interface talks to: the battle controller with its
// player data, a level with `rivals` rivals (hidden until the search reveals them, each
// with its home castle) and the whole battle interface as the game builds it.
class BattleScreens {
public:
    explicit BattleScreens(int rivals = 3, int savedLevel = 5) {
        engine = std::make_unique<platform::test::TestWorld>();
        platform::DataFolder::Set(engine->dataDir());
        prefs = std::make_unique<platform::Preferences>(engine->dataDir() / "prefs.sqlite");
        platform::PlayerPrefs::Use(prefs.get());
        platform::ui::UiSystem::Install(engine->engine());
        users = std::make_unique<UserDataManager>(engine->dataDir());
        users->UserData.Progress.SetLevel(savedLevel);
        users->Save();
        FakeNames::Reset();

        auto* battle = engine->Create("Battle");
        gm = battle->AddComponent<GameManager>();
        auto* data = battle->AddComponent<GameDataManager>();
        data->UserDataManager = users.get();
        data->GameManager = gm;
        gm->GameDataManager = data;

        auto* levelObject = engine->Create("Level");
        // The level stays inactive while rivals are added, so it goes live only once its Enemies
        // list is complete.
        levelObject->SetActive(false);
        level = levelObject->AddComponent<Level>();
        for (int i = 0; i < rivals; ++i) {
            auto* castleObject = engine->Create("Castle" + std::to_string(i + 1), &levelObject->transform());
            castleObject->SetActive(false);
            auto* castle = castleObject->AddComponent<Castle>();
            auto* rivalObject = engine->Create("Rival" + std::to_string(i + 1), &levelObject->transform());
            // Rival and castle are switched off themselves, not just through their parent, so
            // activating the level below leaves them hidden until the search shows them.
            rivalObject->SetActive(false);
            auto* rival = rivalObject->AddComponent<Enemy>();
            // Red grows by 0.1 per rival (0, 0.1, 0.2), so a name plate with the wrong rival's
            // colour can be told apart.
            rival->color = platform::Color(0.1f * static_cast<float>(i), 0.5f, 0.2f, 1);
            // The link runs both ways: the rival lists its castle and the castle names its owner.
            rival->Castles.push_back(castle);
            castle->ActorBelong = rival;
            level->Enemies.push_back(rival);
            rivalsMade.push_back(rival);
            castles.push_back(castle);
        }
        levelObject->SetActive(true);

        BattleUi built = BattleUiBuilder::Build();
        ui = built.uiManager.get();
        timer = built.timer.get();
        search = built.search.get();
        pause = built.pause.get();
        ui->UserDataManager = users.get();
        ui->GameManager = gm;
        // A battle long enough for any test; the level file would set it.
        timer->timeRemaining = 300;
    }
    ~BattleScreens() {
        // Saves still on their way to the data folder land before the folder goes.
        platform::BackgroundWriter::Get().Flush();
        // The world goes while users and prefs still exist, since its components hold plain
        // pointers to them. users is released after this body, with the other members.
        engine.reset();
        platform::input::Input::Reset();
        platform::Screen::SetFocus(true);
        platform::AudioListener::volume = 1;
        platform::haptics::Haptics::Get().SetEnabled(true);
        FakeNames::Reset();
        // This event is static and tests subscribe lambdas that refer to their own locals, so a
        // subscriber left behind would be called in a later battle after those locals are gone.
        UIManager::OnOpenUnlockPanel.Clear();
        // Detached before the store is freed, so PlayerPrefs never points at a dead object.
        platform::PlayerPrefs::Use(nullptr);
        prefs.reset();
        platform::DataFolder::Reset();
    }

    platform::test::TestWorld& w() { return *engine; }
    float scale() { return engine->time().timeScale(); }
    // An unknown name also gives false, so a false answer alone does not show that the object
    // exists. A true one needs every parent active too.
    bool Active(const char* name) {
        auto* g = engine->Find(name);
        return g && g->activeInHierarchy();
    }
    // Through the search to a running battle.
    void StartBattle() {
        // Gives up after 1200 steps. A failed ASSERT leaves only this helper, and the calling test
        // runs on.
        ASSERT_TRUE(engine->StepUntil([this] { return gm->isStarted; }, 120 * 10));
        engine->Step();
    }
    // Press and release are queued in separate steps, so the game sees the key held for one step
    // and let go in the next.
    void Key(platform::input::Key k) {
        platform::input::InputEvent down;
        down.type = platform::input::InputEvent::Type::KeyDown;
        down.key = k;
        platform::input::Input::Queue(down);
        engine->Step();
        platform::input::InputEvent up = down;
        up.type = platform::input::InputEvent::Type::KeyUp;
        platform::input::Input::Queue(up);
        engine->Step();
    }

    std::unique_ptr<platform::test::TestWorld> engine;
    std::unique_ptr<platform::Preferences> prefs;
    std::unique_ptr<UserDataManager> users;
    // The plain pointers from here on own nothing and must not be used once engine is gone.
    GameManager* gm = nullptr;
    Level* level = nullptr;
    std::vector<Enemy*> rivalsMade;
    std::vector<Castle*> castles;
    UIManager* ui = nullptr;
    GameTimer* timer = nullptr;
    SearchingPlayers* search = nullptr;
    BattlePause* pause = nullptr;
};
