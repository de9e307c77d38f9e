#pragma once
#include <vector>

#include "platform/camera/CameraState.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace platform {

// How the camera's position follows its follow target.
enum class CameraBody {
    None,               // stays where its own transform is
    FramingTransposer,  // `cameraDistance` behind the target along the camera's own view direction
    Transposer,         // at the target plus `followOffset` (world axes)
};
// How the camera turns.
enum class CameraAim {
    None,      // keeps its own transform's rotation
    Composer,  // looks at the look-at target
};

// A camera shot: where the main camera should be, how it follows, how it shakes.
// CameraBrain moves the real camera to the live (highest priority) one.
class VirtualCamera : public Component {
public:
    int priority = 10;
    CameraBody body = CameraBody::FramingTransposer;
    CameraAim aim = CameraAim::None;
    float cameraDistance = 10;
    Vector3 trackedObjectOffset{0, 0, 0};  // added to the target's position
    Vector3 followOffset{0, 5, -10};
    Vector3 damping{1, 1, 1};  // seconds to close 99% of a gap, per camera axis (x, y, z)
    float aimDamping = 0;      // seconds, for the composer
    float fieldOfView = 60;
    float blendIn = -1;  // seconds when this camera goes live; negative: the brain's default

    // Noise stage: a shake is amplitudeGain above 0. Frequencies are in Hz at gain 1.
    float amplitudeGain = 0;
    float frequencyGain = 1;
    Vector3 noisePositionAmplitude{0.1f, 0.1f, 0.05f};  // metres, camera axes
    Vector3 noiseRotationAmplitude{1.5f, 1.5f, 0.8f};   // degrees about x, y, z
    Vector3 noiseFrequency{3.1f, 2.7f, 1.9f};

    void SetFollow(Transform* target);
    void SetLookAt(Transform* target);
    Transform* follow() const;
    Transform* lookAt() const;

    // The last computed shot, noise included.
    const CameraState& state() const { return state_; }
    // The next update snaps to the targets instead of damping toward them.
    void InvalidateState() { valid_ = false; }
    // Advances following, aiming and noise; CameraBrain calls it once a frame.
    void UpdateCameraState(float deltaTime);
    uint64_t activationStamp() const { return stamp_; }

    // The enabled virtual cameras, into `out` (cleared first).
    static void CollectAll(std::vector<VirtualCamera*>& out);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<GameObject> follow_, lookAt_;
    CameraState state_;
    bool valid_ = false;
    double noiseTime_ = 0;
    float phase_[6]{};
    uint64_t stamp_ = 0;
};

}  // namespace platform
