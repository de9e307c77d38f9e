/*
 * Switches a figure from animation to physics and holds its bones together afterwards. BuildBones,
 * or bones set from outside, supplies the bodies; EnableRagdoll records how they hang together,
 * frees them and turns the animator off; from then on FixedUpdate pulls each recorded bone toward
 * its pivot. Joints refer to bones by index, so the bones list must not be reordered or shortened
 * once they are recorded.
 */
#include "fighters/RaggdollActivator.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/anim/PoseRig.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;

namespace Raggdoll {

namespace {

// Searches depth first and returns the first match; the starting node itself is not tested.
Transform* FindDeep(Transform& t, const std::string& name) {
    for (Transform* c : t.children()) {
        if (c->gameObject().name() == name) return c;
        if (Transform* f = FindDeep(*c, name)) return f;
    }
    return nullptr;
}

}  // namespace

void RaggdollActivator::Awake() {
    hips = &gameObject();
    for (auto& b : bones)
        if (b) b->SetContinuousCollision(true);
    rotations.assign(bones.size(), math::Identity);
    animator = GetComponent<Animator>();
}

std::vector<RaggdollActivator::BoneSpec> RaggdollActivator::FighterBones() {
    return {
        {"Body", {0.58f, 0.6f, 0.36f}, {0, 0.3f, 0}, 3},     {"Head", {0.5f, 0.5f, 0.5f}, {0, 0.26f, 0}, 1},
        {"ArmL", {0.17f, 0.5f, 0.19f}, {0, -0.25f, 0}, 0.6f}, {"ArmR", {0.17f, 0.5f, 0.19f}, {0, -0.25f, 0}, 0.6f},
        {"LegL", {0.21f, 0.64f, 0.24f}, {0, -0.32f, 0}, 1},  {"LegR", {0.21f, 0.64f, 0.24f}, {0, -0.32f, 0}, 1},
    };
}

int RaggdollActivator::BuildBones(const std::vector<BoneSpec>& specs) {
    int made = 0;
    for (const BoneSpec& s : specs) {
        Transform* joint = FindDeep(transform(), s.joint);
        // A model without this joint simply gets one bone fewer, which the returned count shows.
        if (!joint) continue;
        GameObject& g = joint->gameObject();
        auto* box = g.AddComponent<BoxCollider>();
        box->SetSize(s.size);
        box->SetCenter(s.center);
        // Collider off and body kinematic: the animation keeps moving the joint until
        // EnableRagdoll reverses both.
        box->SetEnabled(false);
        auto* rb = g.AddComponent<Rigidbody>();
        rb->SetKinematic(true);
        rb->SetMass(s.mass);
        rb->SetAngularDrag(2);
        rb->SetContinuousCollision(true);
        bones.emplace_back(rb);
        colliders.emplace_back(box);
        ++made;
    }
    // Kept the same length as bones, since both are read with one index.
    rotations.assign(bones.size(), math::Identity);
    return made;
}

void RaggdollActivator::UpdateRagdollBones() {
    rotations.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i)
        if (Rigidbody* b = bones[i].get()) rotations[i] = b->transform().rotation();
}

// Anchors are measured in the current pose, so this has to run before the bones start to move. A
// bone with no other bone above it gets no joint and falls freely. If Head (index 1) hangs under
// Body (index 0), its joint has bone 1 and parent 0.
void RaggdollActivator::RecordJoints() {
    joints_.clear();
    for (size_t i = 0; i < bones.size(); ++i) {
        Rigidbody* b = bones[i].get();
        if (!b) continue;
        // The nearest bone above this one in the figure's tree holds it.
        for (Transform* up = b->transform().parent(); up; up = up->parent()) {
            auto it = std::find_if(bones.begin(), bones.end(),
                                   [up](const Ref<Rigidbody>& o) { return o && &o->transform() == up; });
            // A node in between that carries no bone is passed over, and the climb goes on.
            if (it == bones.end()) continue;
            Joint j;
            j.bone = static_cast<int>(i);
            j.parent = static_cast<int>(it - bones.begin());
            j.anchor = up->InverseTransformPoint(b->transform().position());
            joints_.push_back(j);
            break;
        }
    }
}

