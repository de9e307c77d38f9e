#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/Math.h"
#include "platform/storage/Result.h"

namespace platform {
class Random;
}

// A list of (low, high] rank ranges: low exclusive, high inclusive.
using RankRanges = std::vector<std::pair<int, int>>;
bool IsRankInRanges(const RankRanges& ranges, int rank);

struct LeaderboardBackgroundColors {
    platform::Color backgroundColor{0, 0, 0, 0};
    platform::Color rankBackgroundColor{0, 0, 0, 0};
};

struct LeaderboardRankColorData {
    RankRanges rankRanges;
    platform::Color backgroundColor{0, 0, 0, 0}, rankBackgroundColor{0, 0, 0, 0};
    platform::Color playerBackgroundColor{0, 0, 0, 0}, playerRankBackgroundColor{0, 0, 0, 0};
    bool IsRankInRange(int rank) const { return IsRankInRanges(rankRanges, rank); }
};

// A medal is drawn by code: a named look and its colour.
struct MedalLook {
    std::string name;
    platform::Color color{1, 1, 1, 1};
};

struct LeaderboardMedalData {
    RankRanges ranges;
    MedalLook medalSprite;
    bool IsInRange(int rank) const { return IsRankInRanges(ranges, rank); }
    const MedalLook& MedalSprite() const { return medalSprite; }
};

struct LeaderboardRankData {
    int playerStartRank = 10000;
    int minRankStep = 0, maxRankStep = 0, maxScore = 0;  // kept with the data; no rule reads them
    std::vector<LeaderboardRankColorData> colorDatas;
    // The first entry whose ranges hold the rank; transparent when none does.
    LeaderboardBackgroundColors GetBackgroundColorsByRank(int rank, bool isPlayer) const;
};

struct LeaderboardData {
    int slotCount = 7;
    int playerSlotIndex = 3;
    float margin = 10;
    ::LeaderboardRankData LeaderboardRankData;
    std::vector<LeaderboardMedalData> leaderboardMedalDatas;
    // The first medal whose ranges hold the rank, or null.
    const MedalLook* GetMedalByRank(int rank) const;
};

struct LeaderboardAnimationData {
    float playerUpScaleDuration = 0.2f;
    float playerUpScaleFactor = 1.1f;
    float playerDownScaleDuration = 0.4f;
    float duration = 4.0f;
    float waitingTime = 2.5f;
    int WaitingTimeInMilliSeconds() const;
};

// Random names for the other rows.
struct PseudoPool {
    std::vector<std::string> _strings;
    // A name longer than `min` characters and, unless `max` is -1, shorter than `max`,
    // drawn without repetition; empty (and logged) when none fits.
    std::string GetRandomString(int min, int max, platform::Random& random) const;
};

// A flag drawn by code from flat shapes.
struct FlagSprite {
    enum class Kind { StripesH, StripesV, Cross, Plus, Disc, Band };
    std::string name;
    Kind kind = Kind::StripesH;
    std::vector<platform::Color> colors;  // field colours (stripes), then the emblem colour
};

struct FlagPool {
    std::vector<FlagSprite> flags;
    // A random flag, or null when the pool is empty.
    const FlagSprite* GetRandom(platform::Random& random) const;
};

// Everything the board reads from its data file.
struct LeaderboardAssets {
    static constexpr const char* File = "meta/leaderboard.json";
    LeaderboardData data;
    LeaderboardAnimationData animation;
    PseudoPool names;
    FlagPool flags;
    FlagSprite playerFlag;

    // Reads and checks a data file; a fault names the file and its JSON path.
    static platform::Result<LeaderboardAssets> Read(const std::filesystem::path& file);
    // The shipped file, read once; a missing or damaged file is logged and a small
    // built-in board stands in.
    static const LeaderboardAssets& Shipped();
    static LeaderboardAssets BuiltIn();
};

// The rank and score rules of the simulated board.
class LeaderboardRules {
public:
    static constexpr int ScorePerShowing = 5;
    // Places climbed in one showing at a player level.
    static int GetRankEarned(int level, platform::Random& random);
    // The rank after a climb: never better than 1.
    static int NextRank(int currentRank, int earned);
};
