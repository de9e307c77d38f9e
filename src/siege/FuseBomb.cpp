#include "siege/FuseBomb.h"

using namespace platform;

void FuseBomb::Awake() {}

void FuseBomb::Update() {}

Routine FuseBomb::Fuse() {
    co_return;
}
