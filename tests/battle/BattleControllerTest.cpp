/*
 * Plays whole battles frame by frame without a display and checks how they end, what is paid,
 * saved and reported, and at which speed the game runs meanwhile. A test sets up a Battle, changes
 * player data or variant state, calls Begin for the first frame and the start signal, then steps
 * until a condition holds. Outcomes are read from the fixture's counters, its recording SDK and
 * the save file loaded afresh. Game speed runs through most of it: 1.1 is play, 0.25 the win's
 * slow motion, 0.06 half time and 0 a showing advert. Steps are given in real seconds, so the game
 * time they cover depends on that speed.
 */
#include <cctype>

#include "BattleFixture.h"
#include "data/PrefKeys.h"
#include "battle_ui/ShorcutManager.h"
#include "fighters/Hero.h"
#include "fighters/ReviveControlle.h"
#include "platform/core/Screen.h"
#include "platform/render/Material.h"

using namespace platform;

namespace {

// "mm:ss", two digits each.
bool IsClock(const std::string& t) {
    // The cast matters because isdigit is undefined for negative values, which a plain char can
    // hold.
    auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    // The size is tested first, so the indexing that follows stays in range for short or empty
    // text.
    return t.size() == 5 && digit(t[0]) && digit(t[1]) && t[2] == ':' && digit(t[3]) && digit(t[4]);
}

// A routine that only waits, standing in for a countdown.
Routine WaitLong() {
    // Far longer than the few seconds the tests step, so the routine is still running until a test
    // stops it or the world goes.
    co_await Wait(1000);
}

}  // namespace

TEST(BattleController, StartSetsPlaySpeedSkinAndSessionFlag) {
    // The stored 3 has to be in place before the controller exists: the materials are requested
    // during construction, and the checks below run before the first frame.
    Battle b(AB::Control1, 120, 1.0 / 120.0, [] { PlayerPrefs::SetInt(PrefKeys::ShopCategoryData02, 3); });
    EXPECT_TRUE(Screen::keepAwake());
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::TournamentNewSession), 1);
    ASSERT_FALSE(b.materialRequests.empty());
    EXPECT_EQ(b.materialRequests[0], "Mats/tas_3");
    ASSERT_TRUE(b.gm->CopiedLevelMat && b.gm->BlockMaterial);
    // The fixture gives SkinColor to materials other than "Mats/tas_clear", which is white, so
    // this colour shows that the skin reached the block material.
    EXPECT_EQ(b.gm->BlockMaterial->color(), Battle::SkinColor);

    b.Begin();
    EXPECT_FLOAT_EQ(b.timeScale(), 1.1f);
    EXPECT_FLOAT_EQ(b.world->time().fixedDeltaTime(), 0.022f);
    EXPECT_EQ(b.world->time().targetFrameRate(), 120);
    EXPECT_TRUE(b.gm->isStarted);

    // Leaving drops every subscriber of this battle.
    b.gm->OnGameStart.Subscribe([] {});
    b.gm->LoadGame(false, "FS_Restart");
    EXPECT_TRUE(b.gm->OnGameStart.Empty());
    // Destroys the controller too, so b.gm and the other component pointers must not be used after
    // this. The fixture's destructor resets the world again, which does nothing on an empty
    // pointer.
    b.world.reset();
    EXPECT_FALSE(Screen::keepAwake());
}

TEST(BattleController, SessionFlagIsKeptWhenAlreadySet) {
    // The value is neither 0 nor the 1 a fresh store ends up with in the test above, so an
    // overwrite during construction would show.
    Battle b(AB::Control1, 120, 1.0 / 120.0,
             [] { PlayerPrefs::SetInt(PrefKeys::TournamentNewSession, -20); });
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::TournamentNewSession), -20);
}

