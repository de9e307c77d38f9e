#pragma once
#include "platform/core/Prefab.h"

// The battle's pooled templates, registered once under their names: the brick
// ("Battle/Brick"), the five power-ups ("Battle/PowerUp<Name>"), the archers' arrow
// ("Battle/Arrow") and the floating damage and heal texts.
class BattlePrefabs {
public:
    static platform::Prefab Brick();
    // Kinds follow Collectabletype (0 health .. 4 magnet); others are clamped.
    static platform::Prefab PowerUp(int kind);
    static platform::Prefab Arrow();
    static platform::Prefab DamagePopUp();
    static platform::Prefab HealPopUp();
};
