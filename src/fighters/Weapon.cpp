#include "fighters/Weapon.h"

#include "fighters/Hero.h"
#include "platform/core/Engine.h"

using namespace platform;

// A defeated hero ends the shooting of every castle: each weapon removes itself.
void Weapon::OnEnable() {
    if (Hero* hero = Hero::Instance(); hero && !playerDieHandle_) {
        heroSubscribed_ = hero;
        playerDieHandle_ = hero->OnPlayerDie.Subscribe([this] { Destroy(this); });
    }
}

void Weapon::OnDisable() {
    if (!playerDieHandle_) return;
    Hero* hero = heroSubscribed_.get();
    bool removed = hero && hero->OnPlayerDie.Unsubscribe(playerDieHandle_);
    playerDieHandle_ = {};
    heroSubscribed_.Reset();
    if (!removed) Destroy(this);
}
