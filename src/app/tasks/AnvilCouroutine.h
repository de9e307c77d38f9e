#pragma once
#include <functional>

#include "platform/core/Component.h"

// The shared routine runner: runs routines for owners that are static or may be
// destroyed, and outlives scene changes.
class AnvilCouroutine : public platform::Component {
public:
    // The runner in the scene; creates "AnvilCoroutine" when there is none.
    static AnvilCouroutine& Instance();

    platform::RoutineHandle Timer(float time, std::function<void()> callback);
    void StopTimer(platform::RoutineHandle handle);
    platform::RoutineHandle Coroutine(platform::Routine routine);

protected:
    void Awake() override;
};
