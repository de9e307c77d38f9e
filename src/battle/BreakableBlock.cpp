/*
 * Plays a pooled burst of fragments. Awake records each fragment's local pose; SpawnShatter takes
 * a copy from the pool, sets its end time, colours it and blows it apart; Update sends it back
 * when game time reaches that end. OnDisable restores the fragments however the object was
 * switched off. Poses and bodies are matched by index, so rbs must keep its order after Awake.
 */
#include "battle/BreakableBlock.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/SimplePool.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweens.h"

using namespace platform;

void BreakableBlock::Awake() {
    rest_.clear();
    for (auto& rb : rbs) {
        RestPose pose;
        if (Rigidbody* body = rb.get()) {
            const Transform& t = body->transform();
            pose = {t.localPosition(), t.localRotation(), t.localScale()};
        }
        // A missing body still gets a default pose, which keeps the indexes of rest_ and rbs
        // aligned.
        rest_.push_back(pose);
    }
    shrink_.reserve(rbs.size());
}

void BreakableBlock::SetColors(Color color) {
    for (size_t i = 0; i < renderers.size(); ++i) {
        if (i < rbs.size())
            if (Rigidbody* body = rbs[i].get()) body->SetKinematic(false);
        if (MeshRenderer* r = renderers[i].get()) r->tint = color;
    }
}

void BreakableBlock::Blow() {
    Random& random = Random::Get();
    const Vector3 centre = transform().position();
    for (auto& rb : rbs) {
        Rigidbody* body = rb.get();
        if (!body) continue;
        body->SetKinematic(false);
        body->AddExplosionForce(force, centre, radius);
        // A fragment starts to shrink after at most 1.0 s and takes at most 0.8 s, so it is gone
        // by 1.8 s, within the default lifetime of 3 s.
        const float seconds = random.Range(0.2f, 0.8f);
        const float delay = random.Range(0.4f, 1.0f);
        shrink_.push_back(Tweens::Scale(body->transform(), 0.0f, seconds).SetDelay(delay));
    }
}

BreakableBlock* BreakableBlock::SpawnShatter(const Prefab& prefab, const Vector3& position, Color color,
                                             float lifetime) {
    GameObject* g = SimplePool::Spawn(prefab, position, math::Identity);
    if (!g) return nullptr;
    BreakableBlock* effect = g->GetComponent<BreakableBlock>();
    if (!effect) effect = g->AddComponent<BreakableBlock>();  // a plain effect: it still goes back in time
    effect->despawnAt_ = GameTime().timeAsDouble() + lifetime;
    effect->SetColors(color);
    effect->Blow();
    return effect;
}

void BreakableBlock::Update() {
    // A negative time means no return is due.
    if (despawnAt_ < 0 || GameTime().timeAsDouble() < despawnAt_) return;
    despawnAt_ = -1;
    SimplePool::Despawn(&gameObject());
}

void BreakableBlock::OnDisable() {
    despawnAt_ = -1;
    ResetFragments();
}

void BreakableBlock::ResetFragments() {
    // The tweens go first; one left running would overwrite the restored scale.
    for (Tween& t : shrink_) t.Kill();
    shrink_.clear();
    for (size_t i = 0; i < rbs.size() && i < rest_.size(); ++i) {
        Rigidbody* body = rbs[i].get();
        if (!body) continue;
        body->SetKinematic(true);
        Transform& t = body->transform();
        t.SetLocalPosition(rest_[i].position);
        t.SetLocalRotation(rest_[i].rotation);
        t.SetLocalScale(rest_[i].scale);
    }
}
