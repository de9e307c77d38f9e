#include "fighters/HealthBarBehaviour.h"

using namespace platform;

void HealthBarBehaviour::Update() {}

void HealthBarBehaviour::SetHealth(float /*health*/, float /*maxHealth*/, bool /*anim*/) {}

void HealthBarBehaviour::SetPower(float /*value*/) {}

void HealthBarBehaviour::Init() {}
