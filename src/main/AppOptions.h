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
    bool dumpSave = false;
    bool dumpPrefs = false;
    bool reset = false;
    bool yes = false;
};

struct ParseResult {
    AppOptions options;
    std::string error;  // empty when the arguments were understood
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string HelpText();

}  // namespace app
