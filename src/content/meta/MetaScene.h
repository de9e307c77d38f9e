#pragma once
#include <string>
#include <vector>

// The Meta scene: the main menu with its bottom bar and settings, the city (base page),
// the level map, the shop and tournament pages, the unlock panel and the leaderboard,
// the coin flight and the keyboard focus. The shell adds the transition and sound first.
class MetaScene {
public:
    static void Build();
    // The faults found in the menu data while building (file and field in each).
    static const std::vector<std::string>& dataErrors();
};
