#include "platform/camera/CameraBrain.h"

#include "platform/core/Engine.h"

namespace platform {

namespace {
// The cameras of this frame, reused so the rig allocates nothing per frame.
std::vector<VirtualCamera*>& Cameras() {
    static std::vector<VirtualCamera*> list;
    return list;
}
}  // namespace

void CameraBrain::SetTarget(Transform* target) {
    target_ = target ? &target->gameObject() : nullptr;
}

Transform* CameraBrain::target() const {
    return target_ ? &target_->transform() : nullptr;
}

VirtualCamera* CameraBrain::ChooseLive() {
    VirtualCamera* best = nullptr;
    VirtualCamera::CollectAll(Cameras());
    for (VirtualCamera* v : Cameras()) {
        if (!v->isActiveAndEnabled()) continue;
        // Equal priorities: the most recently enabled wins.
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activationStamp() > best->activationStamp()))
            best = v;
    }
    Cameras().clear();
    return best;
}

void CameraBrain::LateUpdate() {
    Time& t = Engine::Get().time();
    ManualUpdate(ignoreTimeScale ? t.unscaledDeltaTime() : t.deltaTime());
}

void CameraBrain::ManualUpdate(float dt) {
    // A copy: a camera's update never changes the registry, but stay safe if it does.
    VirtualCamera::CollectAll(Cameras());
    for (VirtualCamera* v : Cameras())
        if (v->isActiveAndEnabled()) v->UpdateCameraState(dt);
    Cameras().clear();

    VirtualCamera* live = ChooseLive();
    if (live != live_.get()) {
        float duration = live && live->blendIn >= 0 ? live->blendIn : defaultBlend;
        if (hasOutput_ && live && duration > 0) {
            // Blend from what the camera shows now; a blend interrupted mid-way starts from there too.
            blendFrom_ = isBlending() ? nullptr : live_.get();
            blendFromState_ = output_;
            blendElapsed_ = 0;
            blendDuration_ = duration;
        } else {
            blendDuration_ = 0;
        }
        live_ = live;
    }
    if (!live) return;  // nothing to show: the camera stays where it is

    CameraState out = live->state();
    if (isBlending()) {
        blendElapsed_ += dt;
        VirtualCamera* from = blendFrom_.get();
        if (from && from->isActiveAndEnabled()) blendFromState_ = from->state();
        out = CameraState::Lerp(blendFromState_, out, math::SmoothStep(0, 1, blendElapsed_ / blendDuration_));
        // Summed float frame times fall just short of the end; a blend that reached it is over.
        if (blendElapsed_ + 1e-5f >= blendDuration_) blendDuration_ = 0;
    }
    output_ = out;
    hasOutput_ = true;
    Transform* driven = target();
    if (!driven) driven = &transform();
    driven->SetPositionAndRotation(out.position, out.rotation);
    if (fieldOfViewSetter) fieldOfViewSetter(out.fieldOfView);
}

}  // namespace platform
