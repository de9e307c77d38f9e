/*
 * Plays battles by hand, through the game manager's events, direct counts and scene loads, and
 * checks the summaries that land in w.reported. Counting opens at OnGameStart and closes at the
 * first outcome event; the summary goes out later, when a scene load, EndRun or the leave timeout
 * ends the result. BattleStats and Actor::OnDefeated are static, so what they receive goes to
 * whichever battle is open at that moment and the order of calls decides every total.
 */
#include <gtest/gtest.h>

#include "SessionFixture.h"
#include "fighters/Actor.h"
#include "fighters/Enemy.h"
#include "fighters/Hero.h"
#include "session/stats/BattleStats.h"

namespace {

// The enumerator's number is the index into the summary's array, with no range check here.
int HeroCount(const BattleSummary& s, Stat st) {
    return s.hero[static_cast<size_t>(st)];
}
int RivalCount(const BattleSummary& s, Stat st) {
    return s.rivals[static_cast<size_t>(st)];
}

}  // namespace

TEST(BattleSession, ABattleIsSummedUpFromItsStartToItsOutcomeAndReportedWhenItsResultIsLeft) {
    SessionWorld w;
    w.users->UserData.Progress.SetLevel(4);
    w.users->UserData.Progress.Money = 30;
    // Before the start signal nothing counts.
    w.Load("Game");
    // Sent too early on purpose: if it were kept, the hero's collected bricks would come to 4
    // below, not 3.
    BattleStats::Count(Stat::BrickCollected, true);
    w.gm->isStarted = true;
    w.gm->OnGameStart.Invoke();
    const int startFrame = w.world->time().frameCount();
    EXPECT_TRUE(w.session->inBattle());

    // The flag picks the side, true for the hero and false for the rivals; the amount is one
    // unless given. BrickCollected goes to both sides so that a mix-up shows: 3 for the hero, 1
    // for the rivals.
    for (int i = 0; i < 3; ++i) BattleStats::Count(Stat::BrickCollected, true);
    BattleStats::Count(Stat::BrickDelivered, true, 2);
    BattleStats::Count(Stat::CastleLevelUp, false, 2);
    BattleStats::Count(Stat::BrickCollected, false);
    w.world->Step(120);
    w.gm->OnTimeUpShown.Invoke();
    const int endFrame = w.world->time().frameCount();
    // After the outcome nothing counts any more, and nothing is out until the result is left.
    BattleStats::Count(Stat::BrickDelivered, true, 5);
    // Coins paid on the result screen still belong to the battle: 30 + 50 gives the coinsAfter of
    // 80, so that field must be read on leaving and not at the outcome.
    w.users->UserData.Progress.Money += 50;
    w.world->Step(10);
    EXPECT_TRUE(w.reported.empty());
    EXPECT_FALSE(w.session->inBattle());

    w.Load("Meta");
    ASSERT_EQ(w.reported.size(), 1u);
    const BattleSummary& s = w.reported[0];
    EXPECT_EQ(s.battle, 1);
    EXPECT_EQ(s.outcome, "timeup");
    EXPECT_EQ(s.level, 4);
    EXPECT_EQ(s.levelFile, 4);
    EXPECT_EQ(s.frames, endFrame - startFrame);
    // Game time runs at the battle's scale of 1.1 over those frames.
    EXPECT_NEAR(s.battleSeconds, s.frames / 120.0 * 1.1, 1e-3);
    EXPECT_EQ(HeroCount(s, Stat::BrickCollected), 3);
    EXPECT_EQ(HeroCount(s, Stat::BrickDelivered), 2);
    EXPECT_EQ(RivalCount(s, Stat::CastleLevelUp), 2);
    EXPECT_EQ(RivalCount(s, Stat::BrickCollected), 1);
    EXPECT_EQ(HeroCount(s, Stat::CastleLevelUp), 0);
    EXPECT_EQ(s.coinsBefore, 30);
    EXPECT_EQ(s.coinsAfter, 80);
    EXPECT_EQ(s.levelAfter, 4);
    EXPECT_EQ(s.nextScene, "Meta");
    EXPECT_EQ(s.stateHash.size(), 16u);
    EXPECT_EQ(w.session->summaries().size(), 1u);
}

