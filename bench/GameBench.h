#pragma once
// Shared set-up of the benchmarks that run the real Game scene headless.
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "app/flow/ContainerManager.h"
#include "content/app/AppScenes.h"
#include "data/PrefsManager.h"
#include "data/UserDataManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/DiContainer.h"
#include "platform/core/Engine.h"
#include "platform/sdk/LocalSdk.h"
#include "platform/sdk/Sdk.h"
#include "platform/storage/Assets.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Preferences.h"

namespace bench {

// A fresh data folder with its preferences for one benchmark, gone afterwards.
struct DataSandbox {
    std::filesystem::path dir;
    std::optional<platform::Preferences> prefs;
    explicit DataSandbox(const std::string& name) : dir(std::filesystem::temp_directory_path() / name) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        platform::DataFolder::Set(dir);
        prefs.emplace(platform::Preferences::DefaultPath());
        platform::PlayerPrefs::Use(&*prefs);
    }
    ~DataSandbox() {
        platform::PlayerPrefs::Use(nullptr);
        prefs.reset();
        platform::DataFolder::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// The shell's systems, silent sound, the SDK stand-in, the scenes and the player's record at
// `level`, as the Opening scene leaves them (the display is installed by the caller).
inline platform::sdk::LocalSdk& InstallGame(platform::Engine& engine, int level,
                                            platform::sdk::LocalSdkSettings sdkSettings = {}) {
    using namespace platform;
    AppScenes::InstallSystems(engine);
    AudioSettings audio;
    audio.headless = true;
    engine.AddSystem<AudioSystem>(audio).sounds().LoadRecipes(Assets::Root() / "sounds");
    auto& sdk = engine.AddSystem<sdk::LocalSdk>(sdkSettings);
    sdk::Sdk::Use(&sdk, &sdk);
    AppScenes::Register(engine.scenes());
    DiContainer& app = ContainerManager::Application();
    app.BindSingle<PrefsManager>(true);
    app.BindSingle<UserDataManager>(true);
    app.ResolveEager();
    ContainerManager::MainContainer = &app;
    app.Resolve<UserDataManager>().UserData.Progress.SetLevel(level);
    return sdk;
}

}  // namespace bench
