#include "battle/ObstacleCollisionDedection.h"

using namespace platform;

void ObstacleCollisionDedectiıon::OnControllerColliderHit(const ControllerColliderHit& /*hit*/) {}
