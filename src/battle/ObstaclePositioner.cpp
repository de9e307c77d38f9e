#include "battle/ObstaclePositioner.h"

using namespace platform;

void ObstaclePositioner::Start() {}
