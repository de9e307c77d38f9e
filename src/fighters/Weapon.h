#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Prefab.h"

class Hero;

// Base of the archers' bows.
class Weapon : public platform::Component {
public:
    // The arrow template (a Projectile on it). Pooled copies get their owner when fired.
    platform::Prefab Ammo;
    float FireFrequency = 0;
    float AttackDamageMax = 0, AttackDamageMin = 0;

protected:
    void OnEnable() override;   // subscribes to Hero::OnPlayerDie
    void OnDisable() override;  // unsubscribes

    platform::EventHandle playerDieHandle_;

private:
    platform::Ref<Hero> heroSubscribed_;
};