TEST(BattleSession, OnlyTheFirstOutcomeCountsAndABattleLeftWithoutOneReportsNothing) {
    SessionWorld w;
    w.StartBattle();
    w.gm->OnWinShown.Invoke();
    w.gm->OnLossShown.Invoke();
    w.Load("Game");  // straight into the next battle
    ASSERT_EQ(w.reported.size(), 1u);
    EXPECT_EQ(w.reported[0].outcome, "win");
    EXPECT_EQ(w.reported[0].nextScene, "Game");

    // Battle 2 is started and then left (a restart): no summary, and its counts are dropped.
    w.gm->isStarted = true;
    w.gm->OnGameStart.Invoke();
    BattleStats::Count(Stat::ArrowShot, true, 7);
    w.Load("Meta");
    EXPECT_EQ(w.reported.size(), 1u);
    // The listener is static, so an abandoned battle has to unhook itself or its 7 arrows could
    // leak into the next one.
    EXPECT_EQ(BattleStats::listener(), nullptr);

    w.StartBattle();
    w.gm->OnLossShown.Invoke();
    w.session->EndRun();  // the run ends on the result screen
    ASSERT_EQ(w.reported.size(), 2u);
    // Three battles were started, but the abandoned one gives its number back, so the third is
    // reported as 2.
    EXPECT_EQ(w.reported[1].battle, 2);
    EXPECT_EQ(w.reported[1].outcome, "loss");
    EXPECT_EQ(HeroCount(w.reported[1], Stat::ArrowShot), 0);
    EXPECT_EQ(w.reported[1].nextScene, "");
}

TEST(BattleSession, RivalsFallingCountThroughTheFightersOwnEventButTheHeroDoesNot) {
    SessionWorld w;
    w.StartBattle();
    auto* rival = w.world->Create("Rival");
    // Both objects are switched off before their fighters are added; the test needs them just as
    // arguments for the event.
    rival->SetActive(false);
    Enemy* enemy = rival->AddComponent<Enemy>();
    auto* heroObject = w.world->Create("Hero");
    heroObject->SetActive(false);
    Hero* hero = heroObject->AddComponent<Hero>();
    Actor::OnDefeated.Invoke(*enemy);
    Actor::OnDefeated.Invoke(*hero);
    w.gm->OnWinShown.Invoke();
    w.session->EndRun();
    ASSERT_EQ(w.reported.size(), 1u);
    EXPECT_EQ(HeroCount(w.reported[0], Stat::RivalDefeated), 1);
}

TEST(BattleSession, EndsTheRunAfterItsBattlesAndStopsABattleThatNeverEnds) {
    {
        BattleSession::Settings s;
        s.battles = 2;
        SessionWorld w(s);
        for (int i = 0; i < 2; ++i) {
            // The second StartBattle leaves the first result, and the Meta load after the loop
            // leaves the second.
            w.StartBattle();
            w.gm->OnTimeUpShown.Invoke();
        }
        w.Load("Meta");
        EXPECT_EQ(w.reported.size(), 2u);
        // The engine was asked to quit: a run loop would stop at once.
        w.world->engine().Run(1000);
        // Had the quit been ignored, Run(1000) alone would have passed 200 frames.
        EXPECT_LT(w.world->time().frameCount(), 200);
    }
    {
        BattleSession::Settings s;
        s.stallSeconds = 20;
        SessionWorld w(s);
        w.StartBattle();
        w.world->StepSeconds(15);
        EXPECT_FALSE(w.session->stalled());
        // 15 + 6 = 21 seconds without an outcome, just past the limit of 20.
        w.world->StepSeconds(6);
        EXPECT_TRUE(w.session->stalled());
        EXPECT_NE(w.session->stallMessage().find("battle 1 stalled: no outcome within 20 s"), std::string::npos)
            << w.session->stallMessage();
    }
    {
        // The last result not left in time: its summary goes out anyway.
        BattleSession::Settings s;
        s.battles = 1;
        s.leaveSeconds = 5;
        SessionWorld w(s);
        w.StartBattle();
        w.gm->OnWinShown.Invoke();
        // One second past leaveSeconds. The battle has its outcome, so this timeout reports it and
        // does not count as a stall.
        w.world->StepSeconds(6);
        ASSERT_EQ(w.reported.size(), 1u);
        EXPECT_EQ(w.reported[0].nextScene, "");
        EXPECT_FALSE(w.session->stalled());
    }
}
