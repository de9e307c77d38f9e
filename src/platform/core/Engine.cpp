/*
 * Drives the game loop and owns the objects, systems, component lists and routines it works on.
 * Components come in through ActivateComponent, wait in pendingStart_ and join the per-frame lists
 * after Start. Destruction has two stages: Teardown runs callbacks and marks objects, and Reap
 * frees them when the outermost destroy batch ends. Entries leaving the per-frame lists are set to
 * null and closed up by CompactLists at the end of Frame. Routines are coroutines that Frame
 * resumes when their wait is over, and their task records are reused.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "platform/core/Log.h"

namespace platform {

Engine* Engine::current_ = nullptr;

namespace {
// A routine handle's id: the task's slot in the low bits, a sequence above them.
constexpr int kSlotBits = 24;
// The low 24 bits, so slots run from 0 to 16777215.
constexpr uint64_t kSlotMask = (uint64_t(1) << kSlotBits) - 1;
}  // namespace

Engine::Engine(std::unique_ptr<Clock> clock, uint64_t seed)
    : clock_(clock ? std::move(clock) : std::make_unique<RealClock>()) {
    if (current_) throw std::logic_error("an engine is already running in this process");
    current_ = this;
    Random::Get().Seed(seed);
    scenes_ = std::make_unique<SceneManager>(*this);
    // Read last, so the time spent constructing does not count toward the first frame's delta.
    time_.lastNow_ = clock_->Now();
}

Engine::~Engine() {
    shuttingDown_ = true;
    for (EngineSystem* s : OrderedSystems()) s->OnShutdown();
    scenes_->UnloadAll();
    // Engine-owned routines may still hold frames.
    for (auto* t : tasks_)
        if (t->root) t->root.destroy();
    tasks_.clear();
    // Each queued entry holds a reference to a life record, taken in Destroy, which has to be
    // given back even though the destroy will not run.
    for (auto& d : destroyQueue_) detail::ReleaseLife(d.life);
    for (auto& d : delayedDestroy_) detail::ReleaseLife(d.life);
    // Objects go before the systems, so a destructor that reaches for a system still finds it.
    objects_.clear();
    // Later phases build on earlier ones (the interface draws into the display): last first.
    ordered_.clear();
    while (!systems_.empty()) systems_.pop_back();
    scenes_.reset();
    // Cleared at the very end, so Get() works for everything torn down above.
    current_ = nullptr;
}

Engine& Engine::Get() {
    if (!current_) throw std::logic_error("no engine is running");
    return *current_;
}

void Engine::LogException(const Component* c, const char* what, const char* message) {
    std::string who = c && c->gameObject_ ? c->gameObject_->name() : std::string("?");
    log::Error(Str("Exception in ", what, " of '", who, "': ", message));
}

// ---------------------------------------------------------------- systems

void Engine::InsertSystem(std::unique_ptr<EngineSystem> system) {
    const SystemPhase phase = system->phase();
    // upper_bound places a new system after those of the same phase, so equals run in the order
    // they were added.
    auto at = std::upper_bound(
        systems_.begin(), systems_.end(), phase,
        [](SystemPhase p, const std::unique_ptr<EngineSystem>& s) { return p < s->phase(); });
    systems_.insert(at, std::move(system));
    systemsDirty_ = true;
}

const std::vector<EngineSystem*>& Engine::OrderedSystems() {
    // Rebuilt on demand: InsertSystem just marks the list as out of date.
    if (systemsDirty_) {
        ordered_.clear();
        for (auto& s : systems_) ordered_.push_back(s.get());
        systemsDirty_ = false;
    }
    return ordered_;
}

// ---------------------------------------------------------------- objects

GameObject* Engine::CreateObject(std::string name, Transform* parent, bool dormant) {
    // A child goes into its parent's scene; an object without a parent goes into the scene
    // currently used for creation.
    Scene* scene = parent ? parent->gameObject().scene() : &scenes_->creationScene();
    auto g = std::unique_ptr<GameObject>(new GameObject(std::move(name), scene));
    GameObject* raw = g.get();
    raw->dormant_ = dormant;
    raw->engineIndex_ = static_cast<int>(objects_.size());
    objects_.push_back(std::move(g));
    scene->roots_.push_back(raw);
    if (parent) raw->transform_.SetParent(parent, false);
    raw->activeInHierarchy_ = raw->ComputeActiveInHierarchy();
    return raw;
}

void Engine::ReleaseDormant(GameObject& g) {
    g.dormant_ = false;
    g.RefreshActivation();
}

// Takes a component through Awake (once), OnEnable and the queue for Start. It can be called again
// on each activation: the flags skip the stages already done.
void Engine::ActivateComponent(Component& c) {
    if (c.destroyed_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        Guard(&c, "Awake", [&] { c.Awake(); });
        // Awake may have destroyed the component or deactivated its object, and then OnEnable must
        // not follow.
        if (c.destroyed_ || !c.gameObject_->activeInHierarchy()) return;
    }
    if (c.enabled_ && !c.onEnableCalled_) {
        // Set before the call, so a component switched off inside its own OnEnable still gets its
        // OnDisable.
        c.onEnableCalled_ = true;
        Guard(&c, "OnEnable", [&] { c.OnEnable(); });
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            c.startIndex_ = static_cast<int>(pendingStart_.size());
            pendingStart_.push_back(&c);
        }
    }
}

void Engine::DeactivateComponent(Component& c) {
    if (c.onEnableCalled_) {
        // Cleared before the call, so OnDisable does not run twice if the callback leads back
        // here.
        c.onEnableCalled_ = false;
        Guard(&c, "OnDisable", [&] { c.OnDisable(); });
    }
}

void Engine::StopRoutinesOf(GameObject& g) {
    for (auto& c : g.components_)
        if (c->routineCount_ > 0) StopAllRoutines(c.get());
}

// Queues the object for ProcessDestroys. The queue holds the life record and not the object, so an
// object that dies earlier by another route is noticed there and skipped.
void Engine::Destroy(Object* object, float delay) {
    if (!object || object->destroyRequested_) return;
    if (delay > 0) {
        detail::RetainLife(object->life_);
        // The delay counts in game time, so it stretches with the time scale. destroyRequested_
        // stays false, which lets a later call without delay destroy the object sooner.
        delayedDestroy_.push_back({object->life_, time_.timeAsDouble() + delay});
        return;
    }
    object->destroyRequested_ = true;
    detail::RetainLife(object->life_);
    destroyQueue_.push_back({object->life_, 0});
}

void Engine::DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* g = dynamic_cast<GameObject*>(object))
        DestroyObjectNow(*g);
    else if (auto* c = dynamic_cast<Component*>(object))
        DestroyComponentNow(*c);
}

void Engine::Unregister(Component& c) {
    // The slot is emptied and not erased, because RunUpdates may be walking this list by index at
    // the moment.
    if (c.updateIndex_ >= 0) updates_[c.updateIndex_] = nullptr;
    if (c.lateIndex_ >= 0) lateUpdates_[c.lateIndex_] = nullptr;
    if (c.fixedIndex_ >= 0) fixedUpdates_[c.fixedIndex_] = nullptr;
    c.updateIndex_ = c.lateIndex_ = c.fixedIndex_ = -1;
    if (c.startQueued_) {
        const int i = c.startIndex_;
        if (i >= 0 && i < static_cast<int>(pendingStart_.size()) && pendingStart_[i] == &c)
            pendingStart_[i] = nullptr;
        c.startQueued_ = false;
        c.startIndex_ = -1;
    }
    listsDirty_ = true;
}

void Engine::DestroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    DeactivateComponent(c);
    // Set before OnDestroy, so a nested destroy of the same component returns at the first check.
    c.destroyed_ = true;
    c.gameObject_->ForgetLookups();
    if (c.awoken_) Guard(&c, "OnDestroy", [&] { c.OnDestroy(); });
    if (c.routineCount_ > 0) StopAllRoutines(&c);
    Unregister(c);
    GameObject& owner = *c.gameObject_;  // `c` is freed by the erase
    auto& comps = owner.components_;
    auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == &c; });
    if (it != comps.end()) comps.erase(it);
    owner.ForgetLookups();
}

void Engine::DestroyObjectNow(GameObject& g) {
    // The count keeps the objects allocated until the outermost destroy is over, so callbacks
    // further up the call chain can still touch them.
    ++destroyBatch_;
    Teardown(g);
    if (--destroyBatch_ == 0) Reap();
}

void Engine::BeginDestroyBatch() {
    ++destroyBatch_;
}

void Engine::EndDestroyBatch() {
    // Batches nest: with two open, the first End brings the count to 1 and frees nothing, and the
    // second brings it to 0 and reaps.
    if (--destroyBatch_ == 0) Reap();
}

// Runs the callbacks for an object and its subtree and marks them doomed, but frees nothing. The
// order is OnDisable for the subtree, then the children's OnDestroy, then that of its own
// components.
void Engine::Teardown(GameObject& g) {
    if (g.engineIndex_ < 0 || g.doomed_) return;  // already on its way out
    g.doomed_ = true;
    // Makes later Destroy calls on this object do nothing.
    g.destroyRequested_ = true;
    doomed_.push_back(&g);
    // OnDisable for the whole subtree first, as when it is deactivated.
    if (g.activeInHierarchy_) {
        g.activeSelf_ = false;
        g.RefreshActivation();
    }
    detail::ChildSnapshot children(g.transform_);  // callbacks may reparent
    for (size_t i = 0; i < children.size(); ++i)
        if (Transform* ch = children[i]; ch->parent() == &g.transform_) Teardown(ch->gameObject());
    // The size is read again on each pass, so a component added by a callback is torn down too.
    for (size_t i = 0; i < g.components_.size(); ++i) {
        Component& c = *g.components_[i];
        if (c.destroyed_) continue;
        // The component stays in components_, flagged as destroyed, and is freed together with the
        // object.
        c.destroyed_ = true;
        g.ForgetLookups();
        if (c.awoken_) Guard(&c, "OnDestroy", [&] { c.OnDestroy(); });
        if (c.routineCount_ > 0) StopAllRoutines(&c);
        Unregister(c);
    }
}

// Frees the objects torn down since the last reap. Their parents' child lists and
// their scenes' root lists are compacted once each, whatever the number that went:
// taking them out one by one would cost the length of the list every time.
void Engine::Reap() {
    // What the dying do meanwhile (callbacks, destructors) is torn down at once but
    // freed by a later round of this loop, never by a nested one.
    ++destroyBatch_;
    // The round's list and doomed_ trade buffers, so both keep their room (Reap never nests).
    std::vector<GameObject*>& batch = reapBatch_;
    // Objects torn down during a round land in doomed_ again, so the loop goes on until a round
    // adds none.
    while (!doomed_.empty()) {
        batch.clear();
        batch.swap(doomed_);
        // A child given to one of them after its teardown goes with it.
        for (GameObject* g : batch) {
            // Walked by index, since the teardown callbacks may change the child list.
            auto& kids = g->transform_.children_;
            for (size_t i = 0; i < kids.size(); ++i)
                if (!kids[i]->gameObject_->doomed_) Teardown(*kids[i]->gameObject_);
        }
        // From here to the end of the round nothing calls out.
        for (GameObject* g : batch) {
            if (Transform* p = g->transform_.parent_) {
                // The flag puts a parent on the list once, even when hundreds of its children die
                // together.
                if (!p->compactQueued_) {
                    p->compactQueued_ = true;
                    compactParents_.push_back(p);
                }
            } else if (g->scene_ && !g->scene_->compactQueued_) {
                g->scene_->compactQueued_ = true;
                compactScenes_.push_back(g->scene_);
            }
        }
        // No links left between the dying, so none of them reaches a freed one.
        for (GameObject* g : batch) {
            for (Transform* ch : g->transform_.children_) ch->parent_ = nullptr;
            g->transform_.children_.clear();
        }
        for (Transform* p : compactParents_) {
            std::erase_if(p->children_, [](const Transform* c) { return c->gameObject_->doomed_; });
            p->compactQueued_ = false;
        }
        compactParents_.clear();
        for (Scene* sc : compactScenes_) {
            std::erase_if(sc->roots_, [](const GameObject* r) { return r->doomed_; });
            sc->compactQueued_ = false;
        }
        compactScenes_.clear();
        // Cleared this late because the passes above use the parent link to find the lists to
        // compact.
        for (GameObject* g : batch) g->transform_.parent_ = nullptr;
        for (GameObject* g : batch) {
            // Out of the registry (swapped with the last), then freed.
            int idx = g->engineIndex_;
            g->engineIndex_ = -1;
            std::unique_ptr<GameObject> owned = std::move(objects_[idx]);
            // With 5 objects and idx 2, the last one moves from 4 to 2, takes 2 as its
            // engineIndex_, and the list shrinks to 4. Order is lost, but no other index changes.
            if (idx != static_cast<int>(objects_.size()) - 1) {
                objects_[idx] = std::move(objects_.back());
                objects_[idx]->engineIndex_ = idx;
            }
            objects_.pop_back();
            // Freed after the registry is consistent again, so a destructor that creates or
            // destroys objects finds correct indices.
            owned.reset();
        }
    }
    batch.clear();
    --destroyBatch_;
}

// Moves delayed destroys that have come due into the main queue, then empties that queue in one
// batch.
void Engine::ProcessDestroys() {
    if (!delayedDestroy_.empty()) {
        // One pass, keeping the order of those still waiting (Destroy only appends to
        // the other queue).
        double now = time_.timeAsDouble();
        size_t kept = 0;
        for (size_t i = 0; i < delayedDestroy_.size(); ++i) {
            auto d = delayedDestroy_[i];
            if (!d.life->object) {
                detail::ReleaseLife(d.life);
            } else if (now >= d.at) {
                Destroy(d.life->object, 0);
                // Destroy took a reference of its own if it queued the object, so the one held for
                // the delay is given back.
                detail::ReleaseLife(d.life);
            } else {
                // Survivors slide down: at time 2.5, entries due at 1, 5 and 2 leave 5 in slot 0,
                // and the resize drops the rest.
                delayedDestroy_[kept++] = d;
            }
        }
        delayedDestroy_.resize(kept);
    }
    // Destroying may queue more (OnDestroy handlers); loop until quiet. The dead are
    // freed together at the end.
    BeginDestroyBatch();
    std::vector<PendingDestroy> batch;
    while (!destroyQueue_.empty()) {
        // Swapped with the spare list, so both keep their capacity from frame to frame.
        batch.swap(destroyBatchSpare_);
        batch.swap(destroyQueue_);
        for (auto& d : batch) {
            // Null when the object was already freed by another route; just the reference is left
            // to release.
            if (Object* o = d.life->object) {
                if (auto* g = dynamic_cast<GameObject*>(o))
                    DestroyObjectNow(*g);
                else if (auto* c = dynamic_cast<Component*>(o))
                    DestroyComponentNow(*c);
            }
            detail::ReleaseLife(d.life);
        }
        batch.clear();
        batch.swap(destroyBatchSpare_);
    }
    EndDestroyBatch();
}

// ---------------------------------------------------------------- frame loop

void Engine::RunPendingStarts() {
    // Start may create components that queue more starts: run until empty.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        c->startQueued_ = false;
        c->startIndex_ = -1;
        // Emptied before Start runs, so the entry is not visited again.
        pendingStart_[i] = nullptr;
        // One that was switched off while waiting is dropped here; its next activation queues it
        // again.
        if (c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        Guard(c, "Start", [&] { c->Start(); });
        if (c->destroyed_) continue;
        // Joining after Start means no update callback comes before it, and components update in
        // the order they started.
        if (c->hasUpdate_) {
            c->updateIndex_ = static_cast<int>(updates_.size());
            updates_.push_back(c);
        }
        if (c->hasLateUpdate_) {
            c->lateIndex_ = static_cast<int>(lateUpdates_.size());
            lateUpdates_.push_back(c);
        }
        if (c->hasFixedUpdate_) {
            c->fixedIndex_ = static_cast<int>(fixedUpdates_.size());
            fixedUpdates_.push_back(c);
        }
    }
    pendingStart_.clear();
}

// Calls one callback on the whole list: 0 is Update, 1 is LateUpdate, anything else is
// FixedUpdate. The index loop tolerates entries being added or emptied by the callbacks.
void Engine::RunUpdates(std::vector<Component*>& list, int which) {
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        // Disabled components keep their place in the list and are passed over.
        if (!c || !c->onEnableCalled_) continue;
        switch (which) {
            case 0:
                Guard(c, "Update", [&] { c->Update(); });
                // Compares the slot with the pointer without following it, as the component may be
                // freed by now; Unregister has then set the slot to null.
                if (list[i] != c) break;  // destroyed at once by its own callback
                // The base version has run and cleared the flag, so the component leaves this list
                // after one call.
                if (!c->hasUpdate_ && c->updateIndex_ >= 0) {
                    list[i] = nullptr;
                    c->updateIndex_ = -1;
                    listsDirty_ = true;
                }
                break;
            case 1:
                Guard(c, "LateUpdate", [&] { c->LateUpdate(); });
                if (list[i] != c) break;  // destroyed at once by its own callback
                if (!c->hasLateUpdate_ && c->lateIndex_ >= 0) {
                    list[i] = nullptr;
                    c->lateIndex_ = -1;
                    listsDirty_ = true;
                }
                break;
            default:
                Guard(c, "FixedUpdate", [&] { c->FixedUpdate(); });
                if (list[i] != c) break;  // destroyed at once by its own callback
                if (!c->hasFixedUpdate_ && c->fixedIndex_ >= 0) {
                    list[i] = nullptr;
                    c->fixedIndex_ = -1;
                    listsDirty_ = true;
                }
                break;
        }
    }
}

// Closes the gaps left by removed components and renumbers the rest: from [A, null, B], B moves
// from index 2 to 1. It must run while none of the lists is being walked, hence its place at the
// end of Frame.
void Engine::CompactLists() {
    if (!listsDirty_) return;
    auto compact = [](std::vector<Component*>& list, int Component::*index) {
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            if (!list[r]) continue;
            list[w] = list[r];
            list[w]->*index = static_cast<int>(w);
            ++w;
        }
        list.resize(w);
    };
    compact(updates_, &Component::updateIndex_);
    compact(lateUpdates_, &Component::lateIndex_);
    compact(fixedUpdates_, &Component::fixedIndex_);
    listsDirty_ = false;
}

void Engine::Frame() {
    clock_->BeginFrame();
    double now = clock_->Now();
    // A clock that steps backwards counts as no time passed.
    double raw = std::max(0.0, now - time_.lastNow_);
    time_.lastNow_ = now;
    time_.realtime_ = now;
    ++time_.frameCount_;
    // A long stall is cut to the maximum, so the game slows down for a moment instead of leaping
    // ahead.
    float unscaled = static_cast<float>(std::min<double>(raw, time_.maximumDeltaTime_));
    time_.unscaledDeltaTime_ = unscaled;
    time_.unscaledTime_ += unscaled;
    time_.deltaTime_ = unscaled * time_.timeScale_;
    time_.time_ += time_.deltaTime_;

    // Input and work posted from other threads.
    {
        std::lock_guard lock(postMutex_);
        // Swapping under the lock lets the tasks run without it. A task can therefore post another
        // one, which waits for the next frame.
        postedSwap_.swap(posted_);
    }
    for (auto& fn : postedSwap_) {
        try {
            fn();
        } catch (const std::exception& e) {
            log::Error(Str("Exception in a main-thread task: ", e.what()));
        }
    }
    postedSwap_.clear();
    for (EngineSystem* s : OrderedSystems()) s->OnInput();

    // Runs ahead of the fixed steps, so that components woken since the last frame have started
    // before their first FixedUpdate.
    RunPendingStarts();

    // Fixed steps follow game time; a cap keeps a slow frame from snowballing.
    time_.fixedAccumulator_ += time_.deltaTime_;
    const double fixedDt = time_.fixedDeltaTime_;
    int steps = 0;
    // With a maximum of 0.25 and a fixed step of 0.1, 2.5 rounds up to 3 steps. There is room for
    // at least one, even if the fixed step is longer than the maximum.
    const int maxSteps = std::max(1, static_cast<int>(std::ceil(time_.maximumDeltaTime_ / fixedDt)));
    // The small tolerance keeps rounding from pushing a step that is due into the next frame.
    while (time_.fixedAccumulator_ >= fixedDt - 1e-9 && steps < maxSteps) {
        time_.fixedAccumulator_ -= fixedDt;
        time_.fixedTime_ += fixedDt;
        time_.inFixedStep_ = true;
        for (EngineSystem* s : OrderedSystems()) s->OnPhysicsStep(static_cast<float>(fixedDt));
        RunUpdates(fixedUpdates_, 2);
        // Contacts are delivered after FixedUpdate, still inside the fixed step.
        for (EngineSystem* s : OrderedSystems()) s->OnContacts();
        time_.inFixedStep_ = false;
        ++steps;
    }
    // At the cap, at most one step is carried over. At double speed a 0.25 frame adds 0.5; three
    // steps of 0.1 leave 0.2, which is cut to 0.1.
    if (steps == maxSteps) time_.fixedAccumulator_ = std::min(time_.fixedAccumulator_, fixedDt);

    // Components created during the fixed steps get their Start before this frame's Update.
    RunPendingStarts();
    RunUpdates(updates_, 0);
    ResumeRoutines(false);
    for (EngineSystem* s : OrderedSystems()) s->OnAnimate(time_.deltaTime_);
    for (EngineSystem* s : OrderedSystems()) s->OnTweens(time_.deltaTime_, time_.unscaledDeltaTime_);
    RunUpdates(lateUpdates_, 1);
    for (EngineSystem* s : OrderedSystems()) s->OnRender();
    // Raised before the pass, so routines already waiting for the end of the frame are ready,
    // while one that waits again during the pass gets the new number and sits until the next
    // frame.
    ++eofRun_;
    ResumeRoutines(true);
    for (EngineSystem* s : OrderedSystems()) s->OnFrameEnd();
    ProcessDestroys();
    scenes_->Advance();
    // Handles what the scene changes in Advance have queued, without leaving it for another frame.
    ProcessDestroys();
    CompactLists();
}

// Runs frames until a quit is requested or maxFrames is reached; a negative count sets no limit.
void Engine::Run(int maxFrames) {
    int frames = 0;
    while (!quit_ && (maxFrames < 0 || frames < maxFrames)) {
        double start = clock_->Now();
        Frame();
        ++frames;
        // A manual clock does not follow real time, so sleeping would just slow the run.
        if (!clock_->IsManual() && time_.targetFrameRate_ > 0) {
            double budget = 1.0 / time_.targetFrameRate_;
            // At a target of 50 the budget is 20 ms; a frame that took 5 ms leaves 15 ms to sleep.
            // Half a millisecond or less is not worth a sleep.
            double left = budget - (clock_->Now() - start);
            if (left > 0.0005) std::this_thread::sleep_for(std::chrono::duration<double>(left));
        }
    }
}

// Callable from other threads: the lock covers posted_, and the function itself runs in the next
// Frame to pick it up.
void Engine::PostToMainThread(std::function<void()> fn) {
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(fn));
}

// ---------------------------------------------------------------- routines

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
    if (!routine.valid()) return {};
    if (owner && (owner->destroyed_ || !owner->gameObject_->activeInHierarchy())) {
        log::Warn(Str("Routine not started: '", owner->name(), "' is inactive"));
        return {};
    }
    if (freeTasks_.empty()) GrowTaskStore();
    RoutineTask* t = freeTasks_.back();
    freeTasks_.pop_back();
    // Saved before the record is reset, since the slot must stay the same for the life of the
    // store. Sequence 3 in slot 5 gives the id 3 * 16777216 + 5 = 50331653.
    const uint64_t slot = t->id & kSlotMask;
    *t = RoutineTask{};
    // The slot in the id finds the task at once; the sequence tells a stale handle.
    t->id = (nextRoutineId_++ << kSlotBits) | slot;
    t->owner = owner;
    t->root = routine.Release();
    t->leaf = t->root;
    t->root.promise().task = t;
    t->stamp = time_.frameCount_;
    if (owner) {
        ++owner->routineCount_;
        LinkToOwner(*t);
    }
    // Listed before its first run, so a routine that finishes at once is still found and recycled
    // by ResumeRoutines.
    tasks_.push_back(t);
    RoutineHandle h{t->id};
    ResumeTask(*t);  // runs to its first wait right away
    return h;
}

void Engine::GrowTaskStore() {
    // Doubling: a battle busier than any before takes one burst here, not one per routine,
    // and the lists of running and free tasks never grow on their own.
    const size_t from = taskStore_.size();
    // Grows 0, 32, 64, 128 and so on. The records are held by pointer, so they keep their address
    // when the store grows.
    const size_t to = from + std::max<size_t>(32, from);
    taskStore_.reserve(to);
    tasks_.reserve(to);
    freeTasks_.reserve(to);
    for (size_t slot = from; slot < to; ++slot) {
        taskStore_.push_back(std::make_unique<RoutineTask>());
        taskStore_.back()->id = slot;  // sequence 0: no handle names it yet
    }
    // Filled from the highest slot down, so the lowest is taken first from the back.
    for (size_t slot = to; slot-- > from;) freeTasks_.push_back(taskStore_[slot].get());
}

void Engine::ReserveRoutines(size_t n) {
    while (taskStore_.size() < n) GrowTaskStore();
}

void Engine::ResumeTask(RoutineTask& t) {
    // A routine can start another from inside itself, so the outer one is put back when the inner
    // one pauses.
    RoutineTask* prev = runningTask_;
    runningTask_ = &t;
    t.running = true;
    t.kind = WaitKind::None;
    t.leaf.resume();
    t.running = false;
    runningTask_ = prev;
    // The coroutine is suspended at this point, so its frame can be destroyed if it ended or was
    // told to stop while running.
    if (t.done || t.stopRequested) FinishTask(t);
}

// Puts the task at the head of its owner's list, which costs the same however many routines the
// owner has.
void Engine::LinkToOwner(RoutineTask& t) {
    t.ownerPrev = nullptr;
    t.ownerNext = t.owner->routines_;
    if (t.ownerNext) t.ownerNext->ownerPrev = &t;
    t.owner->routines_ = &t;
}

void Engine::UnlinkFromOwner(RoutineTask& t) {
    // Makes a second call harmless, which FinishTask relies on after a stop during a run.
    if (!t.owner) return;
    --t.owner->routineCount_;
    if (t.ownerPrev)
        t.ownerPrev->ownerNext = t.ownerNext;
    else
        t.owner->routines_ = t.ownerNext;
    if (t.ownerNext) t.ownerNext->ownerPrev = t.ownerPrev;
    t.ownerPrev = t.ownerNext = nullptr;
    t.owner = nullptr;
}

RoutineTask* Engine::TaskOf(RoutineHandle h) const {
    if (!h) return nullptr;
    const uint64_t slot = h.id & kSlotMask;
    if (slot >= taskStore_.size()) return nullptr;
    RoutineTask* t = taskStore_[slot].get();
    // A reused slot has a new sequence number, so an old handle does not match and yields null.
    return t->id == h.id ? t : nullptr;
}

// Ends a task, whether it completed, failed or was stopped: logs its error, destroys the frame and
// unlinks the owner.
void Engine::FinishTask(RoutineTask& t) {
    // A coroutine frame must not be destroyed while it executes, so this just leaves a note that
    // ResumeTask acts on.
    if (t.running) {
        t.stopRequested = true;  // ends when it next waits
        // Let go of the owner now: it may be freed before the routine reaches that wait.
        UnlinkFromOwner(t);
        return;
    }
    if (!t.root) {
        UnlinkFromOwner(t);
        return;
    }
    // Logged while the owner is still linked, so that the message can name its object.
    if (t.done && t.root.promise().error) {
        try {
            std::rethrow_exception(t.root.promise().error);
        } catch (const std::exception& e) {
            LogException(t.owner, "a routine", e.what());
        } catch (...) {
            LogException(t.owner, "a routine", "unknown exception");
        }
    }
    t.root.destroy();
    t.root = {};
    t.leaf = {};
    t.done = true;
    UnlinkFromOwner(t);
    // The record stays in tasks_, which may be in the middle of a walk; ResumeRoutines takes it
    // out later.
    tasksDirty_ = true;
}

void Engine::StopRoutine(RoutineHandle h) {
    if (RoutineTask* t = TaskOf(h); t && !t->done) FinishTask(*t);
}

void Engine::StopAllRoutines(Component* owner) {
    // Without an owner, this stops the routines that belong to no component.
    if (!owner) {
        for (auto* t : tasks_)
            if (!t->owner && !t->done) FinishTask(*t);
        return;
    }
    // Finishing unlinks the task, and a routine's frame may stop others of the owner
    // as it is destroyed: always take the head again.
    while (RoutineTask* t = owner->routines_) FinishTask(*t);
}

bool Engine::IsRunning(RoutineHandle h) const {
    const RoutineTask* t = TaskOf(h);
    return t && !t->done && !t->stopRequested;
}

size_t Engine::routineCount() const {
    size_t n = 0;
    // Finished tasks may still be listed, so the size of the list would be too high.
    for (auto* t : tasks_) n += !t->done;
    return n;
}

bool Engine::CheckCondition(RoutineTask& t) {
    // A WaitUntil predicate is routine code: what it throws ends that routine, not the frame.
    const char* what = "a routine's wait condition";
    try {
        return t.check(t.ctx);
    } catch (const std::exception& e) {
        LogException(t.owner, what, e.what());
    } catch (...) {
        LogException(t.owner, what, "unknown exception");
    }
    // ResumeRoutines sees this flag after the failed check and finishes the task.
    t.stopRequested = true;
    return false;
}

void Engine::ResumeRoutines(bool endOfFrame) {
    const int fc = time_.frameCount_;
    const double now = time_.timeAsDouble();
    const double real = time_.realtime_;
    // Fixed up front, so routines started during the pass are not resumed in it; they have already
    // run to their first wait.
    const size_t n = tasks_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineTask& t = *tasks_[i];
        if (t.done || t.running) continue;
        bool ready = false;
        if (endOfFrame) {
            // For this kind of wait the stamp holds a number of end-of-frame passes; for the
            // others it holds a frame count.
            ready = t.kind == WaitKind::EndOfFrame && t.stamp < eofRun_;
        } else if (fc > t.stamp) {
            switch (t.kind) {
                case WaitKind::NextFrame:
                    ready = true;
                    break;
                case WaitKind::GameTime:
                    // Even a wait of 0 seconds lasts until the next frame, because the frame count
                    // must have passed the stamp first.
                    ready = now >= t.wake - 1e-9;
                    break;
                case WaitKind::RealTime:
                    ready = real >= t.wake - 1e-9;
                    break;
                case WaitKind::Until:
                    ready = CheckCondition(t);
                    break;
                default:
                    break;
            }
        }
        if (ready)
            ResumeTask(t);
        else if (t.stopRequested && !t.done)
            FinishTask(t);  // its wait condition threw
    }
    // Records return to the free list after the walk, so none is reused while the loop could still
    // reach it.
    if (tasksDirty_) {
        for (auto* t : tasks_)
            if (t->done) freeTasks_.push_back(t);
        std::erase_if(tasks_, [](RoutineTask* t) { return t->done; });
        tasksDirty_ = false;
    }
}

namespace detail {
void SetWait(Routine::Handle h, WaitKind kind, double seconds, bool (*check)(void*), void* ctx) {
    RoutineTask* t = h.promise().task;
    Engine& e = Engine::Get();
    if (!t) return;
    // The innermost routine is the one waiting, so that is where the next resume must continue.
    t->leaf = h;
    t->kind = kind;
    t->check = check;
    t->ctx = ctx;
    switch (kind) {
        case WaitKind::GameTime:
            t->wake = e.time_.timeAsDouble() + seconds;
            t->stamp = e.time_.frameCount();
            break;
        case WaitKind::RealTime:
            t->wake = e.time_.realtimeSinceStartup() + seconds;
            t->stamp = e.time_.frameCount();
            break;
        case WaitKind::EndOfFrame:
            // Counted in passes, so a wait begun earlier in a frame ends in that same frame's last
            // pass.
            t->stamp = e.eofRun_;
            break;
        default:
            t->stamp = e.time_.frameCount();
            break;
    }
}
}  // namespace detail

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.parent) {
        // The parent becomes the innermost routine again and continues at once, in the same
        // resume.
        if (p.task) p.task->leaf = p.parent;
        return p.parent;
    }
    if (p.task) p.task->done = true;
    // With no parent to continue, control goes back to ResumeTask, which sees done and finishes
    // the task.
    return std::noop_coroutine();
}

// Runs when one routine awaits another: links the two, shares the parent's task and starts the
// child right away. A nested chain thus uses one task, with leaf pointing at its deepest routine.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    Handle child = std::exchange(h_, {});
    awaited_ = child;
    parent.promise().child = child;
    child.promise().parent = parent;
    child.promise().task = parent.promise().task;
    if (child.promise().task) child.promise().task->leaf = child;
    return child;
}

void Routine::await_resume() {
    if (!awaited_) return;
    Handle child = std::exchange(awaited_, {});
    // Copied out before the child is destroyed, since the error is stored in the child's frame.
    // Rethrowing then lets the parent catch it like an exception from a plain call.
    std::exception_ptr err = child.promise().error;
    child.promise().parent.promise().child = {};
    child.destroy();
    if (err) std::rethrow_exception(err);
}

}  // namespace platform
