#include "siege/CircleShape.h"

using namespace platform;

void CircleShape::Start() {}

void CircleShape::SetLocalScale(float /*radius*/) {}

void CircleShape::SetLocalScale(float /*radius*/, float /*duration*/, Ease /*easeType*/) {}
