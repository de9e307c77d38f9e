#pragma once

namespace platform {
class Engine;
class SceneManager;
}  // namespace platform

// The shell's scenes: "Opening" 0, "Meta" 1, "Game" 2 and the loading view "Loading".
class AppScenes {
public:
    // The engine systems the scenes need (interface and input).
    static void InstallSystems(platform::Engine& engine);
    static void Register(platform::SceneManager& scenes);

    // The builders, also used on their own by tests.
    static void BuildOpening();
    static void BuildMeta();
    static void BuildGame();
    static void BuildLoading();
};
