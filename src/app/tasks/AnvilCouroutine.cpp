/*
 * Finds or creates one shared component and starts routines on it, so callers need no component of
 * their own. A timer is just a routine that waits and then calls back, which is why StopTimer can
 * cancel it through the ordinary routine handle.
 */
#include "app/tasks/AnvilCouroutine.h"

#include "platform/core/Engine.h"

using namespace platform;

AnvilCouroutine& AnvilCouroutine::Instance() {
    if (auto* found = FindObjectOfType<AnvilCouroutine>(true)) return *found;
    auto* go = GameObject::Create("AnvilCoroutine");
    return *go->AddComponent<AnvilCouroutine>();
}

void AnvilCouroutine::Awake() {
    // Only a root object is marked to survive; a runner placed under a parent shares that parent's
    // lifetime.
    if (!gameObject().transform().parent()) Engine::Get().scenes().DontDestroyOnLoad(gameObject());
}

namespace {
Routine TimerRoutine(float time, std::function<void()> callback) {
    co_await Wait(time);
    if (callback) callback();
}
}  // namespace

RoutineHandle AnvilCouroutine::Timer(float time, std::function<void()> callback) {
    return StartRoutine(TimerRoutine(time, std::move(callback)));
}

void AnvilCouroutine::StopTimer(RoutineHandle handle) {
    StopRoutine(handle);
}

RoutineHandle AnvilCouroutine::Coroutine(Routine routine) {
    return StartRoutine(std::move(routine));
}
