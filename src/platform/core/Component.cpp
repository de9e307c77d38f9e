/*
 * Passes a component's calls on to its game object and to the engine, which runs the callbacks and
 * owns the routines. transform() and name() need the object to be attached already.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace platform {

Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // On an inactive object only the flag changes; ActivateComponent reads it when it next runs
    // for this component.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) return;
    if (e)
        Engine::Get().ActivateComponent(*this);
    else
        Engine::Get().DeactivateComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return Engine::Get().StartRoutine(this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle h) {
    Engine::Get().StopRoutine(h);
}
void Component::StopAllRoutines() {
    if (routineCount_ > 0) Engine::Get().StopAllRoutines(this);
}

}  // namespace platform
