#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"

namespace platform {

class GameObject;
class Engine;

// A loaded (or loading) set of root objects.
class Scene {
public:
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }

private:
    friend class SceneManager;
    friend class GameObject;
    friend class Engine;
    friend class Transform;
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

    std::string name_;
    int buildIndex_;
    bool loaded_ = false;
    bool compactQueued_ = false;  // roots to drop at the end of a destroy batch
    std::vector<GameObject*> roots_;
};

enum class LoadSceneMode { Single, Additive };

// Progress of an asynchronous scene load. Building runs over several frames and
// stops at 0.9 while activation is held back; activation brings it to 1.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return sceneName_; }
    // Raised once, on the main thread, when the scene is active.
    Event<AsyncOperation&> completed;

private:
    friend class SceneManager;
    std::string sceneName_;
    float progress_ = 0;
    bool done_ = false;
};

// Handed to a scene builder: the scene under construction and a list of steps,
// run one per frame so a large scene does not stall a frame.
class SceneBuild {
public:
    Scene& scene() { return *scene_; }
    void Step(std::function<void()> step) { steps_.push_back(std::move(step)); }

private:
    friend class SceneManager;
    Scene* scene_ = nullptr;
    std::vector<std::function<void()>> steps_;
};

using SceneBuilder = std::function<void(SceneBuild&)>;

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    // Registers a scene under its name and build position.
    void Register(std::string name, int buildIndex, SceneBuilder builder);
    bool IsRegistered(std::string_view name) const;
    int sceneCountInBuildSettings() const { return static_cast<int>(defs_.size()); }
    std::string NameOfBuildIndex(int buildIndex) const;

    // Null (with a log line) for an unknown scene.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    // Builds and activates at the end of this frame.
    bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);

    Scene& GetActiveScene() { return *active_; }
    Scene* GetSceneByName(std::string_view name) const;
    std::vector<Scene*> LoadedScenes() const;
    bool SetActiveScene(Scene& scene);
    bool isLoading() const { return !queue_.empty(); }

    // Moves a root object (and its children) into the scene that is never unloaded.
    void DontDestroyOnLoad(GameObject& object);
    Scene& persistentScene() { return *persistent_; }

    // Where objects created now belong: the scene being built, else the active one.
    Scene& creationScene() { return building_ ? *building_ : *active_; }

    Event<Scene&> sceneLoaded;
    Event<Scene&> sceneUnloaded;
    Event<Scene&> activeSceneChanged;

    // Called by the engine at the end of each frame.
    void Advance();
    // Destroys every scene's objects (engine shutdown).
    void UnloadAll();

private:
    struct Definition {
        std::string name;
        int buildIndex;
        SceneBuilder builder;
    };
    struct Load {
        std::shared_ptr<AsyncOperation> op;
        Definition def;  // a copy: registering more scenes may move the table
        LoadSceneMode mode;
        std::unique_ptr<Scene> scene;
        SceneBuild build;
        size_t nextStep = 0;
        bool started = false;
        bool immediate = false;
        bool built = false;  // every step ran in an earlier frame
    };
    void Activate(Load& load);
    void Unload(Scene& scene);
    void DestroyRoots(Scene& scene);
    const Definition* FindDef(std::string_view name) const;
    std::shared_ptr<AsyncOperation> Enqueue(const Definition& def, LoadSceneMode mode, bool immediate);

    Engine& engine_;
    std::vector<Definition> defs_;
    std::vector<std::unique_ptr<Scene>> scenes_;  // loaded scenes, persistent one first
    Scene* active_ = nullptr;
    Scene* persistent_ = nullptr;
    Scene* building_ = nullptr;
    std::vector<std::unique_ptr<Load>> queue_;
};

}  // namespace platform