TEST(BattleController, TimeUpPaysFiftyCoinsSavedAtOnceAndKeepsTheLevel) {
    Battle b(AB::Control1, 3);
    b.users->UserData.Progress.Money = 120;
    b.users->UserData.Progress.SetLevel(5);
    b.users->Save();
    b.Begin();
    // At speed 1.1 the 3 s clock takes about 2.7 s of real time, some 330 frames at 120 per
    // second. The limit of 2000 makes a stuck clock fail instead of hanging.
    ASSERT_TRUE(b.StepUntil([&] { return b.gm->GameEnd; }, 2000));
    EXPECT_EQ(b.timeUpShown, 1);
    // 120 coins before the battle plus the 50 paid.
    EXPECT_EQ(b.users->UserData.Progress.Money, 170);
    User disk = b.OnDisk();  // written when paid, not at some later save
    EXPECT_EQ(disk.Progress.Money, 170);
    EXPECT_EQ(disk.Progress.Level(), 5);
    EXPECT_FALSE(b.timer->enabled());
    EXPECT_FLOAT_EQ(b.timer->timeRemaining, 0);
    // A second outcome changes nothing.
    b.gm->TimeIsUp();
    b.gm->LooseGame();
    EXPECT_EQ(b.OnDisk().Progress.Money, 170);
    EXPECT_EQ(b.lossShown, 0);
    ASSERT_FALSE(b.sdk.progression.empty());
    // The fixture writes result, level and score, so this reads as a failure on level 5 with score
    // 1. It is still the last event, so the extra calls above reported nothing new.
    EXPECT_EQ(b.sdk.progression.back(), "fail:5:1");
}

TEST(BattleController, WinRaisesTheLevelByOneAndSavesLossWritesNothing) {
    {
        Battle b;
        b.users->UserData.Progress.SetLevel(4);
        b.users->Save();
        b.Begin();
        // StartRoutine runs the win up to its first wait at once: the speed below is already 0.25
        // although no frame has been stepped.
        b.world->engine().StartRoutine(nullptr, b.gm->WinGame());
        EXPECT_FLOAT_EQ(b.timeScale(), 0.25f);
        EXPECT_FALSE(b.gm->GameEnd);  // ending: the slow motion runs first
        ASSERT_TRUE(b.StepUntil([&] { return b.gm->GameEnd; }, 2000));
        EXPECT_FLOAT_EQ(b.timeScale(), 1.1f);
        EXPECT_EQ(b.winShown, 1);
        EXPECT_EQ(b.OnDisk().Progress.Level(), 5);
        // The event names the level that was played, 4, while the save already holds the next one,
        // 5.
        EXPECT_EQ(b.sdk.progression.back(), "complete:4:1");
    }
    {
        Battle b;
        b.users->UserData.Progress.SetLevel(4);
        b.users->Save();
        // Saves are written in the background. Without this flush the setup's own write could land
        // after the time and size are taken and look like a write made by the loss.
        b.users->Flush();
        const auto file = b.dir.path() / PrefsManager::FileName;
        const auto before = std::filesystem::last_write_time(file);
        const auto size = std::filesystem::file_size(file);
        b.Begin();
        b.gm->LooseGame();
        EXPECT_EQ(b.lossShown, 1);
        EXPECT_EQ(b.users->UserData.Progress.Level(), 4);
        // Pushes out whatever the loss might have queued, so that an unwanted write shows in the
        // comparison below.
        b.users->Flush();
        EXPECT_EQ(std::filesystem::last_write_time(file), before);
        EXPECT_EQ(std::filesystem::file_size(file), size);
        EXPECT_EQ(b.sdk.progression.back(), "fail:4:1");
    }
}

