#pragma once

namespace platform {
class Engine;
class SceneManager;
}  // namespace platform

// Run-wide choices the scene builders follow.
struct AppSceneSettings {
    bool abDebug = false;  // M_AB shows the tester's variant list instead of asking the SDK
};

// The shell's scenes: "Opening" 0, "Meta" 1, "Game" 2 and the loading view "Loading".
class AppScenes {
public:
    // The engine systems the scenes need (interface and input).
    static void InstallSystems(platform::Engine& engine);
    static void Register(platform::SceneManager& scenes);
    static void Configure(const AppSceneSettings& settings) { settings_ = settings; }
    static const AppSceneSettings& settings() { return settings_; }

    // The builders, also used on their own by tests.
    static void BuildOpening();
    static void BuildMeta();
    static void BuildGame();
    static void BuildLoading();

private:
    static inline AppSceneSettings settings_;
};
