#pragma once
#include <filesystem>
#include <string>

#include "platform/storage/Result.h"

// The tournament page's data: how many matches a tournament has and its texts.
struct TournamentData {
    static constexpr const char* File = "meta/tournament.json";
    int matchCount = 3;
    std::string title = "DAILY TOURNAMENT";
    std::string subtitle = "Win all 3 matches and take the prize";
    std::string popupTitle = "TOURNAMENT";
    std::string popupText = "A new tournament is on!";

    // Reads and checks a data file; a fault names the file and its JSON path.
    static platform::Result<TournamentData> Read(const std::filesystem::path& file);
    // The shipped file; a missing or damaged one is logged and the defaults stand in.
    static TournamentData Shipped();
};
