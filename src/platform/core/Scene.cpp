/*
 * Keeps the table of registered scenes, the scenes in memory and a queue of pending loads. The
 * load calls only add to the queue; Advance builds the front entry step by step and hands it to
 * Activate, which puts the new scene among the loaded ones and wakes its objects. A Single load
 * first unloads everything but the persistent scene, which holds the objects that must survive it.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {
    auto persistent = std::unique_ptr<Scene>(new Scene("DontDestroyOnLoad", -1));
    persistent->loaded_ = true;
    persistent_ = persistent.get();
    scenes_.push_back(std::move(persistent));
    // An empty scene to hold objects made before the first load (tests, tools).
    auto initial = std::unique_ptr<Scene>(new Scene("", -1));
    initial->loaded_ = true;
    active_ = initial.get();
    scenes_.push_back(std::move(initial));
}

SceneManager::~SceneManager() = default;

// Registering a name again replaces its entry in place. Loads already queued keep the copy they
// took.
void SceneManager::Register(std::string name, int buildIndex, SceneBuilder builder) {
    for (auto& d : defs_)
        if (d.name == name) {
            d.buildIndex = buildIndex;
            d.builder = std::move(builder);
            return;
        }
    defs_.push_back({std::move(name), buildIndex, std::move(builder)});
}

bool SceneManager::IsRegistered(std::string_view name) const {
    return FindDef(name) != nullptr;
}

std::string SceneManager::NameOfBuildIndex(int buildIndex) const {
    for (auto& d : defs_)
        if (d.buildIndex == buildIndex) return d.name;
    return {};
}

// The pointer leads into defs_, so a later Register may invalidate it; callers use it at once.
const SceneManager::Definition* SceneManager::FindDef(std::string_view name) const {
    for (auto& d : defs_)
        if (d.name == name) return &d;
    return nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::Enqueue(const Definition& def, LoadSceneMode mode,
                                                      bool immediate) {
    auto load = std::make_unique<Load>();
    load->op = std::make_shared<AsyncOperation>();
    load->op->sceneName_ = def.name;
    load->def = def;
    load->mode = mode;
    load->immediate = immediate;
    auto op = load->op;
    queue_.push_back(std::move(load));
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    const Definition* def = FindDef(name);
    if (!def) {
        log::Error(Str("Scene '", name, "' couldn't be loaded because it has not been registered."));
        return nullptr;
    }
    return Enqueue(*def, mode, false);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    for (auto& d : defs_)
        if (d.buildIndex == buildIndex) return Enqueue(d, mode, false);
    log::Error(Str("Scene with build index ", buildIndex,
                   " couldn't be loaded because it has not been registered."));
    return nullptr;
}

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    const Definition* def = FindDef(name);
    if (!def) {
        log::Error(Str("Scene '", name, "' couldn't be loaded because it has not been registered."));
        return false;
    }
    Enqueue(*def, mode, true);
    return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
    for (auto& s : scenes_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

// Scenes still being built are missing here, as they join scenes_ only in Activate.
std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s.get() != persistent_) out.push_back(s.get());
    return out;
}

// Refuses the persistent scene and one that is not loaded. Choosing the scene that is already
// active succeeds without raising the event.
bool SceneManager::SetActiveScene(Scene& scene) {
    if (!scene.loaded_ || &scene == persistent_) return false;
    if (active_ != &scene) {
        active_ = &scene;
        activeSceneChanged.Invoke(scene);
    }
    return true;
}

// A child may be passed too: its whole tree moves, since a scene lists only roots. Each object
// stores its own scene, so the walk below updates them all.
void SceneManager::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object.transform().root().gameObject();
    if (root->scene_ == persistent_) return;
    std::erase(root->scene_->roots_, root);
    persistent_->roots_.push_back(root);
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->scene_ = persistent_;
        for (auto* c : g->transform().children()) stack.push_back(&c->gameObject());
    }
    // Made while its scene was still loading: the persistent scene is live, so it wakes now.
    root->RefreshActivation();
}

void SceneManager::DestroyRoots(Scene& scene) {
    // Unloaded first, so whatever OnDisable / OnDestroy handlers create in this scene
    // stays inert; then repeat until those leftovers are gone too, or the scene
    // (about to be freed) would keep objects pointing at it.
    scene.loaded_ = false;
    while (!scene.roots_.empty()) {
        // A copy, as destroying objects changes roots_. It also shows afterwards whether the pass
        // achieved anything.
        auto roots = scene.roots_;
        engine_.BeginDestroyBatch();
        for (auto* r : roots) engine_.DestroyObjectNow(*r);
        engine_.EndDestroyBatch();
        if (scene.roots_ == roots) break;  // nothing could be destroyed: do not spin
    }
    // Inside a larger destroy batch the dead are freed only when it ends, after this
    // scene is gone: they must not point at it then.
    std::erase_if(scene.roots_, [](GameObject* r) {
        if (!r->doomed_) return false;
        r->scene_ = nullptr;
        return true;
    });
}

// The event comes after the objects are dealt with but while the Scene itself still exists;
// Activate frees it later.
void SceneManager::Unload(Scene& scene) {
    DestroyRoots(scene);
    sceneUnloaded.Invoke(scene);
}

// Half-built scenes belong to their load, not to scenes_, so their objects must go before clearing
// the queue frees them. No sceneUnloaded is raised, and the persistent scene is emptied too.
void SceneManager::UnloadAll() {
    for (auto& load : queue_)
        if (load->scene) DestroyRoots(*load->scene);
    queue_.clear();
    building_ = nullptr;
    for (auto& s : scenes_) DestroyRoots(*s);
}

// With four steps, an async load reports 0.225, 0.45, 0.675 and 0.9 over four calls and activates
// in the fifth at the earliest. The queue keeps strict order, so a load held back by
// allowSceneActivation also holds those behind it.
void SceneManager::Advance() {
    // One load at a time, one build step per frame (all at once for LoadScene).
    while (!queue_.empty()) {
        // The queue holds pointers, so this reference survives a handler that queues another load.
        Load& load = *queue_.front();
        if (!load.started) {
            load.started = true;
            load.scene = std::unique_ptr<Scene>(new Scene(load.def.name, load.def.buildIndex));
            load.build.scene_ = load.scene.get();
            building_ = load.scene.get();
            if (load.def.builder) {
                try {
                    load.def.builder(load.build);
                } catch (const std::exception& e) {
                    log::Error(Str("Building scene '", load.def.name, "' failed: ", e.what()));
                }
            }
            building_ = nullptr;
        }
        const size_t total = load.build.steps_.size();
        do {
            if (load.nextStep < total) {
                // creationScene returns this scene only while building_ is set; objects made
                // between steps go to the active scene.
                building_ = load.scene.get();
                try {
                    load.build.steps_[load.nextStep]();
                } catch (const std::exception& e) {
                    log::Error(Str("Building scene '", load.def.name, "' failed: ", e.what()));
                }
                building_ = nullptr;
                // A step that threw a logged exception still counts as done, so the load goes on
                // with the next one.
                ++load.nextStep;
            }
            load.op->progress_ =
                total == 0 ? 0.9f : 0.9f * static_cast<float>(load.nextStep) / static_cast<float>(total);
        } while (load.immediate && load.nextStep < total);

        if (load.nextStep < total) return;  // more next frame
        // Activation waits for a frame in which the build has finished, so progress 0.9 is seen.
        const bool builtBefore = load.built;
        load.built = true;
        if (!load.immediate && (!builtBefore || !load.op->allowSceneActivation)) return;
        Activate(load);
        queue_.erase(queue_.begin());
        // Immediate loads next in line are finished in this same call; an async one starts next
        // frame.
        if (!queue_.empty() && !queue_.front()->immediate) return;
    }
}

void SceneManager::Activate(Load& load) {
    Scene* scene = load.scene.get();
    // The old scenes go while the new one is not yet in scenes_, so it escapes both the unloading
    // and the erase.
    if (load.mode == LoadSceneMode::Single) {
        std::vector<Scene*> old;
        for (auto& s : scenes_)
            if (s.get() != persistent_) old.push_back(s.get());
        for (Scene* s : old) Unload(*s);
        std::erase_if(scenes_, [&](const std::unique_ptr<Scene>& s) { return s.get() != persistent_; });
    }
    scenes_.push_back(std::move(load.scene));
    scene->loaded_ = true;
    // Set before the roots wake, so creationScene already returns the new scene for what they
    // create. An additive load leaves the active scene alone.
    if (load.mode == LoadSceneMode::Single) {
        active_ = scene;
    }
    auto roots = scene->roots_;
    for (auto* r : roots) r->RefreshActivation();
    // Marked finished before the events, so their handlers see progress 1 and isDone.
    load.op->progress_ = 1.0f;
    load.op->done_ = true;
    log::Debug(Str("Scene '", scene->name_, "' is active"));
    sceneLoaded.Invoke(*scene);
    if (load.mode == LoadSceneMode::Single) activeSceneChanged.Invoke(*scene);
    load.op->completed.Invoke(*load.op);
}

}  // namespace platform
