/*
 * Prepares an arrow for each flight when it is enabled and parks it when it is disabled, so one
 * object can be fired many times.
 */
#include "fighters/Projectile.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/SimplePool.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

using namespace platform;

void Projectile::Start() {
    if (trail) trail->time = initialtrailTime;
    // The launch effect is made once per arrow and replayed each time it leaves the pool.
    if (muzzlePrefab.valid() && !muzzleVFX) muzzleVFX = Instantiate(muzzlePrefab, &transform());
    if (GameObject* vfx = muzzleVFX.get()) MuzzleParticleSystem = vfx->GetComponentInChildren<ParticleSystem>(true);
}

void Projectile::OnEnable() {
    if (collider) collider->SetEnabled(true);
    isCollided = false;
    // Points left from the previous flight are dropped, or the trail would stretch from there to
    // the new launch point.
    if (TrailRenderer* t = trail.get()) {
        t->Clear();
        t->time = initialtrailTime;
    }
    if (muzzlePrefab.valid() && muzzleVFX && MuzzleParticleSystem) {
        MuzzleParticleSystem->Stop(true);
        MuzzleParticleSystem->Play();
    }
    if (AudioSource* s = shotSFX.get(); s && s->clip) s->PlayOneShot(s->clip);
}

void Projectile::OnDisable() {
    // The trail time goes to zero before the jump to the parking spot, so the jump leaves no
    // streak.
    if (trail) trail->time = 0;
    transform().SetPosition(ParkedPosition);
}

Routine Projectile::DestroyParticle(float /*waitTime*/) {
    co_await EndOfFrame();
    SimplePool::Despawn(&gameObject());
}