// The outcome decided during the win's slow motion stands; the win neither saves nor shows.
TEST(BattleController, AnOutcomeDuringTheWinSlowMotionWins) {
    for (bool timeUp : {false, true}) {
        SCOPED_TRACE(timeUp ? "time up" : "loss");
        Battle b;
        b.users->UserData.Progress.SetLevel(2);
        b.users->Save();
        b.Begin();
        b.world->engine().StartRoutine(nullptr, b.gm->WinGame());
        // 30 frames are 0.25 s of real time, or about 0.06 s of game time at speed 0.25, so the
        // win's 1 s wait is still far from over.
        b.Step(30);
        if (timeUp) {
            b.gm->TimeIsUp();
        } else {
            b.gm->LooseGame();
        }
        // Checked without another step: the outcome itself restores play speed and does not leave
        // that to the win routine.
        EXPECT_FLOAT_EQ(b.timeScale(), 1.1f);
        // At 1.1 this is 3.3 s of game time, more than the win still had to wait, so a routine
        // left alive would have shown its result by now.
        b.StepSeconds(3);
        EXPECT_FALSE(b.gm->IsWinRoutineRunning());
        EXPECT_EQ(b.winShown, 0);
        // Exactly one of the two screens, shown once.
        EXPECT_EQ(b.lossShown + b.timeUpShown, 1);
        EXPECT_EQ(b.OnDisk().Progress.Level(), 2);
        EXPECT_FLOAT_EQ(b.timeScale(), 1.1f);
    }
}

// The last rival fell with less than the win's slow motion left on the clock: the battle was
// won in time, so the clock stops there and cannot turn the win into a time-up.
TEST(BattleController, TheLastRivalFallingInTheLastSecondStillWins) {
    // Even the smallest value leaves time on the clock: a frame takes off 1.1/120, about 0.009 s,
    // so the first reading below 0.02 is still about 0.011 or more.
    for (float left : {0.9f, 0.3f, 0.02f}) {
        SCOPED_TRACE(left);
        Battle b(AB::Control1, 5);
        b.users->UserData.Progress.SetLevel(3);
        b.users->UserData.Progress.Money = 20;
        b.users->Save();
        b.Begin();
        ASSERT_TRUE(b.StepUntil([&] { return b.timer->timeRemaining < left; }, 2000));
        const float remaining = b.timer->timeRemaining;
        b.world->engine().StartRoutine(nullptr, b.gm->WinGame());
        ASSERT_TRUE(b.StepUntil([&] { return b.gm->GameEnd; }, 2000));
        // Longer than the clock had left in each case, so a clock that ran on would reach zero
        // here and show a time-up.
        b.StepSeconds(2);
        EXPECT_EQ(b.winShown, 1);
        EXPECT_EQ(b.timeUpShown, 0);
        EXPECT_EQ(b.OnDisk().Progress.Level(), 4);
        EXPECT_EQ(b.users->UserData.Progress.Money, 20);  // no time-up coins
        EXPECT_FLOAT_EQ(b.timer->timeRemaining, remaining);
        EXPECT_EQ(b.sdk.progression.back(), "complete:3:1");
    }
}

TEST(BattleController, TournamentResults) {
    struct Case {
        AB variant;
        bool win;
        int expected;
    };
    // A loss counts in any variant; a win only in the tournament's.
    const Case cases[] = {{AB::Control1, false, -1},
                          {AB::Tournament, false, -1},
                          {AB::Tournament, true, 1},
                          {AB::Control1, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ABName(c.variant)) + (c.win ? " win" : " loss"));
        Battle b(c.variant);
        // Set after construction but before Begin, so the controller finds the tournament entry,
        // count 3 and match 1, by the time the outcome is recorded. The result is then looked up
        // under that same pair.
        PlayerPrefs::SetInt(PrefKeys::BattlePlayIsClick, 1);
        PlayerPrefs::SetInt(PrefKeys::TournamentCount, 3);
        PlayerPrefs::SetInt(PrefKeys::CurrentMatchIndex, 1);
        b.Begin();
        if (c.win) {
            b.world->engine().StartRoutine(nullptr, b.gm->WinGame());
            ASSERT_TRUE(b.StepUntil([&] { return b.gm->GameEnd; }, 2000));
        } else {
            b.gm->LooseGame();
        }
        EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::TournamentCountAndMatchStatus(3, 1), 0), c.expected);
    }
    // Not from the tournament button: nothing is recorded.
    Battle b;
    // This battle has its own preference store, so the click flag set in the loop above is not
    // present here.
    PlayerPrefs::SetInt(PrefKeys::CurrentMatchIndex, 0);
    b.Begin();
    b.gm->LooseGame();
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::TournamentCountAndMatchStatus(1, 0), 0), 0);
}

