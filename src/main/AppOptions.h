#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Command-line options of the bricksiege binary.
struct AppOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool fixedResolution = false;  // the 3D view always at the window's full resolution
    bool autoplay = false;
    int frames = -1;  // negative: until closed
    std::optional<uint64_t> seed;
    std::string dataDir;
    std::string assetsDir;
    std::string logLevel = "info";
    std::string screenshot;
    std::string scene;             // start in this registered scene instead of the normal flow
    std::string cohort;            // the SDK stand-in's player cohort
    std::string abTests;           // comma-separated A/B test names
    std::string ads = "watch";     // headless advert outcome: watch, skip or none
    bool adsIgnorePacing = false;  // developer aid: every interstitial is due
    bool abDebug = false;          // the tester picks the A/B variant at start-up
    std::string devOutcome;        // developer: every battle ends so (win, loss, timeup)
    int devOutcomeAfter = 3;       // developer: seconds of battle before devOutcome
    int saveEvery = 0;             // developer: save the record every N frames (0: off)
    std::string saveLog;           // developer: where --save-every notes what it saved
    bool dumpSave = false;
    bool dumpPrefs = false;
    bool reset = false;
    bool yes = false;
    bool checkLevels = false;     // check the level files and exit
    std::string checkLevelsDir;   // empty: the game's own levels folder
    int battles = 0;              // --autoplay: battles to play (0: one); --balance: per level
    int stallSeconds = 900;       // --autoplay: game seconds a battle may take to its outcome
    std::string record;           // write the run's replay file here
    std::string replay;           // play this replay file
    int startLevel = 0;           // developer: the saved level before the run (0: as saved)
    int heroHealth = 0;           // developer: the hero's saved health before the run (0: as saved)
    int battleSeconds = 0;        // developer: each battle's length (0: the level's)
    bool balance = false;         // the balance lab: bot battles per level, a table
    int levelsFrom = 1, levelsTo = 6;
    int jobs = 0;                 // --balance: worker processes (0: one per core)
    std::string balanceOut = "balance.json";
};

struct ParseResult {
    AppOptions options;
    std::string error;  // empty when the arguments were understood
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string HelpText();

}  // namespace app
