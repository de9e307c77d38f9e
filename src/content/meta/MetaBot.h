#pragma once
#include <string>

// The menu's bot for headless runs: in the Meta scene it buys the next city step when
// the coins cover it, buys and equips an affordable shop item, looks at the level map
// and goes back to the city, all by taps and keys as a player would. The shell's bot
// presses Play once `Step` says the menu is done.
class MetaBot {
public:
    // A fresh round for a newly built Meta scene.
    static void Install();
    // Drives the menu one frame; true once it is done and Play may be pressed.
    static bool Step(double now);
    // What it did in this scene, for the run's log ("city step 2, shop item 3, map").
    static const std::string& Done();
    // Every round's doings since the run started.
    static int citySteps();
    static int itemsBought();
    static int mapVisits();
};