TEST(GameTimerClock, Format) {
    struct Case {
        float v;
        const char* text;
    };
    // Negative values count as 0, fractions are dropped and one second is added. So 58.9 gives 58
    // + 1 = 59, 59.5 gives 59 + 1 = 60, shown as "01:00", and 600 gives 601, shown as "10:01".
    // Rounding up would differ at whole values: 0 and 600 would read "00:00" and "10:00".
    const Case cases[] = {{0.5f, "00:01"},  {0.0f, "00:01"},  {-0.004f, "00:01"}, {-5, "00:01"},
                          {58.9f, "00:59"}, {59.5f, "01:00"}, {119.2f, "02:00"},  {600, "10:01"}};
    for (const Case& c : cases) EXPECT_EQ(GameTimer::FormatClock(c.v), c.text) << c.v;
}

TEST(GameTimerClock, LastSecondShowsOneAndNothingNegative) {
    Battle b(AB::Control1, 4);
    b.Begin();
    std::string last;
    // The frame limit ends the loop if the clock never runs out; the GameEnd check after it then
    // reports the failure.
    while (!b.gm->GameEnd && b.world->time().frameCount() < 2000) {
        b.Step();
        const std::string& text = b.timer->timeText->text;
        // An empty text means the clock has not written a value yet, so there is no format to
        // check.
        if (text.empty()) continue;
        ASSERT_TRUE(IsClock(text)) << text;
        if (b.timer->timeRemaining > 0 && b.timer->timeRemaining < 1) {
            EXPECT_EQ(text, "00:01");
        }
        last = text;
    }
    EXPECT_TRUE(b.gm->GameEnd);
    EXPECT_EQ(last, "00:01");
    EXPECT_GT(b.timer->timePassed, 3.99f);
    // The survived time goes through the same formatter and so also carries the added second.
    EXPECT_EQ(b.timer->GetSurvided(), GameTimer::FormatClock(b.timer->timePassed));
}

TEST(GameTimerClock, NothingRunsBeforeTheStartSignal) {
    Battle b(AB::Control1, 4);
    // Begin is left out on purpose. The frames still run, and 6 s would be enough to use up the 4
    // s clock if it did not wait for the signal.
    b.StepSeconds(6);
    EXPECT_FLOAT_EQ(b.timer->timeRemaining, 4);
    EXPECT_FALSE(b.gm->GameEnd);
}

TEST(GameTimerClock, StandsStillDuringTheReviveCountdown) {
    Battle b(AB::Control1, 20);
    auto* revive = b.world->Create("Revive")->AddComponent<ReviveControlle>();
    b.Begin();
    b.StepSeconds(1);
    const float remaining = b.timer->timeRemaining;
    // A running routine in this field is what holds the clock, so the test needs neither a fallen
    // hero nor the real offer.
    revive->CountDownCouroutine = revive->StartRoutine(WaitLong());
    b.StepSeconds(3);
    EXPECT_FLOAT_EQ(b.timer->timeRemaining, remaining);
    revive->StopRoutine(revive->CountDownCouroutine);
    b.StepSeconds(1);
    // One real second takes off about 1.1 s; the margin of 0.5 proves that the clock runs again
    // without depending on the exact frame.
    EXPECT_LT(b.timer->timeRemaining, remaining - 0.5f);
}