void RaggdollActivator::EnableRagdoll() {
    if (GameObject* h = hips.get()) hipsPosition = h->transform().position();
    // Rotations and joints are taken while the bones still hold the animated pose; once they are
    // freed, that pose is lost.
    UpdateRagdollBones();
    RecordJoints();
    activateRagdoll = true;
    for (auto& ref : bones) {
        Rigidbody* b = ref.get();
        // Bones that already move freely keep their velocity.
        if (!b || !b->isKinematic()) continue;
        b->SetKinematic(false);
        b->SetVelocity(math::Zero);
        b->SetAngularVelocity(math::Zero);
    }
    for (auto& c : colliders)
        if (c) c->SetEnabled(true);
    // The figure's own capsule encloses the bones and would push against them once their colliders
    // are on.
    if (auto* own = GetComponent<CapsuleCollider>()) own->SetEnabled(false);
    if (animator)
        StartRoutine(ToggleAnimator(false, 0));
    else
        log::Warn("There's no Animator component assigned.");
    OnDeath.Invoke(gameObject());
}

void RaggdollActivator::DisableCollisions() {
    const int layer = Layers::NameToLayer(DeadLayer);
    // With an unknown layer name the bones stay on their present layers.
    if (layer < 0) {
        log::Warn(Str("RaggdollActivator: no layer ", DeadLayer));
        return;
    }
    for (auto& c : colliders)
        if (c) c->gameObject().SetLayer(layer);
}

Routine RaggdollActivator::ToggleAnimator(bool actv, float time) {
    co_await Wait(time);
    if (Animator* a = animator.get()) a->SetEnabled(actv);
    // The procedural pose reads the animator; it must let go of the bones as well.
    if (auto* rig = GetComponent<PoseRig>()) rig->SetEnabled(actv);
}

bool RaggdollActivator::isRagdollActive() const {
    return activateRagdoll;
}

void RaggdollActivator::FixedUpdate() {
    if (!activateRagdoll) return;
    const float dt = GameTime().deltaTime();
    // The correction below divides by dt, so a stopped clock must not get that far.
    if (dt <= 0) return;
    for (const Joint& j : joints_) {
        Rigidbody* child = bones[static_cast<size_t>(j.bone)].get();
        Rigidbody* parent = bones[static_cast<size_t>(j.parent)].get();
        if (!child || !parent || child->isKinematic()) continue;
        const Transform& pt = parent->transform();
        const Vector3 anchor = pt.TransformPoint(j.anchor);
        // The pivot's speed includes the parent's spin, so a bone on a turning parent is not
        // braked for moving along with it.
        const Vector3 anchorVelocity =
            parent->velocity() + math::Cross(parent->angularVelocity(), anchor - pt.position());
        const Vector3 drift = anchor - child->transform().position();
        const Vector3 slip = child->velocity() - anchorVelocity;
        // Shared between the two bodies by their masses; a pinned parent takes none.
        const bool pinned = parent->isKinematic();
        const float mc = child->mass(), mp = parent->mass();
        // For masses 1 and 3 the share is 0.75: the child takes three quarters of the speed change
        // and the parent one quarter the opposite way, which together make the full relative
        // change.
        const float share = pinned ? mc : mc * mp / (mc + mp);
        // With a drift of 0.1, a 0.02 s step and the default settings, the first term asks for a
        // closing speed of 1.5, which covers 0.03, or 30 % of the gap, in that step. The slip term
        // cancels the remaining relative speed.
        const Vector3 impulse = (drift * (jointCorrection / dt) - slip * jointDamping) * share;
        child->AddForce(impulse, ForceMode::Impulse);
        if (!pinned) parent->AddForce(-impulse, ForceMode::Impulse);
    }
}

}  // namespace Raggdoll
