#pragma once
#include <deque>
#include <string>
#include <vector>

#include "app/flow/AnvilScene.h"
#include "app/flow/SceneRequireMethod.h"
#include "platform/core/Event.h"

class AnvilCouroutine;

// Loads the game's scenes by name on the shared runner and reports progress.
class AnvilSceneManager {
public:
    static inline platform::Event<AnvilScene> OnSceneLoadStarted;
    static inline platform::Event<AnvilScene> OnSceneLoadCompleted;
    static inline platform::Event<float> OnProgressChangedCallback;
    // Every completed load, oldest first.
    static inline std::deque<AnvilScene> _sceneList;

    static std::string ActiveScene();
    static AnvilCouroutine& CreaCoroutine();

    static void LoadScene(AnvilScene scene);
    static void LoadSceneWithLoadingView(AnvilScene scene,
                                         std::vector<SceneRequireMethod> requireMethods = {});

    // Drops the events' subscribers and the record (tests, a fresh engine).
    static void Reset();
};