// 120 s: banner at 66 s left, count 5..1 from 65 to 60 s left, half time below 60 s.
TEST(HalfTime, ScheduleOfA120SecondBattle) {
    // A frame takes off 1.1/60, about 0.018 s, which is why each threshold below can be checked to
    // within 0.1 s after the first frame that crosses it.
    Battle b(AB::Halftime, 120, 1.0 / 60.0);
    b.Begin();
    ASSERT_TRUE(b.StepUntil([&] { return b.timer->isHalfTime; }, 20000));
    EXPECT_LT(b.timer->timeRemaining, 66);
    EXPECT_GT(b.timer->timeRemaining, 65.9f);
    EXPECT_TRUE(b.banner->isStarted);
    EXPECT_EQ(b.inGameUI, std::optional<bool>(false));

    std::vector<std::string> counts;
    while (!b.banner->timeisUp && b.world->time().frameCount() < 20000) {
        b.Step();
        const std::string& text = b.banner->timeText->text;
        // Keeps a text just when it differs from the last one kept, so a number shown over many
        // frames counts once, while one that came back later would appear again and break the
        // comparison.
        if (!text.empty() && (counts.empty() || counts.back() != text)) {
            counts.push_back(text);
            // Seconds left before the break. The "5" may appear from just under 65 s on the clock,
            // where t is just under 5, and the last number must still come at t of 0 or more.
            const float t = b.timer->timeRemaining - 60;
            EXPECT_TRUE(t >= 0 && t < 5) << text << " at " << b.timer->timeRemaining;
        }
    }
    EXPECT_EQ(counts, (std::vector<std::string>{"Half time in  5", "Half time in  4", "Half time in  3",
                                                "Half time in  2", "Half time in  1"}));
    EXPECT_LT(b.timer->timeRemaining, 60);
    EXPECT_GT(b.timer->timeRemaining, 59.9f);
    // The slow speed comes with the end of the banner's fade, not at the moment timeisUp is set.
    b.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(b.timeScale(), 0.06f);
}

// With no advert at half time a tap resumes the battle; with one, its end does.
TEST(HalfTime, ATapAlwaysEndsTheBreak) {
    for (bool advert : {false, true}) {
        SCOPED_TRACE(advert ? "advert" : "no advert");
        Battle b(AB::Halftime, 20, 1.0 / 60.0);
        b.Begin();
        ASSERT_TRUE(b.StepUntil([&] { return b.banner->timeisUp; }, 20000));
        b.StepSeconds(0.5);
        ASSERT_FLOAT_EQ(b.timeScale(), 0.06f);
        // Changed only once the break has begun. With no advert ready earlier, the clock would
        // give up half time for the whole battle, as SkippedForTheBattleWithoutAnAdvert checks.
        b.sdk.interstitialAvailable = advert;
        b.Tap();
        // Leaves frames for the tap to be read and for the advert's answer, which the fixture
        // posts to the main thread.
        b.Step(3);
        EXPECT_FLOAT_EQ(b.timeScale(), 1.1f);
        EXPECT_EQ(b.sdk.interstitials,
                  advert ? std::vector<std::string>{"FSHalfTime"} : std::vector<std::string>{});
        b.StepSeconds(0.5);
        EXPECT_EQ(b.inGameUI, std::optional<bool>(true));
        EXPECT_FALSE(b.banner->enabled());
        EXPECT_FALSE(b.banner->IsRunning());
        const float left = b.timer->timeRemaining;
        b.StepSeconds(1);
        // At 1.1 a real second takes off more than 1; at the break's 0.06 it would hardly move the
        // clock.
        EXPECT_LT(b.timer->timeRemaining, left - 1);  // play speed again
    }
}

// An advert that never answers is given up: the battle does not stay frozen behind it.
TEST(HalfTime, AnAdvertThatNeverAnswersIsGivenUp) {
    for (bool halfTime : {true, false}) {
        SCOPED_TRACE(halfTime ? "half time" : "mid-battle advert");
        Battle b(halfTime ? AB::Halftime : AB::FSOnUpgrade, 200, 1.0 / 30.0);
        b.Begin();
        b.sdk.holdInterstitials = true;
        if (halfTime) {
            // Called directly to enter the break at once, without playing down to the middle of a
            // 200 s battle.
            b.banner->StartTimer();
            b.banner->TimeisUp();
            b.StepSeconds(0.5);
            b.Tap();
        } else {
            b.timer->UpgradeFsAvailable = true;
            b.timer->ShowFSIfUpgradeFsAvailable();
        }
        b.Step(2);
        ASSERT_EQ(b.sdk.held.size(), 1u);
        EXPECT_FLOAT_EQ(b.timeScale(), 0);
        // The speed is 0 here, so game time stands still and the limit has to be counted in real
        // time. This stops 5 s short of it; the 6 s below then pass it by about one second.
        b.StepSeconds(BattleInterstitial::AnswerLimitSeconds - 5);
        EXPECT_FLOAT_EQ(b.timeScale(), 0) << "a slow advert is still waited for";
        b.StepSeconds(6);
        EXPECT_FLOAT_EQ(b.timeScale(), 1.1f);
        EXPECT_FALSE(BattleInterstitial::IsShowing());
        if (halfTime) {
            b.StepSeconds(0.5);
            EXPECT_FALSE(b.banner->IsRunning());
            EXPECT_EQ(b.inGameUI, std::optional<bool>(true));
        }
        b.sdk.held[0]();  // a late answer changes nothing
        EXPECT_FLOAT_EQ(b.timeScale(), 1.1f);
    }
}

