#include "siege/Collectable.h"

#include "fighters/Actor.h"

using namespace platform;

Transform& Collectable::transform() const {
    return Component::transform();
}

void Collectable::BlowUp(Actor& /*ACTOR*/) {}
