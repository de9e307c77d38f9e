/*
 * Computes procedural poses from a pose name and a time, and applies them to a figure's child
 * parts. Rebind finds the parts and records their rest transforms, which has to happen before
 * LateUpdate can move them. Each LateUpdate then asks Current for one pose, blended from the
 * animator's layers and cross-fades out of Evaluate results, and writes it as an offset from rest.
 * Evaluate keeps no state, so the same inputs give the same pose.
 */
#include "platform/anim/PoseRig.h"

#include <cmath>
#include <functional>

#include "platform/anim/Animator.h"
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

// `cycles` is the number of full swings per loop. Whole numbers bring the wave back to 0 at n = 1,
// so a loop closes without a jump.
float Wave(float n, float cycles = 1) {
    return std::sin(2 * math::Pi * n * cycles);
}
float Ease(float t) {
    return math::SmoothStep(0, 1, t);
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

// A name that matches no branch gives the untouched pose, which leaves the figure at rest.
Pose PoseRig::Evaluate(std::string_view name, float normalized, float seconds) {
    Pose p;
    // Repeating poses use the fraction and one-shot poses the clamped value. At 2.25, loopN is
    // 0.25 while once is 1, so a finished one-shot holds its last frame.
    const float loopN = normalized - std::floor(normalized);
    const float once = math::Clamp01(normalized);
    if (name == "idle") {
        // Slow breathing, independent of the state's length.
        float b = std::sin(seconds * 2.2f);
        p.position[Pose::Body].y = 0.015f * b;
        p.euler[Pose::ArmL].z = 4 + 2 * b;
        p.euler[Pose::ArmR].z = -4 - 2 * b;
        p.euler[Pose::Head].x = 2 * std::sin(seconds * 1.1f);
    } else if (name == "run") {
        float s = Wave(loopN);
        // The absolute value gives two bobs per loop, one for each leg's swing.
        p.position[Pose::Body].y = 0.08f * std::fabs(Wave(loopN));
        p.euler[Pose::Body].x = 10;
        p.euler[Pose::LegL].x = 40 * s;
        p.euler[Pose::LegR].x = -40 * s;
        p.euler[Pose::ArmL].x = -35 * s;
        p.euler[Pose::ArmR].x = 35 * s;
        p.euler[Pose::Stack].x = -3 * std::fabs(s);
    } else if (name == "crouch") {
        float b = std::sin(seconds * 2.5f);
        p.position[Pose::Body].y = -0.22f + 0.01f * b;
        p.euler[Pose::Body].x = 18;
        p.euler[Pose::LegL].x = -35;
        p.euler[Pose::LegR].x = -35;
        p.euler[Pose::ArmL].x = -30;
        p.euler[Pose::ArmR].x = -30;
    } else if (name == "throw") {
        // Wind up behind the head, then whip forward past the release point.
        float wind = Ease(math::Clamp01(once / 0.4f));
        float whip = Ease(math::Clamp01((once - 0.4f) / 0.3f));
        // The wind-up fills the first 0.4 and the whip runs from 0.4 to 0.7. The arm goes from 0
        // to -150 degrees, then to -150 + 210 = 60, and stays there until the end.
        p.euler[Pose::ArmR].x = -150 * wind + 210 * whip;
        p.euler[Pose::Body].y = -25 * wind + 40 * whip;
        p.euler[Pose::Body].x = 15 * whip;
        p.euler[Pose::ArmL].x = 30 * wind - 30 * whip;
    } else if (name == "hit") {
        // Half a sine: 0 at the start, full at 0.5 and 0 again at the end, so the recoil returns
        // to rest by itself.
        float k = std::sin(math::Pi * once);
        p.euler[Pose::Body].x = -22 * k;
        p.euler[Pose::Head].x = -18 * k;
        p.euler[Pose::ArmL].z = 25 * k;
        p.euler[Pose::ArmR].z = -25 * k;
        p.position[Pose::Body].z = -0.1f * k;
    } else if (name == "fall" || name == "getup") {
        float down = Ease(math::Clamp01(once / 0.6f));
        // Runs from 1 down to 0 over the full length. Its first frame equals the last frame of
        // "fall", so the two join without a jump.
        if (name == "getup") down = 1 - Ease(once);
        p.euler[Pose::Body].x = -85 * down;
        p.position[Pose::Body].y = -0.45f * down;
        p.euler[Pose::ArmL].z = 60 * down;
        p.euler[Pose::ArmR].z = -60 * down;
        p.euler[Pose::LegL].x = 20 * down;
    } else if (name == "dance") {
        float s = Wave(loopN);
        p.position[Pose::Body].y = 0.06f * std::fabs(Wave(loopN, 2));
        p.euler[Pose::Body].y = 25 * s;
        p.euler[Pose::Body].z = 8 * Wave(loopN, 2);
        // Both arms add the same +50 * s, so they sway to the same side together instead of
        // mirroring each other.
        p.euler[Pose::ArmL].z = 100 + 50 * s;
        p.euler[Pose::ArmR].z = -100 + 50 * s;
        p.euler[Pose::Head].z = -10 * s;
    } else if (name == "victory") {
        // Half the wave per loop makes one jump, highest at 0.5 and back on the ground at both
        // ends.
        float jump = std::fabs(Wave(loopN * 0.5f));
        p.position[Pose::Body].y = 0.25f * jump;
        p.euler[Pose::ArmL].z = 160;
        p.euler[Pose::ArmR].z = -160;
        p.euler[Pose::LegL].x = -20 * jump;
        p.euler[Pose::LegR].x = -20 * jump;
        p.euler[Pose::Head].x = -15;
    }
    return p;
}

void PoseRig::Awake() {
    Rebind();
}

void PoseRig::Rebind() {
    animator_ = GetComponent<Animator>();
    for (int i = 0; i < Pose::kCount; ++i) {
        parts_[i] = partNames[i].empty() ? nullptr : FindDeep(transform(), partNames[i]);
        if (!parts_[i]) continue;
        // Whatever the part shows at this moment becomes its rest pose, so this must run while the
        // figure is not posed; otherwise the current offset is added again on later frames.
        restPosition_[i] = parts_[i]->localPosition();
        restRotation_[i] = parts_[i]->localRotation();
    }
}

Pose PoseRig::Current() const {
    Pose pose;
    if (!animator_ || !animator_->controller()) return pose;
    auto of = [](const AnimatorStateInfo& s) { return PoseRig::Evaluate(s.pose, s.normalizedTime, s.time); };
    for (int l = 0; l < animator_->layerCount(); ++l) {
        AnimatorStateInfo cur = animator_->GetCurrentAnimatorStateInfo(l);
        AnimatorStateInfo next = animator_->GetNextAnimatorStateInfo(l);
        // The base layer counts in full whatever its weight, since nothing lies below it to blend
        // with.
        float w = l == 0 ? 1.0f : animator_->GetLayerWeight(l);
        // On upper layers a state without a pose lets the layers below show through.
        auto poseOf = [&](const AnimatorStateInfo& s) { return s.pose.empty() && l > 0 ? pose : of(s); };
        // The cross-fade is blended first, then laid over the lower layers by weight. An upper
        // layer fading from an empty state to "throw" at progress 0.25 and weight 1 shows a
        // quarter of the throw over what lies below.
        if (next.valid) {
            pose =
                Pose::Lerp(pose, Pose::Lerp(poseOf(cur), poseOf(next), animator_->TransitionProgress(l)), w);
        } else if (!(cur.pose.empty() && l > 0)) {
            pose = Pose::Lerp(pose, of(cur), w);
        }
    }
    return pose;
}

void PoseRig::LateUpdate() {
    Pose p = Current();
    for (int i = 0; i < Pose::kCount; ++i) {
        Transform* t = parts_[i];
        if (!t) continue;
        // Written from the stored rest values and not from the current transform, so offsets do
        // not pile up from frame to frame.
        t->SetLocalPosition(restPosition_[i] + p.position[i] * amount);
        t->SetLocalRotation(restRotation_[i] * math::Euler(p.euler[i] * amount));
    }
}

}  // namespace platform
