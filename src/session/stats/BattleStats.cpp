/*
 * Maps each counted event to the fixed name it carries in the battle summary.
 */
#include "session/stats/BattleStats.h"

const char* BattleStats::Name(Stat stat) {
    switch (stat) {
        case Stat::BrickCollected: return "bricks_collected";
        case Stat::BrickDelivered: return "bricks_delivered";
        case Stat::CastleLevelUp: return "castle_level_ups";
        case Stat::CastleCaptured: return "castles_captured";
        case Stat::BallistaShot: return "ballista_shots";
        case Stat::ArrowShot: return "arrows_shot";
        case Stat::PowerUpTaken: return "powerups_taken";
        case Stat::RivalDefeated: return "rivals_defeated";
        case Stat::HeroDeath: return "hero_deaths";
        case Stat::Revived: return "revived";
    }
    // Reached only by a value outside the enumerators, such as 10 cast to Stat; the switch has no
    // default.
    return "unknown";
}
