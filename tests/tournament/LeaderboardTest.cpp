/*
 * Checks the ranking rules, the lookups by rank, the random string pool, the scroll timing and the
 * two shipped data files. The random tests use fixed seeds, so a run repeats exactly. The file
 * tests read the shipped data first and then write faulty variants to a temporary folder,
 * expecting each to be refused with the name of the field at fault.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/core/Random.h"
#include "platform/storage/Assets.h"
#include "support/TestWorld.h"
#include "tournament/LeaderboardData.h"
#include "tournament/LeaderboardLayoutView.h"
#include "tournament/M_Tournament.h"
#include "tournament/TournamentData.h"

using namespace platform;

TEST(LeaderboardRules, PlacesClimbedFollowTheLevel) {
    // Both bounds are inclusive and must be reached. They are products of the extremes: 14 x 10 is
    // 140, 16 x 24 is 384, 3 x 10 is 30 and 3 x 24 is 72. Level 300 is the last with that product;
    // from 301 the climb is 10 to 99.
    struct Case {
        int level, low, high;
    } cases[] = {
        {1, 140, 384},  // a of 14..16 times 10..24
        {280, 30, 72},  // a raised to 3
        {300, 30, 72}, {301, 10, 99}, {5000, 10, 99},
    };
    Random random(7);
    for (const Case& c : cases) {
        // The start values lie outside every case, so the first draw replaces both.
        int lo = 1 << 30, hi = 0;
        // The widest case has 90 values, so an even spread hits each end about 44 times in 4000
        // draws.
        for (int i = 0; i < 4000; ++i) {
            const int earned = LeaderboardRules::GetRankEarned(c.level, random);
            ASSERT_GE(earned, c.low) << c.level;
            ASSERT_LE(earned, c.high) << c.level;
            lo = std::min(lo, earned);
            hi = std::max(hi, earned);
        }
        EXPECT_EQ(lo, c.low) << c.level;
        EXPECT_EQ(hi, c.high) << c.level;
    }
}

TEST(LeaderboardRules, TheRankNeverPassesOne) {
    // 100 - 180 would be -80, so the result is held at 1; 500 - 140 stays above it and gives 360
    // unchanged.
    EXPECT_EQ(LeaderboardRules::NextRank(100, 180), 1);
    EXPECT_EQ(LeaderboardRules::NextRank(2, 1), 1);
    EXPECT_EQ(LeaderboardRules::NextRank(1, 10), 1);
    EXPECT_EQ(LeaderboardRules::NextRank(500, 140), 360);
}

TEST(LeaderboardData, RangesExcludeTheirLowAndIncludeTheirHighEnd) {
    LeaderboardData d;
    // The ranges share the edge 1, which belongs to the first alone: {0, 1} covers rank 1, and {1,
    // 3} covers ranks 2 and 3. A rank outside them all, such as 0 or 4, gives a null pointer.
    d.leaderboardMedalDatas = {{{{0, 1}}, {"gold", Color(1, 0.8f, 0, 1)}},
                               {{{1, 3}}, {"silver", Color(0.7f)}}};
    ASSERT_TRUE(d.GetMedalByRank(1));
    EXPECT_EQ(d.GetMedalByRank(1)->name, "gold");
    EXPECT_EQ(d.GetMedalByRank(2)->name, "silver");
    EXPECT_EQ(d.GetMedalByRank(3)->name, "silver");
    EXPECT_EQ(d.GetMedalByRank(4), nullptr);
    EXPECT_EQ(d.GetMedalByRank(0), nullptr);

    LeaderboardRankData r;
    // The four colours differ, so a lookup that picked the wrong one would show. A rank outside
    // the range gives fully transparent black instead of failing.
    r.colorDatas = {{{{0, 10}}, Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 0, 1)}};
    EXPECT_EQ(r.GetBackgroundColorsByRank(10, false).backgroundColor, Color(1, 0, 0, 1));
    EXPECT_EQ(r.GetBackgroundColorsByRank(10, true).rankBackgroundColor, Color(1, 1, 0, 1));
    EXPECT_EQ(r.GetBackgroundColorsByRank(11, true).backgroundColor, Color(0, 0, 0, 0));
}

TEST(PseudoPool, NamesAreLongerThanTheMinimumAndShorterThanTheMaximum) {
    Random random(3);
    PseudoPool pool{{"A", "Bo", "Kai", "Lena"}};
    // A maximum of -1 means no upper limit. The minimum is exclusive, so "A" with length 1 is left
    // out.
    for (int i = 0; i < 300; ++i) EXPECT_NE(pool.GetRandomString(1, -1, random), "A");
    // Only length 3 lies strictly between 2 and 4, so "Kai" is the single candidate.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(pool.GetRandomString(2, 4, random), "Kai");

    test::LogCapture log;
    // A minimum above the maximum and a selection that finds nothing both return an empty string,
    // but each logs its own message. "Lena" has length 4 and is not longer than 4, so the second
    // call finds nothing.
    EXPECT_EQ(pool.GetRandomString(5, 3, random), "");
    EXPECT_TRUE(log.Contains("Error string size asked with min:5 max:3 return empty"));
    EXPECT_EQ(pool.GetRandomString(4, -1, random), "");
    EXPECT_TRUE(log.Contains("No string selection found with min:4 max:-1 return empty"));
    EXPECT_EQ(PseudoPool{}.GetRandomString(1, -1, random), "");
}

TEST(LeaderboardScroll, StepsSlowTowardsTheEndAndALateOneGetsNoTime) {
    // 4 s over 100 steps: the first about a hundredth of a second.
    const float first = LeaderboardLayoutView::StepTime(4, 0, 100, 0);
    EXPECT_GT(first, 0.005f);
    EXPECT_LT(first, 0.03f);
    // Step 98, with 3 s already used, must last longer than the very first one.
    EXPECT_GT(LeaderboardLayoutView::StepTime(4, 3.0f, 100, 98), first);
    // Past the whole duration: nothing left to share, and no NaN from a negative base.
    const float late = LeaderboardLayoutView::StepTime(4, 4.5f, 100, 50);
    EXPECT_FALSE(std::isnan(late));
    EXPECT_EQ(late, 0.0f);
    // Both ends of the easing curve must be exact, so the comparison is without tolerance.
    EXPECT_EQ(LeaderboardLayoutView::EaseOutQuad(0), 0.0f);
    EXPECT_EQ(LeaderboardLayoutView::EaseOutQuad(1), 1.0f);
}

TEST(LeaderboardAssets, TheShippedBoardReadsAndAFaultNamesItsPath) {
    auto path = Assets::Resolve(LeaderboardAssets::File);
    ASSERT_TRUE(path) << path.error();
    auto shipped = LeaderboardAssets::Read(*path);
    ASSERT_TRUE(shipped) << shipped.error();
    // The slot index counts from 0, so it has to stay below the number of slots.
    EXPECT_LT(shipped->data.playerSlotIndex, shipped->data.slotCount);
    EXPECT_FALSE(shipped->flags.flags.empty());
    // Every name of the pool can be dealt to a row.
    for (const std::string& n : shipped->names._strings) EXPECT_GT(n.size(), 1u) << n;

    test::TempDir dir;
    // from must stand in the shipped file exactly as written here, to is the faulty text put in
    // its place, and path is what the error has to name. The range [1, 1] is empty because the low
    // end is excluded.
    struct Case {
        const char* from;
        const char* to;
        const char* path;
    } cases[] = {
        {"\"background\": \"#fff2c2\"", "\"background\": \"gold\"", "rank.colors[0].background"},
        {"\"playerSlotIndex\": 5", "\"playerSlotIndex\": 11", "playerSlotIndex"},
        {"\"ranges\": [[0, 1]]", "\"ranges\": [[1, 1]]", "rank.colors[0].ranges[0]"},
        {"\"kind\": \"cross\"", "\"kind\": \"star\"", "kind"},
    };
    // The text is read once, and each case damages its own copy, so faults do not add up.
    std::ifstream in(*path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const Case& c : cases) {
        std::string broken = text;
        const size_t at = broken.find(c.from);
        // A change in the file's layout would make the search fail; stopping here reports the
        // missing text, where replace would throw on such a position.
        ASSERT_NE(at, std::string::npos) << c.from;
        // Only the first match is replaced, which is why the expected paths point to entry 0 of
        // their lists.
        broken.replace(at, std::string(c.from).size(), c.to);
        const auto file = dir.path() / "leaderboard.json";
        std::ofstream(file) << broken;
        auto read = LeaderboardAssets::Read(file);
        ASSERT_FALSE(read) << c.to;
        EXPECT_NE(read.error().find("leaderboard.json"), std::string::npos) << read.error();
        EXPECT_NE(read.error().find(c.path), std::string::npos) << read.error();
    }
}

TEST(TournamentData, TheShippedTournamentReadsAndUnplayableMatchCountsAreRefused) {
    auto path = Assets::Resolve(TournamentData::File);
    ASSERT_TRUE(path);
    auto shipped = TournamentData::Read(*path);
    ASSERT_TRUE(shipped) << shipped.error();
    // Every mark on the page can be reached: three wins end it, and so does a loss.
    EXPECT_EQ(shipped->matchCount, M_Tournament::WinsToWin);
    test::TempDir dir;
    // Two matches cannot hold three wins, while four or five would leave marks that no one could
    // reach after the third win.
    for (int count : {2, 4, 5}) {
        std::ofstream(dir.path() / "tournament.json") << R"({"matchCount": )" << count << "}";
        auto bad = TournamentData::Read(dir.path() / "tournament.json");
        ASSERT_FALSE(bad) << count;
        EXPECT_NE(bad.error().find("matchCount"), std::string::npos) << bad.error();
    }
}
