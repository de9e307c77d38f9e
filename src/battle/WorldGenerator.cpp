#include "battle/WorldGenerator.h"

using namespace platform;

void WorldGenerator::Update() {}
