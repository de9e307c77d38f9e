#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/Math.h"

namespace platform {
class Animator;
class Collider;
class GameObject;
class Rigidbody;
}  // namespace platform

namespace Raggdoll {

// Optional ragdoll of a figure (for scene bindings).
class RaggdollActivator : public platform::Component {
public:
    std::vector<platform::Ref<platform::Rigidbody>> bones;
    std::vector<platform::Ref<platform::Collider>> colliders;
    std::vector<platform::Quaternion> rotations;
    platform::Vector3 hipsPosition{0, 0, 0};
    platform::Ref<platform::GameObject> hips;
    platform::Ref<platform::Animator> animator;
    platform::Event<platform::GameObject&> OnDeath;
    bool activateRagdoll = false;

    void EnableRagdoll();
    void DisableCollisions();
    void UpdateRagdollBones();
    platform::Routine ToggleAnimator(bool actv, float time);
    bool isRagdollActive() const;

protected:
    void Awake() override;
};

}  // namespace Raggdoll
