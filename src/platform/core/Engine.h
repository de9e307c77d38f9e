#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace platform {

// Where a system belongs in the frame, in frame order: input events -> fixed steps
// (physics, FixedUpdate, contacts) -> Update -> routines -> navigation -> animators ->
// tweens -> LateUpdate -> drawing -> end-of-frame routines -> deferred destruction and
// scene switches. Input is split three ways because its systems feed one another: the
// window and bots queue raw events, Input applies them, the interface routes the result.
enum class SystemPhase {
    InputSources,  // window event pumps, scripted players: queue raw input
    Input,         // applies the queued input to the frame's state
    InputEvents,   // routes that state onward (the pointer event system)
    Physics,
    Update,
    Routines,
    Navigation,
    Animation,
    Tweens,
    LateUpdate,
    Render,
    EndOfFrame,
    Destruction,
};

// A module that takes part in the frame loop (physics, animation, tweens, drawing...).
// At every hook below the engine calls its systems in phase order (systems of one phase
// in the order they were added), however late a system was first used. A system with
// several hooks declares the phase its earliest need sets (a display pumps the window's
// events before anything reads input, so it is an input source).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual SystemPhase phase() const { return SystemPhase::Update; }
    virtual void OnInput() {}
    virtual void OnPhysicsStep(float /*fixedDelta*/) {}
    virtual void OnContacts() {}
    virtual void OnAnimate(float /*deltaTime*/) {}
    virtual void OnTweens(float /*deltaTime*/, float /*unscaledDeltaTime*/) {}
    virtual void OnRender() {}
    virtual void OnFrameEnd() {}
    // Before the engine destroys every object on shutdown.
    virtual void OnShutdown() {}
};

struct RoutineTask;

class Engine {
public:
    explicit Engine(std::unique_ptr<Clock> clock = nullptr, uint64_t seed = 0x5EEDu);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine; game code reaches the engine through this.
    static Engine& Get();
    static Engine* TryGet() { return current_; }

    Time& time() { return time_; }
    Clock& clock() { return *clock_; }
    SceneManager& scenes() { return *scenes_; }
    Random& random() { return Random::Get(); }

    // Takes its place by its declared phase. Added while the engine walks its systems,
    // it joins from the next hook on.
    template <class T, class... A>
    T& AddSystem(A&&... args) {
        auto s = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *s;
        InsertSystem(std::move(s));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // One frame of the loop.
    void Frame();
    // Frames until Quit() or until `maxFrames` frames have run (negative: no limit).
    // With a real clock it paces frames to the target frame rate.
    void Run(int maxFrames = -1);
    void Quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // Objects.
    void Destroy(Object* object, float delay = 0);
    void DestroyImmediate(Object* object);
    size_t objectCount() const { return objects_.size(); }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& g : objects_) {
            if (!includeInactive && !g->activeInHierarchy()) continue;
            if (g->IsDestroyRequested() || !g->scene() || !g->scene()->isLoaded()) continue;
            for (auto& c : g->components())
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    if (includeInactive || c->enabled()) return t;
                }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachObjectOfType<T>([&out](T& t) { out.push_back(&t); }, includeInactive);
        return out;
    }
    // The same walk without building a list: `fn(T&)` for each one found.
    template <class T, class Fn>
    void ForEachObjectOfType(Fn&& fn, bool includeInactive = false) const {
        for (auto& g : objects_) {
            if (!includeInactive && !g->activeInHierarchy()) continue;
            if (g->IsDestroyRequested() || !g->scene() || !g->scene()->isLoaded()) continue;
            for (auto& c : g->components())
                if (auto* t = dynamic_cast<T*>(c.get()))
                    if (includeInactive || c->enabled()) fn(*t);
        }
    }

    // Routines. A null owner means the engine owns it (only StopRoutine ends it early).
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines(Component* owner);
    // Room for n routines running at once, taken at load so starting them grows nothing.
    void ReserveRoutines(size_t n);
    bool IsRunning(RoutineHandle handle) const;
    size_t routineCount() const;

    // Thread-safe: runs `fn` on the main thread at the start of the next frame.
    void PostToMainThread(std::function<void()> fn);

    // Raised when an object's layer changes (physics refreshes its filters).
    Event<GameObject&> layerChanged;
    // Raised when an object's active-in-hierarchy state flips.
    Event<GameObject&> activeChanged;

    // Runs a callback of a component, logging (not propagating) what it throws.
    template <class F>
    void Guard(const Component* c, const char* what, F&& f);

    // Internal to core.
    GameObject* CreateObject(std::string name, Transform* parent, bool dormant);
    void ReleaseDormant(GameObject& g);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void StopRoutinesOf(GameObject& g);
    void DestroyObjectNow(GameObject& g);
    // Objects destroyed between these are freed together at the end (nested: at the
    // outermost end), which keeps destroying many objects linear in their number.
    void BeginDestroyBatch();
    void EndDestroyBatch();

