/*
 * Each call draws one number and restarts at most one head tween, provided it is active.
 */
#include "fighters/AIReactions.h"

#include "platform/core/Random.h"

using namespace platform;

void AIReactions::React() {
    const int r = Random::Get().Range(0, 1999);
    Tween* reaction = r < ShakeChance ? &ShakeHead : r < ShakeChance + NodChance ? &ShakeHeadUpAndDown : nullptr;
    if (reaction && reaction->IsActive()) reaction->Goto(0, true);
}
