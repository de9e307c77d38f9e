/*
 * Loads scenes through coroutines on the shared runner and reports each stage through static
 * events. Both entry points free unused assets, stop there for None, raise OnSceneLoadStarted and
 * then start a routine. The plain routine waits for the load itself; the other first shows the
 * "Loading" scene and runs the caller's steps while the target is held back. A load that the scene
 * manager refuses has raised the start event but never raises completion.
 */
#include "app/flow/AnvilSceneManager.h"

#include <memory>

#include "app/tasks/AnvilCouroutine.h"
#include "platform/core/AssetCaches.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace platform;

std::string AnvilSceneManager::ActiveScene() {
    return Engine::Get().scenes().GetActiveScene().name();
}

AnvilCouroutine& AnvilSceneManager::CreaCoroutine() {
    return AnvilCouroutine::Instance();
}

void AnvilSceneManager::Reset() {
    OnSceneLoadStarted.Clear();
    OnSceneLoadCompleted.Clear();
    OnProgressChangedCallback.Clear();
    _sceneList.clear();
}

namespace {

Routine LoadRoutine(AnvilScene scene) {
    auto op = Engine::Get().scenes().LoadSceneAsync(AnvilSceneName(scene));
    if (!op) co_return;  // unknown scene, logged by the scene manager
    // Progress is halved here, so 0.6 reports 30. The isDone test also ends the loop, since
    // activation isn't held back on this path.
    while (op->progress() < 0.9f && !op->isDone()) {
        AnvilSceneManager::OnProgressChangedCallback.Invoke(op->progress() * 50.0f);
        co_await NextFrame();
    }
    AnvilSceneManager::OnProgressChangedCallback.Invoke(static_cast<float>(Random::Get().Range(90, 99)));
    op->allowSceneActivation = true;
    // Plain pointers in the awaited predicate: g++ 12 mishandles owning captures there.
    AsyncOperation* raw = op.get();
    co_await WaitUntil([raw] { return raw->isDone(); });
    // Subscribers run before the scene joins _sceneList; the loading view path records it first.
    AnvilSceneManager::OnSceneLoadCompleted.Invoke(scene);
    AnvilSceneManager::_sceneList.push_back(scene);
}

Routine LoadWithViewRoutine(AnvilScene scene, std::shared_ptr<std::vector<SceneRequireMethod>> steps) {
    auto& scenes = Engine::Get().scenes();
    auto loading = scenes.LoadSceneAsync("Loading");
    if (AsyncOperation* rawLoading = loading.get())
        co_await WaitUntil([rawLoading] { return rawLoading->isDone(); });

    auto op = scenes.LoadSceneAsync(AnvilSceneName(scene));
    if (!op) co_return;
    // Keeps the target from activating until the steps have finished.
    op->allowSceneActivation = false;
    log::Info("Loading Scene Loaded");
    const bool withSteps = !steps->empty();
    while (op->progress() < 0.9f) {
        AnvilSceneManager::OnProgressChangedCallback.Invoke(op->progress() * (withSteps ? 50.0f : 100.0f));
        co_await NextFrame();
    }
    if (withSteps) {
        // Loading fills the first 50 and the steps add their percentages: steps of 20 and 30
        // report 50, 70, 70, 100.
        float running = 50;
        for (auto& step : *steps) {
            AnvilSceneManager::OnProgressChangedCallback.Invoke(running);
            if (step.Callback) {
                AnvilCouroutine::Instance().Coroutine(step.Callback(step));
                // The routine's shared_ptr keeps the step alive across the wait, which ends only
                // once IsDone is true.
                co_await WaitUntil([&step] { return step.IsDone; });
            }
            running += static_cast<float>(step.PercentageValue);
            AnvilSceneManager::OnProgressChangedCallback.Invoke(running);
        }
    }
    op->allowSceneActivation = true;
    AsyncOperation* raw = op.get();
    co_await WaitUntil([raw] { return raw->isDone(); });
    // Raised once the target is active, as the plain path does.
    AnvilSceneManager::_sceneList.push_back(scene);
    AnvilSceneManager::OnSceneLoadCompleted.Invoke(scene);
}

}  // namespace

void AnvilSceneManager::LoadScene(AnvilScene scene) {
    log::Info(Str("Loading Scene => ", AnvilSceneName(scene)));
    AssetCaches::UnloadUnusedAssets();
    if (scene == AnvilScene::None) return;
    OnSceneLoadStarted.Invoke(scene);
    CreaCoroutine().Coroutine(LoadRoutine(scene));
}

void AnvilSceneManager::LoadSceneWithLoadingView(AnvilScene scene,
                                                 std::vector<SceneRequireMethod> requireMethods) {
    log::Info(Str("Loading Scene => ", AnvilSceneName(scene)));
    AssetCaches::CollectGarbage();
    AssetCaches::UnloadUnusedAssets();
    if (scene == AnvilScene::None) return;
    OnSceneLoadStarted.Invoke(scene);
    auto steps = std::make_shared<std::vector<SceneRequireMethod>>(std::move(requireMethods));
    CreaCoroutine().Coroutine(LoadWithViewRoutine(scene, steps));
}
