#include "siege/Collector.h"

#include "battle/Block.h"
#include "fighters/Actor.h"

using namespace platform;

void Collector::OnTriggerEnter(Collider& /*other*/) {}
