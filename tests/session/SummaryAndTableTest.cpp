/*
 * Follows a finished battle's figures through their three uses: a summary written as one line of
 * JSON and read back, many summaries reduced to one row of rates and percentiles, and a live
 * battle reduced to a hash. The first two tests fill plain values in by hand. The hash test needs
 * a world and a scene, and changes one thing at a time between hashes.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "session/BalanceTable.h"
#include "session/BattleSummary.h"
#include "session/StateHash.h"
#include "siege/SiegeScene.h"
#include "support/TestWorld.h"

using namespace siegetest;

TEST(BattleSummary, TheLineCarriesEveryCounterAndReadsBackAsWritten) {
    platform::test::LogCapture quiet;
    BattleSummary s;
    s.battle = 2;
    s.outcome = "loss";
    s.level = 7;
    s.levelFile = 4;
    // The largest unsigned 64-bit value: a seed that passed through a double or a signed number
    // would come back different and change the rewritten line.
    s.seed = 18446744073709551615ull;
    s.variant = "Control1";
    // As a double this sum is 0.30000000000000004, not 0.3, so rounding on the way out would fail
    // the exact comparison after parsing.
    s.battleSeconds = 0.1 + 0.2;
    s.frames = 9;
    for (int i = 0; i < kStatCount; ++i) {
        s.hero[static_cast<size_t>(i)] = i + 1;
        if (BattleSummary::CountsForRivals(static_cast<Stat>(i))) s.rivals[static_cast<size_t>(i)] = 10 * i;
    }
    s.coinsBefore = 5;
    s.coinsAfter = 55;
    s.levelAfter = 7;
    s.nextScene = "Meta";
    s.stateHash = "0123456789abcdef";
    const std::string line = s.ToJsonLine();
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const auto j = nlohmann::json::parse(line);
    for (const char* key : {"outcome", "level", "seed", "battle_seconds", "frames", "bricks_collected",
                            "bricks_delivered", "castle_level_ups", "castles_captured", "ballista_shots",
                            "arrows_shot", "powerups_taken", "rivals_defeated", "hero_deaths", "revived",
                            "coins_after", "level_after", "state_hash"})
        EXPECT_TRUE(j.contains(key)) << key;
    // The loop gave each hero counter its index plus one, so 10 shows that the counter with index
    // 9 was written under this key.
    EXPECT_EQ(j["revived"], 10);
    EXPECT_FALSE(j["rivals"].contains("revived"));

    auto back = BattleSummary::Parse(line, "line");
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->ToJsonLine(), line);
    EXPECT_EQ(back->battleSeconds, s.battleSeconds);

    auto bad = BattleSummary::Parse(R"({"battle":1,"outcome":"draw"})", "worker 3");
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().find("worker 3: field 'outcome'"), std::string::npos) << bad.error();
}

TEST(BalanceTable, RatesLengthsAndBricksPerLevel) {
    EXPECT_EQ(BalanceTable::Percentile({}, 50), 0);
    // Takes a value from the sorted list without averaging: half of 4 is rank 2, giving 2 and not
    // 2.5; 90% is 3.6, rounded up to rank 4.
    EXPECT_EQ(BalanceTable::Percentile({4, 1, 3, 2}, 50), 2);
    EXPECT_EQ(BalanceTable::Percentile({4, 1, 3, 2}, 90), 4);
    EXPECT_EQ(BalanceTable::Percentile({7}, 90), 7);

    std::vector<BattleSummary> battles(10);
    for (int i = 0; i < 10; ++i) {
        battles[static_cast<size_t>(i)].outcome = i < 6 ? "win" : i < 9 ? "timeup" : "loss";
        battles[static_cast<size_t>(i)].battleSeconds = 10.0 * (i + 1);
        battles[static_cast<size_t>(i)].hero[static_cast<size_t>(Stat::BrickDelivered)] = i;
    }
    const BalanceTable::Row r = BalanceTable::Summarize(3, battles, 2);
    EXPECT_EQ(r.level, 3);
    EXPECT_EQ(r.battles, 10);
    // Failed runs are counted apart: the rates still divide by 10, so 6 wins give 0.6.
    EXPECT_EQ(r.failed, 2);
    EXPECT_DOUBLE_EQ(r.winRate, 0.6);
    EXPECT_DOUBLE_EQ(r.timeUpRate, 0.3);
    EXPECT_DOUBLE_EQ(r.lossRate, 0.1);
    EXPECT_EQ(r.medianSeconds, 50);
    EXPECT_EQ(r.p90Seconds, 90);
    EXPECT_DOUBLE_EQ(r.bricksDeliveredMean, 4.5);
    EXPECT_EQ(r.bricksDeliveredMedian, 4);
    const auto table = BalanceTable::Text({r});
    EXPECT_NE(table.find("60%"), std::string::npos) << table;
    const auto j = nlohmann::json::parse(BalanceTable::Json({r}));
    EXPECT_EQ(j[0]["p90_seconds"], 90.0);
}

TEST(StateHash, ChangesWithAnyFighterOrCastleAndNotOtherwise) {
    platform::test::TestWorld world;
    SiegeScene scene(world);
    Hero* hero = scene.MakeHero({1, 0, 2});
    Enemy* rival = scene.MakeRival("Rival", {9, 0, 9});
    auto castle = scene.MakeCastle(rival, {9, 0, 9}, 40);
    // The hash is handed the level and the hero but no castle, so the castle is placed beneath the
    // level.
    castle.root->transform().SetParent(&scene.level->transform());
    const std::string base = StateHash::OfBattle(scene.level, hero, 50, 100).hex();
    EXPECT_EQ(base, StateHash::OfBattle(scene.level, hero, 50, 100).hex());
    EXPECT_NE(base, StateHash::OfBattle(scene.level, hero, 51, 100).hex());
    EXPECT_NE(base, StateHash::OfBattle(scene.level, hero, 50, 101).hex());
    // The smallest move of a rival shows.
    platform::Vector3 p = rival->transform().position();
    p.x = std::nextafter(p.x, 100.0f);
    rival->transform().SetPosition(p);
    const std::string moved = StateHash::OfBattle(scene.level, hero, 50, 100).hex();
    EXPECT_NE(base, moved);
    // Compared with the moved hash, not the first one, so the brick count has to show by itself.
    castle.castle->StackCount += 1;
    EXPECT_NE(moved, StateHash::OfBattle(scene.level, hero, 50, 100).hex());
}
