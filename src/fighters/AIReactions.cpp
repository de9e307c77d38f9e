#include "fighters/AIReactions.h"

using namespace platform;

void AIReactions::React() {}
