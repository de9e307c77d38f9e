#pragma once
#include <string>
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

// Optional ragdoll of a figure (for scene bindings). Each bone is a physics body on one of
// the figure's joints. The physics layer has no joint constraints, so every physics step each
// bone is pulled back to its pivot on its parent bone by an impulse (a soft ball joint).
class RaggdollActivator : public platform::Component {
public:
    static constexpr const char* DeadLayer = "DeadAI";

    std::vector<platform::Ref<platform::Rigidbody>> bones;
    std::vector<platform::Ref<platform::Collider>> colliders;
    std::vector<platform::Quaternion> rotations;
    platform::Vector3 hipsPosition{0, 0, 0};
    platform::Ref<platform::GameObject> hips;
    platform::Ref<platform::Animator> animator;
    platform::Event<platform::GameObject&> OnDeath;
    bool activateRagdoll = false;

    // Per physics step: the share of a pivot's drift made good, and of the pivot's slip stopped.
    float jointCorrection = 0.3f;
    float jointDamping = 1.0f;

    void EnableRagdoll();
    void DisableCollisions();
    void UpdateRagdollBones();
    platform::Routine ToggleAnimator(bool actv, float time);
    bool isRagdollActive() const;

    // Puts a kinematic bone with a (disabled) box collider on each named joint below `root`,
    // searched at any depth, the box placed by `center` from the joint. Returns how many were made.
    struct BoneSpec {
        std::string joint;
        platform::Vector3 size{0.2f, 0.4f, 0.2f};
        platform::Vector3 center{0, -0.2f, 0};
        float mass = 1;
    };
    int BuildBones(const std::vector<BoneSpec>& specs);
    // The bones of a fighter model: body, head, arms and legs.
    static std::vector<BoneSpec> FighterBones();

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    struct Joint {
        int bone = -1, parent = -1;
        platform::Vector3 anchor{0, 0, 0};  // the bone's pivot in its parent bone's space
    };
    void RecordJoints();
    std::vector<Joint> joints_;
};

}  // namespace Raggdoll
