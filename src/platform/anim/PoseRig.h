#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

class Animator;

// Offsets of the figure's parts from their rest pose.
struct Pose {
    enum Part { Body, Head, ArmL, ArmR, LegL, LegR, Stack, kCount };
    std::array<Vector3, kCount> position{};  // added to the rest position
    std::array<Vector3, kCount> euler{};     // degrees, after the rest rotation

    static Pose Lerp(const Pose& a, const Pose& b, float t);
};

// Procedural animation for figures built from simple shapes: reads the animator's
// states (their "pose" names and times) and sets the local pose of named child parts.
class PoseRig : public Component {
public:
    // Names of the parts below this object, searched at any depth.
    std::array<std::string, Pose::kCount> partNames{"Body", "Head", "ArmL",    "ArmR",
                                                    "LegL", "LegR", "StackRig"};
    float amount = 1;  // 0 leaves the figure at rest

    // The pose `name` shows `normalized` of the way through (loops repeat) after `seconds`.
    static Pose Evaluate(std::string_view name, float normalized, float seconds);
    // The pose the animator shows now, layers and cross-fades blended.
    Pose Current() const;
    // Null once the part is gone (a figure rebuilt piecemeal).
    Transform* part(Pose::Part p) const;
    // Finds the parts again and records their rest pose (after a figure is rebuilt).
    void Rebind();

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    Ref<Animator> animator_;
    std::array<Ref<GameObject>, Pose::kCount> parts_{};
    std::array<Vector3, Pose::kCount> restPosition_{};
    std::array<Quaternion, Pose::kCount> restRotation_{};
};

}  // namespace platform
