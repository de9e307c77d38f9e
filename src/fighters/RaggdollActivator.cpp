#include "fighters/RaggdollActivator.h"

using namespace platform;

namespace Raggdoll {

void RaggdollActivator::Awake() {}

void RaggdollActivator::EnableRagdoll() {}

void RaggdollActivator::DisableCollisions() {}

void RaggdollActivator::UpdateRagdollBones() {}

Routine RaggdollActivator::ToggleAnimator(bool /*actv*/, float /*time*/) {
    co_return;
}

bool RaggdollActivator::isRagdollActive() const {
    return activateRagdoll;
}

}  // namespace Raggdoll
