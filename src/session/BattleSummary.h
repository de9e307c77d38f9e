#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/storage/Result.h"
#include "session/stats/BattleStats.h"

// What one battle came to, printed as one line of JSON when its result has been left
// (or at the end of the run):
//   {"battle":1,"outcome":"win","level":2,"level_file":2,"seed":7,"variant":"MetaRanking",
//    "battle_seconds":83.6,"frames":9120,"bricks_collected":..,"revived":0,
//    "rivals":{"bricks_collected":..,..},"coins_before":0,"coins_after":0,"level_after":3,
//    "next_scene":"Meta","state_hash":"9f3c..."}
// The counters at the top are the player's side's; "rivals" holds the rivals' side's (the
// ones that have a meaning for them). Seconds are game seconds from the start signal to
// the outcome; frames are counted over the same span.
struct BattleSummary {
    int battle = 0;       // 1 for the run's first
    std::string outcome;  // "win", "loss" or "timeup"
    int level = 0;        // the saved level the battle was played at
    int levelFile = 0;    // the level file it played (LVL<n>)
    uint64_t seed = 0;
    std::string variant;
    double battleSeconds = 0;
    int frames = 0;
    std::array<int, kStatCount> hero{};
    std::array<int, kStatCount> rivals{};
    int coinsBefore = 0;
    int coinsAfter = 0;
    int levelAfter = 0;
    std::string nextScene;  // empty when the run ended in the battle's scene
    std::string stateHash;  // 16 hexadecimal digits

    std::string ToJsonLine() const;
    // A line as ToJsonLine writes it; a fault names `source` and the field.
    static platform::Result<BattleSummary> Parse(std::string_view line, const std::string& source);

    // The counters the rivals' side reports too.
    static bool CountsForRivals(Stat s);
    static const char* OutcomeWin;
    static const char* OutcomeLoss;
    static const char* OutcomeTimeUp;
};
