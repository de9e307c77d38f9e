#include "platform/anim/PoseRig.h"

#include <cmath>
#include <functional>

#include "platform/anim/Animator.h"
#include "platform/anim/FigurePoses.h"
#include "platform/core/GameObject.h"

namespace platform {

namespace {

// Depth-first: a child's whole subtree is searched before its next sibling, so a deeply nested
// match can win over a later direct child. The starting object itself is not tested.
Transform* FindDeep(Transform& t, std::string_view name) {
    for (Transform* c : t.children()) {
        if (c->gameObject().name() == name) return c;
        if (Transform* f = FindDeep(*c, name)) return f;
    }
    return nullptr;
}

// math::Euler (y * x * z) without the turns that are zero: most parts of a pose bend about
// one axis, and a zero turn is an exact identity, so the result is the same.
Quaternion EulerSkippingZeros(const Vector3& d) {
    auto turn = [](float degrees, const Vector3& axis) {
        const float half = degrees * math::Deg2Rad * 0.5f;
        return Quaternion(std::cos(half), axis * std::sin(half));  // as glm::angleAxis
    };
    Quaternion q = math::Identity;
    if (d.y != 0) q = turn(d.y, math::Up);
    if (d.x != 0) q = q * turn(d.x, math::Right);
    if (d.z != 0) q = q * turn(d.z, math::Forward);
    return q;
}

}  // namespace

// Angles are blended as plain numbers, not along the shortest turn: halfway between 160 and -160
// is 0, not 180. That keeps wide swings going the way the poses describe them.
Pose Pose::Lerp(const Pose& a, const Pose& b, float t) {
    Pose p;
    for (int i = 0; i < kCount; ++i) {
        p.position[i] = math::LerpUnclamped(a.position[i], b.position[i], t);
        p.euler[i] = math::LerpUnclamped(a.euler[i], b.euler[i], t);
    }
    return p;
}

Pose PoseRig::Evaluate(std::string_view name, float normalized, float seconds) {
    return FigurePoses::Evaluate(name, normalized, seconds);
}

void PoseRig::Awake() {
    Rebind();
}

void PoseRig::Rebind() {
    animator_ = GetComponent<Animator>();
    for (int i = 0; i < Pose::kCount; ++i) {
        Transform* t = partNames[i].empty() ? nullptr : FindDeep(transform(), partNames[i]);
        parts_[i] = t ? &t->gameObject() : nullptr;
        if (!t) continue;
        restPosition_[i] = t->localPosition();
        restRotation_[i] = t->localRotation();
    }
}

Transform* PoseRig::part(Pose::Part p) const {
    GameObject* g = parts_[p].get();
    return g ? &g->transform() : nullptr;
}

Pose PoseRig::Current() const {
    Pose pose;
    const Animator* animator = animator_.get();
    if (!animator || !animator->controller()) return pose;
    auto of = [](const AnimatorStateInfo& s) { return PoseRig::Evaluate(s.pose, s.normalizedTime, s.time); };
    for (int l = 0; l < animator->layerCount(); ++l) {
        AnimatorStateInfo cur = animator->GetCurrentAnimatorStateInfo(l);
        AnimatorStateInfo next = animator->GetNextAnimatorStateInfo(l);
        float w = l == 0 ? 1.0f : animator->GetLayerWeight(l);
        // On upper layers a state without a pose lets the layers below show through.
        auto poseOf = [&](const AnimatorStateInfo& s) { return s.pose.empty() && l > 0 ? pose : of(s); };
        if (next.valid) {
            pose =
                Pose::Lerp(pose, Pose::Lerp(poseOf(cur), poseOf(next), animator->TransitionProgress(l)), w);
        } else if (!(cur.pose.empty() && l > 0)) {
            pose = Pose::Lerp(pose, of(cur), w);
        }
    }
    return pose;
}

void PoseRig::LateUpdate() {
    Pose p = Current();
    for (int i = 0; i < Pose::kCount; ++i) {
        Transform* t = part(static_cast<Pose::Part>(i));
        if (!t) continue;
        // A part at rest (or held still) is left alone, so nothing below it is marked moved.
        const Vector3 at = restPosition_[i] + p.position[i] * amount;
        if (at != t->localPosition()) t->SetLocalPosition(at);
        const Vector3 turn = p.euler[i] * amount;
        const Quaternion q =
            turn == math::Zero ? restRotation_[i] : restRotation_[i] * EulerSkippingZeros(turn);
        if (glm::normalize(q) != t->localRotation()) t->SetLocalRotation(q);
    }
}

}  // namespace platform
