#include "battle/BreakableBlock.h"

using namespace platform;

void BreakableBlock::SetColors(Color /*color*/) {}

void BreakableBlock::Blow() {}
