#include "fighters/Archer.h"

#include "fighters/BowWeapon.h"
#include "platform/core/GameObject.h"
#include "siege/Castle.h"

using namespace platform;

Castle* Archer::castle() const {
    if (castle_) return castle_.get();
    return GetComponentInParent<Castle>(true);
}

void Archer::Start() {}

void Archer::OnEnable() {}

void Archer::OnDisable() {}

void Archer::Update() {}

void Archer::SetCostumeAndHat() {}

void Archer::RemoveHat() {}

void Archer::ReassignEnemy() {}

IDamageable* Archer::ReassignClosestEnemy() {
    return nullptr;
}

void Archer::DrawArrowFake() {}

void Archer::ArrowAnimEvent() {}

void Archer::PlaceBackArrow() {}

void Archer::OnAnimationEvent(const std::string& /*name*/) {}