TEST(HalfTime, SkippedForTheBattleWithoutAnAdvert) {
    Battle b(AB::Halftime, 20, 1.0 / 60.0);
    b.sdk.interstitialAvailable = false;
    b.Begin();
    ASSERT_TRUE(b.StepUntil([&] { return b.timer->isNoAdd; }, 20000));
    // An advert that becomes ready after the decision must not bring half time back in this
    // battle.
    b.sdk.interstitialAvailable = true;
    ASSERT_TRUE(b.StepUntil([&] { return b.gm->GameEnd; }, 20000));
    EXPECT_FALSE(b.timer->isHalfTime);
    EXPECT_FALSE(b.banner->isStarted);
}

// An outcome during half time ends the break at play speed; the banner's fade does not
// bring the slow motion back afterwards.
TEST(HalfTime, AnOutcomeEndsTheBreakAtPlaySpeed) {
    for (bool timeUp : {false, true}) {
        SCOPED_TRACE(timeUp ? "time up" : "loss");
        Battle b(AB::Halftime, 20, 1.0 / 60.0);
        b.Begin();
        ASSERT_TRUE(b.StepUntil([&] { return b.banner->timeisUp; }, 20000));
        // Before the fade has ended.
        if (timeUp)
            b.gm->TimeIsUp();
        else
            b.gm->LooseGame();
        EXPECT_FLOAT_EQ(b.timeScale(), 1.1f);
        b.StepSeconds(1);
        EXPECT_FLOAT_EQ(b.timeScale(), 1.1f);
        EXPECT_FALSE(b.banner->IsRunning());
        // An advert is available, as it is by default, so an empty list below means that the tap
        // no longer reached a break.
        b.Tap();
        b.Step(3);
        EXPECT_TRUE(b.sdk.interstitials.empty());
    }
}

TEST(MidBattleAdvert, OfferedAfter45SecondsOnly) {
    Battle b(AB::FSOnUpgrade, 200, 1.0 / 60.0);
    b.Begin();
    b.timer->ShowFSIfUpgradeFsAvailable();
    EXPECT_TRUE(b.sdk.interstitials.empty());
    ASSERT_TRUE(b.StepUntil([&] { return b.timer->UpgradeFsAvailable; }, 20000));
    // Measured in game seconds. The tolerance covers the frame of about 0.018 s in which the mark
    // is crossed.
    EXPECT_NEAR(b.timer->timePassed, 45, 0.1);

    b.sdk.interstitialAvailable = false;  // none ready: kept for the next moment
    b.timer->ShowFSIfUpgradeFsAvailable();
    EXPECT_TRUE(b.timer->UpgradeFsAvailable);
    EXPECT_FLOAT_EQ(b.timeScale(), 1.1f);

    b.sdk.interstitialAvailable = true;
    b.sdk.holdInterstitials = true;
    b.timer->ShowFSIfUpgradeFsAvailable();
    EXPECT_EQ(b.sdk.interstitials, std::vector<std::string>{"MidGameUpgradeFS"});
    EXPECT_FLOAT_EQ(b.timeScale(), 0);
    b.timer->ShowFSIfUpgradeFsAvailable();  // one at a time
    EXPECT_EQ(b.sdk.interstitials.size(), 1u);
    b.Step(5);
    ASSERT_EQ(b.sdk.held.size(), 1u);
    b.sdk.held[0]();
    // Play speed returns inside the answer itself, before another frame runs.
    EXPECT_FLOAT_EQ(b.timeScale(), 1.1f);
    EXPECT_FALSE(b.timer->UpgradeFsAvailable);
    EXPECT_FLOAT_EQ(b.timer->FsTime, 45);
}

