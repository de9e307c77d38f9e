#pragma once
#include <functional>

#include "platform/camera/CameraState.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Component.h"

namespace platform {

// Sits on the main camera: each frame after Update it runs the virtual cameras and
// moves the target (this object's transform when none is set, or once it is gone) to
// the live one, blending when the live camera changes. The field of view goes to `fieldOfViewSetter`,
// so the rig never depends on the renderer.
class CameraBrain : public Component {
public:
    std::function<void(float)> fieldOfViewSetter;
    float defaultBlend = 0.5f;  // seconds, eased in and out
    bool ignoreTimeScale = false;

    void SetTarget(Transform* target);
    Transform* target() const;
    VirtualCamera* activeVirtualCamera() const { return live_.get(); }
    bool isBlending() const { return blendDuration_ > 0 && blendElapsed_ < blendDuration_; }
    const CameraState& output() const { return output_; }
    // One step; LateUpdate calls it with the frame time.
    void ManualUpdate(float deltaTime);

protected:
    void LateUpdate() override;

private:
    static VirtualCamera* ChooseLive();

    Ref<GameObject> target_;
    Ref<VirtualCamera> live_;
    Ref<VirtualCamera> blendFrom_;
    CameraState blendFromState_;
    CameraState output_;
    float blendElapsed_ = 0, blendDuration_ = 0;
    bool hasOutput_ = false;
};

}  // namespace platform
