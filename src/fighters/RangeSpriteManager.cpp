#include "fighters/RangeSpriteManager.h"

using namespace platform;

void RangeSpriteManager::Update() {}
