// The game's own code reports what happened to the battle's tally, on the player's side or
// the rivals', once per event. Small hand-built scenes (see tests/siege/SiegeScene.h).
#include <gtest/gtest.h>

#include "siege/Collectable.h"
#include "siege/SiegeScene.h"
#include "session/BattleTally.h"

using namespace platform;
using namespace siegetest;

namespace {

class StatHooks : public ::testing::Test {
protected:
    StatHooks() { tally.Open(); }
    test::TestWorld world;
    SiegeScene scene{world};
    BattleTally tally;
};

}  // namespace

TEST_F(StatHooks, PouringIntoCastlesCountsBricksDeliveredAndEveryLevelRisenPerSide) {
    Hero* hero = scene.MakeHero();
    Enemy* rival = scene.MakeRival("Rival", {40, 0, 0});
    auto heroCastle = scene.MakeCastle(hero, {0, 0, 0});
    auto rivalCastle = scene.MakeCastle(rival, {40, 0, 0});
    // Enough for level 6 (hero) and level 3 (rival).
    scene.GiveBricks(*hero, 167);
    scene.GiveBricks(*rival, 30);
    scene.StartBattle();
    heroCastle.castle->isActorInsideDropArea = true;
    rivalCastle.castle->isActorInsideDropArea = true;
    world.StepUntil([&] { return hero->BackStack.empty() && rival->BackStack.empty(); }, 100000);
    world.StepSeconds(1);
    EXPECT_EQ(tally.hero(Stat::BrickDelivered), 167);
    EXPECT_EQ(tally.rivals(Stat::BrickDelivered), 30);
    EXPECT_EQ(tally.hero(Stat::CastleLevelUp), 5);
    EXPECT_EQ(tally.rivals(Stat::CastleLevelUp), rivalCastle.castle->castleIndex);
    EXPECT_GE(tally.rivals(Stat::CastleLevelUp), 1);
}

TEST_F(StatHooks, AHeroFallCountsOnceWhetherTheOfferIsDeclinedOrAlreadyUsed) {
    Hero* hero = scene.MakeHero();
    // Health gone with the offer still there: the fall counts, the final death after a
    // declined offer does not count again.
    hero->CheckRevive();
    EXPECT_EQ(tally.hero(Stat::HeroDeath), 1);
    hero->Die();
    EXPECT_EQ(tally.hero(Stat::HeroDeath), 1);
    // Back up (as a revive leaves it) and down again with the offer used: a fall of its own.
    hero->isAlive = true;
    hero->Die();
    EXPECT_EQ(tally.hero(Stat::HeroDeath), 2);
    EXPECT_EQ(tally.rivals(Stat::HeroDeath), 0);
}

TEST_F(StatHooks, PowerUpsCountForWhoeverPicksThemUp) {
    Hero* hero = scene.MakeHero();
    Enemy* rival = scene.MakeRival("Rival", {5, 0, 0});
    for (Actor* picker : {static_cast<Actor*>(hero), static_cast<Actor*>(rival), static_cast<Actor*>(hero)}) {
        Collectable* c = world.Create("PowerUp")->AddComponent<Collectable>();
        c->BlowUp(*picker);
    }
    EXPECT_EQ(tally.hero(Stat::PowerUpTaken), 2);
    EXPECT_EQ(tally.rivals(Stat::PowerUpTaken), 1);
}

TEST_F(StatHooks, NothingIsCountedOnceTheTallyIsClosedAndANewBattleStartsFromZero) {
    Hero* hero = scene.MakeHero();
    Collectable* c = world.Create("PowerUp")->AddComponent<Collectable>();
    tally.Close();
    c->BlowUp(*hero);
    EXPECT_EQ(tally.hero(Stat::PowerUpTaken), 0);
    tally.Open();
    BattleStats::Count(Stat::PowerUpTaken, true);
    tally.Open();
    EXPECT_EQ(tally.hero(Stat::PowerUpTaken), 0);
}
