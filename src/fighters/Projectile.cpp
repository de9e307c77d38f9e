#include "fighters/Projectile.h"

using namespace platform;

void Projectile::Start() {}

void Projectile::OnEnable() {}

void Projectile::OnDisable() {}

Routine Projectile::DestroyParticle(float /*waitTime*/) {
    co_return;
}
