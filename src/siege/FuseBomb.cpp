/*
 * Runs a bomb from creation to blast in one routine. Awake starts Fuse, which waits, switches on
 * the collider, the glow and domb, waits again and calls Explode. Explode pushes the bodies in
 * range and destroys the object.
 */
#include "siege/FuseBomb.h"

#include <vector>

#include "battle_ui/AudioManager.h"
#include "battle_ui/ParticleManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweens.h"

using namespace platform;

void FuseBomb::Awake() {
    StartRoutine(Fuse());
}

void FuseBomb::Update() {
    // Resets the world rotation each frame, so the ring stays level however the bomb turns.
    if (GameObject* r = ring.get()) r->transform().SetRotation(math::Identity);
}

void FuseBomb::OnDestroy() {
    glowTween_.Kill();
}

Routine FuseBomb::Fuse() {
    co_await Wait(LightSeconds);
    if (Collider) Collider->SetEnabled(true);
    if (platform::MeshRenderer* body = MeshRenderer.get()) {
        // The body needs a second material. The tween callbacks keep a reference to it, so the
        // tween must be killed before the renderer goes.
        Material& glow = body->material(1);
        glow.EnableKeyword("_EMISSION");
        glowTween_ = Tweens::ColorTo([&glow] { return glow.GetColor("_EmissionColor"); },
                                     [&glow](Color c) { glow.SetColor("_EmissionColor", c); }, EmissionBlowColor,
                                     GlowSeconds)
                         .SetTarget(this);
    }
    if (domb) domb->SetActive(true);
    // Lasts as long as the tween, so the blast comes when the glow is full, four seconds after
    // Awake.
    co_await Wait(GlowSeconds);
    Explode();
}

void FuseBomb::Explode() {
    const Vector3 at = transform().position();
    if (auto* fx = ParticleManager::Instance()) fx->SpawnParticle(ParticleType::FuseBomb, at, EffectSeconds);
    if (AudioManager::Singleton) AudioManager::Singleton->Play(AudioType::Burst);
    // Kept across bombs (per thread, as engines may run side by side); pushing bodies
    // queries nothing.
    thread_local std::vector<platform::Collider*> caught;
    Physics::OverlapSphere(at, radius, caught);
    for (platform::Collider* c : caught)
        if (Rigidbody* body = c ? c->attachedRigidbody() : nullptr)
            body->AddExplosionForce(powerForce, at, radius, UpwardsModifier);
    glowTween_.Kill();
    Destroy(&gameObject());
}
