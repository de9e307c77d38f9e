#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// The balance lab: bot battles on seeds 1..battles for each level, each in a worker
// process (the same binary, run headless with the bot, a start level and a temporary data
// folder of its own), at most `jobs` at once; then a table per level on `out` and the
// same as JSON in `outFile`.
class BalanceLab {
public:
    struct Options {
        std::filesystem::path binary;       // the worker program (this one)
        int levelsFrom = 1, levelsTo = 6;
        int battles = 50;                   // per level: seeds 1..battles
        int jobs = 0;                       // 0: one per core
        std::string outFile = "balance.json";
        std::vector<std::string> workerArgs;  // passed on to every worker (adverts, cohort, ...)
    };

    // 0 when every worker brought a summary back, 1 otherwise (the table still comes).
    static int Run(const Options& options, std::ostream& out, std::ostream& err);
};
