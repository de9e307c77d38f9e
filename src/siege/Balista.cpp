#include "siege/Balista.h"

#include "battle/Block.h"
#include "fighters/Actor.h"
#include "siege/Castle.h"

using namespace platform;

void Balista::Update() {}

void Balista::OnDisable() {
    StopAllRoutines();
}

void Balista::Initialize() {}

Routine Balista::ILookForPoorDown() {
    co_return;
}

void Balista::Activate() {}

Routine Balista::CheckForFire() {
    co_return;
}

void Balista::Fire() {}

void Balista::DeActivate() {}
