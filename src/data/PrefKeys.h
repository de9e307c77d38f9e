/*
 * Holds preference key names and their fallbacks as compile-time constants, and builds at run time
 * the keys that carry a page, item, tournament or match. It does no storing itself: a caller takes
 * the key from here and, for a read, the matching Default constant. The strings are the stored
 * names, so changing one's text cuts it off from values already saved. Defaults that have a
 * constant also stand as text in the All table, and the two have to be changed together.
 */
#pragma once
#include <array>
#include <string>
#include <string_view>

// Every key the game keeps in the preferences store, with its type and the value
// a read falls back to when the key is absent. Keys built from parts have helpers.
class PrefKeys {
public:
    enum class Type { Int, Float, String };
    // One row of All. That array's size, 27, is written out and must grow with a new key; with too
    // few rows the rest would be blank entries.
    struct Entry {
        std::string_view name;  // for built keys, the fixed front part
        Type type;
        // Meant for reading, not parsing: the equipped ids hold "0 battle / -1 shop", as one key
        // has two fallbacks.
        std::string_view defaultValue;  // as text; "" for none
        bool composite;                 // the name is followed by parts
    };

    // Pages of the shop.
    static constexpr const char* ShopCategoryData00 = "ShopCategoryData00";  // equipped hat
    static constexpr const char* ShopCategoryData01 = "ShopCategoryData01";  // equipped costume
    static constexpr const char* ShopCategoryData02 = "ShopCategoryData02";  // equipped brick skin
    // Reads of an equipped id: the battle (hero, bricks) and the shop differ.
    static constexpr int EquippedDefaultForBattle = 0;
    // With nothing saved, the same key reads as 0 in battle and -1 in the shop, so a reader must
    // pick the constant for its own side.
    static constexpr int EquippedDefaultForShop = -1;

    static constexpr const char* AppLoading = "AppLoading";
    static constexpr const char* UserContent = "UserContent";
    static constexpr int UserContentDefault = 0;
    static constexpr const char* NewUI = "NewUI";
    static constexpr int NewUIDefault = 0;

    // IsOpen(ShopCategoryData00, 3) gives "IsOpen_ShopCategoryData00_3"; the page key keeps equal
    // item ids on different pages apart.
    static std::string IsOpen(std::string_view pageKey, int itemId) {
        return Join("IsOpen_", pageKey, itemId);
    }
    static std::string IsSold(std::string_view pageKey, int itemId) {
        return Join("IsSold_", pageKey, itemId);
    }
    static std::string RVCount(std::string_view pageKey, int itemId) {
        return Join("RVCount_", pageKey, itemId);
    }
    // Shared by the three item keys above; for RVCount the 0 is a count.
    static constexpr int ItemFlagDefault = 0;

    static constexpr const char* ButtonRandomUnlockClickCount = "ButtonRandomUnlockClickCount";
    static constexpr int ButtonRandomUnlockClickCountDefault = 0;
    static constexpr const char* UnlockSliderValue = "UnlockSliderValue";
    static constexpr float UnlockSliderValueDefault = 0.0f;
    static constexpr const char* Step = "Step";
    static constexpr int StepDefault = 0;
    static constexpr const char* FirstMeta = "FirstMeta";
    static constexpr int FirstMetaDefault = 0;

