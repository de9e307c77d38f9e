#pragma once
#include "fighters/InterfaceRef.h"

namespace platform {
class Transform;
}

// Anything that can be chosen as a target: fighters (Actor) and castles (Castle).
class IDamageable {
public:
    virtual ~IDamageable() = default;
    // The node whose world position is used for distances and aiming.
    virtual platform::Transform& transform() const = 0;
};

using DamageableRef = InterfaceRef<IDamageable>;
