#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "battle/LevelData.h"
#include "battle/LevelFile.h"

// The developer's level checker (bricksiege --check-levels [DIR]): every level file is
// read by the game's own reader (schema, ranges, references, positions on the island),
// then its navigation mesh is baked and walked: every start spot must reach every pile,
// castle, ballista and power-up spawn point. One line per fault, naming the file, the
// JSON path of the field and what is wrong.
class LevelChecker {
public:
    // The files the game plays (LVL1..LVL6) must all be there.
    static constexpr int RequiredFiles = 6;

    struct Report {
        int files = 0;
        int faultyFiles = 0;
        std::vector<LevelFault> faults;
        bool ok() const { return files > 0 && faults.empty(); }
    };

    static Report CheckFolder(const std::filesystem::path& dir);
    static std::vector<LevelFault> CheckFile(const std::filesystem::path& file, const std::string& displayName);
    // The walking checks on a level that reads well.
    static std::vector<LevelFault> CheckNavigation(const LevelData& level, const std::string& displayName);

    // Prints the faults and a summary; the exit status: 0 only when every level is good.
    // An empty `dir` checks the game's own levels folder.
    static int Run(const std::string& dir, std::ostream& out, std::ostream& err);
};