    static constexpr const char* TournamentNewSession = "TournamentNewSession";
    static constexpr int TournamentNewSessionDefault = 0;
    static constexpr const char* TournamentStarted = "TournamentStarted";
    static constexpr int TournamentStartedDefault = 0;
    static constexpr const char* TournamentCount = "TournamentCount";
    // Starts at 1, not 0, so with nothing saved the keys built from it carry n = 1.
    static constexpr int TournamentCountDefault = 1;
    // n: the current "TournamentCount"; i: the match index.
    static std::string TournamentCountAndMatchStatus(int n, int i) {
        // The underscore keeps the two numbers apart: (1, 12) ends in 1_12 and (11, 2) in 11_2,
        // where both would end in 112 without it.
        return "TournamentCountAndMatchStatus" + std::to_string(n) + "_" + std::to_string(i);
    }
    static constexpr int MatchStatusDefault = 0;  // 1 won, -1 lost, 0 not played
    static std::string IsWinAnimation(int n, int i) {
        return "IsWinAnimation" + std::to_string(n) + "_" + std::to_string(i);
    }
    static std::string IsLoseAnimation(int n, int i) {
        return "IsLoseAnimation" + std::to_string(n) + "_" + std::to_string(i);
    }
    // Holds for a whole tournament, so no match index is in the key: 2 gives "IsTournamentWin2".
    static std::string IsTournamentWin(int n) { return "IsTournamentWin" + std::to_string(n); }
    static constexpr int TournamentFlagDefault = 0;
    static constexpr const char* TournamentBeginTimeString = "TournamentBeginTimeString";
    static constexpr const char* BattlePlayIsClick = "BattlePlayIsClick";
    static constexpr int BattlePlayIsClickDefault = -1;
    static constexpr const char* CurrentMatchIndex = "CurrentMatchIndex";
    // -1 tells an absent key from a stored 0.
    static constexpr int CurrentMatchIndexDefault = -1;

    static constexpr const char* TournamentFirstBattle = "TournamentFirstBattle";
    static constexpr int TournamentFirstBattleDefault = 0;
    static constexpr const char* FirstAB = "FirstAB";
    static constexpr int FirstABDefault = 0;

    static constexpr const char* PreviousPlayerScore = "PreviousPlayerScore";
    static constexpr int PreviousPlayerScoreDefault = 0;
    // Its default is the leaderboard data's start rank.
    static constexpr const char* LeaderboardPlayerRank = "LeaderboardPlayerRank";

    // The whole table, for tools and checks.
    static constexpr std::array<Entry, 27> All{{
        {"AppLoading", Type::Int, "", false},
        {"UserContent", Type::Int, "0", false},
        {"NewUI", Type::Int, "0", false},
        {"ShopCategoryData00", Type::Int, "0 battle / -1 shop", false},
        {"ShopCategoryData01", Type::Int, "0 battle / -1 shop", false},
        {"ShopCategoryData02", Type::Int, "0 battle / -1 shop", false},
        {"IsOpen_", Type::Int, "0", true},
        {"IsSold_", Type::Int, "0", true},
        {"RVCount_", Type::Int, "0", true},
        {"ButtonRandomUnlockClickCount", Type::Int, "0", false},
        {"UnlockSliderValue", Type::Float, "0", false},
        {"Step", Type::Int, "0", false},
        {"FirstMeta", Type::Int, "0", false},
        {"TournamentNewSession", Type::Int, "0", false},
        {"TournamentStarted", Type::Int, "0", false},
        {"TournamentCount", Type::Int, "1", false},
        {"TournamentCountAndMatchStatus", Type::Int, "0", true},
        {"IsWinAnimation", Type::Int, "0", true},
        {"IsLoseAnimation", Type::Int, "0", true},
        {"IsTournamentWin", Type::Int, "0", true},
        {"TournamentBeginTimeString", Type::String, "", false},
        {"BattlePlayIsClick", Type::Int, "-1", false},
        {"CurrentMatchIndex", Type::Int, "-1", false},
        {"TournamentFirstBattle", Type::Int, "0", false},
        {"FirstAB", Type::Int, "0", false},
        {"PreviousPlayerScore", Type::Int, "0", false},
        {"LeaderboardPlayerRank", Type::Int, "the leaderboard data's start rank", false},
    }};

private:
    // `front` brings its own trailing underscore; only the one before the item id is added here.
    static std::string Join(std::string_view front, std::string_view pageKey, int itemId) {
        std::string s(front);
        s.append(pageKey).append("_").append(std::to_string(itemId));
        return s;
    }
};
