/*
 * Keeps the list of enabled virtual cameras and computes the shot each one asks for. OnEnable and
 * OnDisable maintain the list that CollectAll reads. UpdateCameraState moves the camera's own
 * transform toward its targets, then stores the result in state_ with any shake added to that
 * copy. valid_ ties the calls together: while it is false, the next update jumps to the targets
 * instead of easing.
 */
#include "platform/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"

namespace platform {

namespace {

// Weak: the registry never reads a camera that went without saying goodbye.
std::vector<Ref<VirtualCamera>>& Registry() {
    static std::vector<Ref<VirtualCamera>> list;
    return list;
}

uint64_t gStamp = 0;

// Fraction of a gap to close this step so that 99% closes in `seconds`.
float DampFactor(float seconds, float dt) {
    if (seconds <= 0) return 1;
    // exp(-4.60517) is 0.01, so with seconds = 1 a step of 1 closes 0.99 of the gap. Two steps of
    // 0.5 each leave a tenth, and 0.1 * 0.1 is again 0.01, so the frame rate does not change the
    // result.
    return 1 - std::exp(-4.60517f / seconds * dt);
}

// Smooth, non-repeating wobble in -1..1 from two incommensurate sines.
float Wobble(double t, float freq, float phase) {
    double w = 2 * math::Pi * freq * t;
    // The weights add up to 1, which keeps the sum within -1..1.
    return static_cast<float>(0.6 * std::sin(w + phase) + 0.4 * std::sin(2.37 * w + 1.7 * phase));
}

}  // namespace

void VirtualCamera::CollectAll(std::vector<VirtualCamera*>& out) {
    out.clear();
    for (const Ref<VirtualCamera>& v : Registry())
        if (v) out.push_back(v.get());
}

void VirtualCamera::Awake() {
    // From the seeded generator, so the same seed shakes the same way.
    for (float& p : phase_) p = Random::Get().Range(0.0f, 2 * math::Pi);
    state_ = {transform().position(), transform().rotation(), fieldOfView};
}

void VirtualCamera::OnEnable() {
    Registry().emplace_back(this);
    // Counts up across all cameras, so a larger stamp means enabled later; 0 means not enabled
    // yet.
    stamp_ = ++gStamp;
    valid_ = false;
}

void VirtualCamera::OnDisable() {
    // Sweeps out dead references as well, so they do not pile up in the list.
    std::erase_if(Registry(), [this](const Ref<VirtualCamera>& v) { return !v || v == this; });
}

void VirtualCamera::SetFollow(Transform* target) {
    // Keeps the game object through a weak reference, so follow() gives null once the target is
    // destroyed and the camera stays put.
    follow_ = target ? &target->gameObject() : nullptr;
}
void VirtualCamera::SetLookAt(Transform* target) {
    lookAt_ = target ? &target->gameObject() : nullptr;
}
Transform* VirtualCamera::follow() const {
    return follow_ ? &follow_->transform() : nullptr;
}
Transform* VirtualCamera::lookAt() const {
    return lookAt_ ? &lookAt_->transform() : nullptr;
}

void VirtualCamera::UpdateCameraState(float dt) {
    Transform& self = transform();
    Vector3 position = self.position();
    Quaternion rotation = self.rotation();
    // A zero step would give a damping factor of 0 and move nothing, so it is treated as a request
    // to jump.
    const bool snap = !valid_ || dt <= 0;

    if (Transform* f = follow(); f && body != CameraBody::None) {
        Vector3 anchor = f->position() + trackedObjectOffset;
        Vector3 desired = body == CameraBody::Transposer
                              ? anchor + followOffset
                              : anchor - math::Rotate(rotation, math::Forward) * cameraDistance;
        if (snap) {
            position = desired;
        } else {
            // Damped per camera axis, as a camera operator eases each direction separately.
            Vector3 local = math::Rotate(math::Inverse(rotation), desired - position);
            local.x *= DampFactor(damping.x, dt);
            local.y *= DampFactor(damping.y, dt);
            local.z *= DampFactor(damping.z, dt);
            position += math::Rotate(rotation, local);
        }
    }
    if (Transform* l = lookAt(); l && aim == CameraAim::Composer) {
        Vector3 dir = l->position() + trackedObjectOffset - position;
        // With the target practically at the camera there is no direction to look in; the old
        // rotation stays.
        if (math::SqrMagnitude(dir) > 1e-8f) {
            Quaternion desired = math::LookRotation(dir, math::Up);
            rotation = snap ? desired : math::Slerp(rotation, desired, DampFactor(aimDamping, dt));
        }
    }
    // The pose is stored without shake, because the next update starts from it and would otherwise
    // damp away from the wobble.
    self.SetPositionAndRotation(position, rotation);
    valid_ = true;

    state_ = {position, rotation, fieldOfView};
    if (amplitudeGain != 0) {
        // Summing scaled steps lets frequencyGain change in mid-shake without a jump in the
        // wobble.
        noiseTime_ += double(dt) * frequencyGain;
        Vector3 shakePos{Wobble(noiseTime_, noiseFrequency.x, phase_[0]),
                         Wobble(noiseTime_, noiseFrequency.y, phase_[1]),
                         Wobble(noiseTime_, noiseFrequency.z, phase_[2])};
        Vector3 shakeRot{Wobble(noiseTime_, noiseFrequency.y, phase_[3]),
                         Wobble(noiseTime_, noiseFrequency.x, phase_[4]),
                         Wobble(noiseTime_, noiseFrequency.z, phase_[5])};
        state_.position += math::Rotate(rotation, shakePos * noisePositionAmplitude * amplitudeGain);
        // Multiplied on the right, so the shake turns about the camera's own axes.
        state_.rotation = rotation * math::Euler(shakeRot * noiseRotationAmplitude * amplitudeGain);
    }
}

}  // namespace platform
