#include "fighters/PlayerFollower.h"

using namespace platform;

void PlayerFollower::Update() {}