// The mid-battle advert must not replace another speed: not during half time, the win
// routine or the revive offer, nor after an outcome.
TEST(MidBattleAdvert, NotOfferedOverAnotherSpeed) {
    enum class Moment { HalfTime, Win, Revive, Ended };
    for (Moment m : {Moment::HalfTime, Moment::Win, Moment::Revive, Moment::Ended}) {
        // The trace shows the position in the enum: 0 half time, 1 win, 2 revive, 3 ended.
        SCOPED_TRACE(static_cast<int>(m));
        Battle b(AB::FSOnUpgrade, 200);
        b.Begin();
        // Variant, flag and available advert would together allow the offer, so the moment under
        // test is the one thing left to refuse it.
        b.timer->UpgradeFsAvailable = true;
        // Stays 1.1 for the revive offer and the ended battle, which leave play speed alone here;
        // the other two cases replace it.
        float expected = 1.1f;
        switch (m) {
            case Moment::HalfTime:
                b.banner->StartTimer();
                b.banner->TimeisUp();
                b.StepSeconds(0.5);
                expected = 0.06f;
                break;
            case Moment::Win:
                b.world->engine().StartRoutine(nullptr, b.gm->WinGame());
                expected = 0.25f;
                break;
            case Moment::Revive: {
                auto* revive = b.world->Create("Revive")->AddComponent<ReviveControlle>();
                revive->CountDownCouroutine = revive->StartRoutine(WaitLong());
                break;
            }
            case Moment::Ended:
                b.gm->LooseGame();
                break;
        }
        b.timer->ShowFSIfUpgradeFsAvailable();
        EXPECT_TRUE(b.sdk.interstitials.empty());
        EXPECT_FLOAT_EQ(b.timeScale(), expected);
    }
}

// The developer keys: F5 wins the running battle once, F6 sends the hero through its death
// (no revive offer here: straight to the loss). Neither does anything before the start.
TEST(DeveloperShortcuts, KeysWinOrDownTheHeroOnlyInARunningBattle) {
    auto press = [](Battle& b, input::Key key) {
        input::InputEvent e;
        e.type = input::InputEvent::Type::KeyDown;
        e.key = key;
        input::Input::Queue(e);
        e.type = input::InputEvent::Type::KeyUp;
        // A frame between down and up makes them arrive in separate frames, as in a real key
        // press.
        b.Step(1);
        input::Input::Queue(e);
        b.Step(1);
    };
    for (input::Key key : {input::Key::F5, input::Key::F6}) {
        SCOPED_TRACE(key == input::Key::F5 ? "F5" : "F6");
        Battle b;
        b.world->Create("Shortcuts")->AddComponent<ShorcutManager>();
        Hero* hero = b.world->Create("Hero")->AddComponent<Hero>();
        // Lets the new components start before the first key arrives, so that an ignored key is
        // due to the missing start signal and not to components that are not running yet.
        b.world->Step(1);
        press(b, key);
        b.StepSeconds(2);
        EXPECT_FALSE(b.gm->GameEnd) << "not before the start";
        b.Begin();
        press(b, key);
        press(b, key);  // a second press while it runs changes nothing
        // At 0.25 that 1 s takes 4 s of real time, which leaves about a second to spare.
        b.StepSeconds(5);  // the win's slow motion: 1 s of game time at 0.25
        EXPECT_TRUE(b.gm->GameEnd);
        EXPECT_EQ(b.winShown, key == input::Key::F5 ? 1 : 0);
        EXPECT_EQ(b.lossShown, key == input::Key::F6 ? 1 : 0);
        // F5 must leave the hero at its full 100; F6 has to end the battle by taking the health to
        // 0.
        EXPECT_FLOAT_EQ(hero->CurrentHealth, key == input::Key::F6 ? 0.0f : 100.0f);
    }
}
