/*
 * Looks the hero up while its reference is empty, then copies height and z, ignoring sideways
 * movement.
 */
#include "fighters/PlayerFollower.h"

#include "fighters/Hero.h"
#include "platform/core/GameObject.h"

using namespace platform;

void PlayerFollower::Update() {
    if (!hero) hero = Hero::Instance();
    const Hero* h = hero.get();
    if (!h) return;
    const Vector3 p = h->transform().position();
    transform().SetPosition({0, p.y, p.z});
}