private:
    void InsertSystem(std::unique_ptr<EngineSystem> system);
    // The systems in phase order, refreshed between hooks only.
    const std::vector<EngineSystem*>& OrderedSystems();
    void RunPendingStarts();
    void RunUpdates(std::vector<Component*>& list, int which);
    void ResumeRoutines(bool endOfFrame);
    void ResumeTask(RoutineTask& t);
    bool CheckCondition(RoutineTask& t);
    void FinishTask(RoutineTask& t);
    void LinkToOwner(RoutineTask& t);
    void UnlinkFromOwner(RoutineTask& t);
    RoutineTask* TaskOf(RoutineHandle handle) const;
    void ProcessDestroys();
    void DestroyComponentNow(Component& c);
    // Callbacks and unregistering of an object and its subtree; the freeing waits for Reap.
    void Teardown(GameObject& g);
    void Reap();
    void Unregister(Component& c);
    void CompactLists();
    void LogException(const Component* c, const char* what, const char* message);

    friend class Component;
    friend void detail::SetWait(std::coroutine_handle<Routine::promise_type>, WaitKind, double,
                                bool (*)(void*), void*);

    static Engine* current_;
    std::unique_ptr<Clock> clock_;
    Time time_;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;  // in phase order
    std::vector<EngineSystem*> ordered_;                  // what the hooks walk
    bool systemsDirty_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;

    std::vector<Component*> pendingStart_;
    std::vector<Component*> updates_, lateUpdates_, fixedUpdates_;
    bool listsDirty_ = false;

    struct PendingDestroy {
        LifeBlock* life;  // retained
        double at;        // game time; 0 = this frame
    };
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<PendingDestroy> destroyBatchSpare_;  // reused by ProcessDestroys
    std::vector<PendingDestroy> delayedDestroy_;
    std::vector<GameObject*> doomed_;  // torn down, freed by the next Reap
    std::vector<GameObject*> reapBatch_;
    std::vector<Transform*> compactParents_;
    std::vector<Scene*> compactScenes_;
    int destroyBatch_ = 0;

    std::vector<RoutineTask*> tasks_;
    std::vector<std::unique_ptr<RoutineTask>> taskStore_;
    std::vector<RoutineTask*> freeTasks_;
    void GrowTaskStore();
    RoutineTask* runningTask_ = nullptr;
    uint64_t nextRoutineId_ = 1;
    int eofRun_ = 0;
    bool tasksDirty_ = false;

    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_, postedSwap_;

    bool quit_ = false;
    bool shuttingDown_ = false;
};

// Scheduler record of a started routine.
struct RoutineTask {
    uint64_t id = 0;  // a sequence number above, the slot in the engine's store below
    Component* owner = nullptr;
    RoutineTask *ownerPrev = nullptr, *ownerNext = nullptr;  // the owner's routines
    Routine::Handle root;
    Routine::Handle leaf;
    WaitKind kind = WaitKind::None;
    double wake = 0;
    int stamp = 0;
    bool (*check)(void*) = nullptr;
    void* ctx = nullptr;
    bool running = false;
    bool stopRequested = false;
    bool done = false;
};

template <class F>
void Engine::Guard(const Component* c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogException(c, what, e.what());
    } catch (...) {
        LogException(c, what, "unknown exception");
    }
}

// Shortcuts for game code.
inline Time& GameTime() {
    return Engine::Get().time();
}
inline void Destroy(Object* object, float delay = 0) {
    Engine::Get().Destroy(object, delay);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Engine::Get().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Engine::Get().FindObjectsOfType<T>(includeInactive);
}

}  // namespace platform
