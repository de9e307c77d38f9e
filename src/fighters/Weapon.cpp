#include "fighters/Weapon.h"

using namespace platform;

void Weapon::OnEnable() {}

void Weapon::OnDisable() {}
