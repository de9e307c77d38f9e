#pragma once

// The A/B variants; the names are the cohort names the SDK reports.
enum class AB : int {
    Control1 = 0,
    Ranking = 1,
    Meta = 2,
    Halftime = 3,
    MetaRanking = 4,
    NewCamera = 5,
    ShootingBricks = 6,
    FSOnUpgrade = 7,
    Balancing = 8,
    Tournament = 9,
    ChildCount = 10,  // the number of variants, not a variant
};

// "Unknown" for a cohort the game has no variant for (-1), so events and logs stay readable.
inline const char* ABName(AB ab) {
    static const char* const names[] = {"Control1",    "Ranking",   "Meta",           "Halftime",
                                        "MetaRanking", "NewCamera", "ShootingBricks", "FSOnUpgrade",
                                        "Balancing",   "Tournament"};
    int i = static_cast<int>(ab);
    return i >= 0 && i < 10 ? names[i] : "Unknown";
}
