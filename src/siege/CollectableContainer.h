#pragma once
#include "platform/core/Prefab.h"

// One kind of the cycling spawner.
struct CollectableContainer {
    platform::Prefab collectable;
    int MaxCount = 0;
    int CurrentCount = 0;
    float DespawnDuraton = 10;
};
