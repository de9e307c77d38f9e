#include "fighters/BowWeapon.h"

#include "fighters/Archer.h"
#include "platform/core/GameObject.h"
#include "siege/Castle.h"

using namespace platform;

void BowWeapon::Awake() {
    lookRotation = transform().localEulerAngles();
}

void BowWeapon::Start() {}

void BowWeapon::OnEnable() {
    Weapon::OnEnable();
}

void BowWeapon::OnDisable() {
    Weapon::OnDisable();
}

void BowWeapon::Update() {}

Routine BowWeapon::PrepareToAttack() {
    co_return;
}

Routine BowWeapon::EnableFakeArrow() {
    co_return;
}

void BowWeapon::Fire() {}
