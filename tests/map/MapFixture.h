/*
 * Builds the environment the menu tests share and takes it down again. The data folder and
 * preferences are set before the interface is installed and the user data is created, since these
 * are reached through global state. Level and coins are then written straight into the progress
 * held in memory.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "data/UserDataManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSettings.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"
#include "support/TestWorld.h"

// A headless world with the player's data and preferences in a temporary folder and the
// interface installed: what the menu's components need.
class MenuWorld {
public:
    explicit MenuWorld(int level = 3, int coins = 0) {
        world = std::make_unique<platform::test::TestWorld>();
        platform::DataFolder::Set(world->dataDir());
        prefs = std::make_unique<platform::Preferences>(world->dataDir() / "prefs.sqlite");
        platform::PlayerPrefs::Use(prefs.get());
        platform::ui::UiSystem::Install(world->engine());
        users = std::make_unique<UserDataManager>(world->dataDir());
        users->UserData.Progress.SetLevel(level);
        users->UserData.Progress.Money = coins;
    }
    // The world goes first, so its components are destroyed while the user data and preferences
    // still exist. The globals a test may have changed return to fixed values, and PlayerPrefs
    // lets go of its pointer before the preferences behind it are freed.
    ~MenuWorld() {
        platform::ui::EventSystem::Get().SetBlocked(false);
        world.reset();
        platform::input::Input::Reset();
        platform::AudioListener::volume = 1;
        platform::RenderSettings::fog = true;
        platform::haptics::Haptics::Get().SetEnabled(true);
        users.reset();
        platform::PlayerPrefs::Use(nullptr);
        prefs.reset();
        platform::DataFolder::Reset();
    }
    int coins() const { return users->UserData.Progress.Money; }

    std::unique_ptr<platform::test::TestWorld> world;
    std::unique_ptr<platform::Preferences> prefs;
    std::unique_ptr<UserDataManager> users;
};
