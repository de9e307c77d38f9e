/*
 * Covers the tournament clock and the controller built on it. The first part feeds fixed times to
 * the text format, the day window and the countdown, without a world. The second part builds
 * controllers in a TournamentWorld, moves its clock by hand and checks tournament number, match
 * marks, money and stored preferences. The controller picks up a changed clock when a frame is
 * stepped, so those tests change now first and then call Step.
 */
#include <gtest/gtest.h>

#include "data/PrefKeys.h"
#include "tournament/TournamentFixture.h"

#include "platform/core/Log.h"

using namespace platform;
constexpr int64_t kHour = 3600, kDay = 24 * kHour;

// ---- start time text and the day window -------------------------------------------------

TEST(TournamentTime, WrittenTextReadsBackExactly) {
    // The values sit on calendar edges: two leap days, the last second of a year, the start of
    // 2100 and, with -86400, a day before 1970.
    const int64_t cases[] = {0,
                             1798900000,
                             951782400 /* 2000-02-29 */,
                             1709164800 + 86399 /* 2024-02-29 */,
                             1735689599 /* 2024-12-31T23:59:59 */,
                             4102444800 /* 2100-01-01 */,
                             -86400};
    for (int64_t t : cases) {
        const std::string text = TournamentTime::FormatUtc(t);
        auto back = TournamentTime::ParseUtc(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, t) << text;
    }
    // Fixed texts are needed as well, because a mistake shared by writing and reading would still
    // pass the round trip.
    EXPECT_EQ(TournamentTime::FormatUtc(1798900000), "2027-01-02T14:26:40Z");
    EXPECT_EQ(TournamentTime::FormatUtc(951782400), "2000-02-29T00:00:00Z");
}

TEST(TournamentTime, OtherTextsDoNotParse) {
    // Besides foreign date styles, the list has near misses that differ in one detail: a trailing
    // space, a missing zone, 29 February in 2027, which is no leap year, hour 24 and minute 60.
    // Reading the numbers alone is therefore not enough.
    const char* bad[] = {"",
                         "02.01.2027 14:26:40",  // a device date format
                         "1/2/2027 2:26:40 PM",
                         "2 Ocak 2027 14:26",
                         "2027-01-02T14:26:40",  // no zone: not ours
                         "2027-01-02T14:26:40+03:00",
                         "2027-01-02T14:26:40Z ",
                         "2027-02-29T00:00:00Z",  // no such day
                         "2027-13-01T00:00:00Z",
                         "2027-01-02T24:00:00Z",
                         "2027-01-02T14:60:00Z",
                         "20x7-01-02T14:26:40Z"};
    for (const char* s : bad) EXPECT_FALSE(TournamentTime::ParseUtc(s)) << s;
}

TEST(TournamentTime, TheDayRollsOverByWholeDaysAndNeverBackwards) {
    // beginMoved is how far the start shifts. After 49 hours two days are counted and the start
    // moves by 48, so one hour of the new day is already used. With the clock set back the start
    // moves to the present moment and no day is counted.
    struct Case {
        int64_t elapsed;
        int days;
        int64_t beginMoved;
        bool clockBack;
    } cases[] = {
        {kHour, 0, 0, false},
        {kDay, 0, 0, false},  // more than 24 hours are needed
        {kDay + 1, 1, kDay, false},
        {49 * kHour, 2, 48 * kHour, false},
        {-5 * kDay, 0, -5 * kDay, true},  // the clock was set back: the day restarts now
    };
    const int64_t begin = 1798900000;
    for (const Case& c : cases) {
        auto r = TournamentTime::Advance(begin, begin + c.elapsed);
        EXPECT_EQ(r.days, c.days) << c.elapsed;
        EXPECT_EQ(r.begin, begin + c.beginMoved) << c.elapsed;
        EXPECT_EQ(r.clockBack, c.clockBack) << c.elapsed;
        // The time used of the day must not be negative, even when the clock went backwards.
        EXPECT_GE(r.span, 0);
    }
}

TEST(TournamentTime, CountdownShowsWhatIsLeftOfTheDay) {
    // The span is 3723 s. The countdown starts from 23:59:59, or 86399 s, which leaves 82676 s,
    // shown as 22:57:56.
    const int64_t span = 1 * kHour + 2 * 60 + 3;
    EXPECT_EQ(TournamentTime::Countdown(span, false), "22:57:56");
    EXPECT_EQ(TournamentTime::Countdown(span, true), "Starts in  22:57:56");
    EXPECT_EQ(TournamentTime::Countdown(0, false), "23:59:59");
}

// ---- the controller ---------------------------------------------------------------------

TEST(M_Tournament, FirstRunStoresItsStartAndALaterRunReadsItBack) {
    TournamentWorld w;
    M_Tournament* t = w.Build();
    EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::TournamentBeginTimeString), "2027-01-02T14:26:40Z");
    EXPECT_EQ(M_Tournament::TournamentCount(), 1);
    EXPECT_EQ(t->TournamentBeginDateTime, w.now);

    // The first controller is destroyed and another built in the same world, so the second has to
    // take the start time from the preferences.
    Destroy(&t->gameObject());
    w.world.Step();
    w.now += 5 * kHour;  // the next visit, the same day
    M_Tournament* again = w.Build();
    // The start is still the first visit's time; a second run that stored its own would give the
    // moved clock here.
    EXPECT_EQ(again->TournamentBeginDateTime, w.now - 5 * kHour);
    EXPECT_EQ(M_Tournament::TournamentCount(), 1);
}

TEST(M_Tournament, AStartTimeThatDoesNotParseStartsANewTournamentAndIsLogged) {
    TournamentWorld w;
    PlayerPrefs::SetString(PrefKeys::TournamentBeginTimeString, "02.01.2027 14:26:40");
    // The number is set before Results, which uses it in its keys, so the three wins and the paid
    // prize below belong to tournament 4.
    PlayerPrefs::SetInt(PrefKeys::TournamentCount, 4);
    w.Results({1, 1, 1});
    PlayerPrefs::SetInt(PrefKeys::IsTournamentWin(4), 1);
    test::LogCapture log;
    M_Tournament* t = w.Build();
    EXPECT_TRUE(log.Contains("unreadable start time"));
    // The unreadable start closes tournament 4 and opens number 5, starting at the present moment.
    EXPECT_EQ(M_Tournament::TournamentCount(), 5);
    EXPECT_EQ(t->TournamentBeginDateTime, w.now);
    EXPECT_EQ(TournamentTime::ParseUtc(M_Tournament::TournamentBeginTimeString()), w.now);
    // The new tournament has clean records: no result, no prize taken yet.
    t->Open();
    EXPECT_EQ(M_Tournament::CurrentMatchIndex(), 0);
    EXPECT_TRUE(w.battleControl->activeSelf());
}

TEST(M_Tournament, ALossEndsTheTournamentWhateverWinsCameBefore) {
    TournamentWorld w;
    M_Tournament* t = w.Build();
    // Two wins come first, so the test shows that a single loss outweighs them.
    w.Results({1, 1, -1});
    std::vector<bool> raised;
    M_Tournament::TournamentRefresh.Subscribe([&](bool on) { raised.push_back(on); });
    test::LogCapture log;
    t->Open();
    EXPECT_TRUE(t->IsTournamentLost);
    // The index points past the three stored results to the first mark without one.
    EXPECT_EQ(M_Tournament::CurrentMatchIndex(), 3);
    EXPECT_FALSE(w.battleControl->activeSelf());
    EXPECT_TRUE(w.finishedControl->activeSelf());
    // Comparing the whole list also proves that the signal was raised just once.
    EXPECT_EQ(raised, std::vector<bool>{false});
    EXPECT_TRUE(log.Contains("Tournament - kaybedilmemiş - bir sonraki turnuva bekleniyor"));
    EXPECT_EQ(w.Money(), 0);
    EXPECT_EQ(M_Tournament::BattlePlayIsClick(), 0);
}

TEST(M_Tournament, ThreeWinsPayThePrizeOnce) {
    TournamentWorld w;
    int flights = 0;
    // The hook stands in for the coin animation and counts its calls, so a second payment would
    // show even if the balance looked right.
    M_Tournament::CoinFlightHook = [&](int coins, float delay) {
        EXPECT_EQ(coins, 1000);
        EXPECT_FLOAT_EQ(delay, 1.0f);
        ++flights;
    };
    M_Tournament* t = w.Build();
    w.Results({1, 1, 1});
    t->Open();
    EXPECT_EQ(w.Money(), 1000);
    EXPECT_EQ(flights, 1);
    EXPECT_EQ(M_Tournament::IsTournamentWin(), 1);
    EXPECT_EQ(M_Tournament::CurrentMatchIndex(), 3);  // marks left, but the tournament is done
    EXPECT_TRUE(w.finishedControl->activeSelf());

    test::LogCapture log;
    // Opening again and refreshing are two further chances to pay. Both must find the stored win
    // flag and leave balance and flights alone.
    t->Close();
    w.world.StepSeconds(1);
    t->Open();
    t->Refresh();
    EXPECT_TRUE(log.Contains("Tournament - kazanılmış - ödül verilmiş"));
    EXPECT_EQ(w.Money(), 1000);
    EXPECT_EQ(flights, 1);
    // The counted-up balance ends on the paid total.
    w.world.StepSeconds(3.5);
    // A second manager reads the same folder after the flush, so the amount is checked as saved
    // and not just as held in memory.
    w.users->Flush();
    UserDataManager reread(w.world.dataDir());
    EXPECT_EQ(reread.UserData.Progress.Money, 1000);
}

TEST(M_Tournament, TheNextDayBringsANewTournamentWithCleanMarks) {
    TournamentWorld w;
    M_Tournament* t = w.Build();
    w.Results({1, -1});
    t->Open();
    ASSERT_TRUE(t->IsTournamentLost);
    // Two whole days pass at once, so the number goes from 1 to 3: a day without a visit also
    // counts as a tournament.
    w.now += 49 * kHour;
    // One frame is enough for the open page to notice the new day and clear its marks in place.
    w.world.Step();
    EXPECT_EQ(M_Tournament::TournamentCount(), 3);
    EXPECT_EQ(t->TournamentBeginDateTime, w.now - 49 * kHour + 48 * kHour);
    EXPECT_FALSE(t->IsTournamentLost);
    EXPECT_EQ(M_Tournament::CurrentMatchIndex(), 0);
    EXPECT_EQ(t->MatchImages[0]->CurrentMatchStatus, MatchStatus::NotPlayed);
    EXPECT_TRUE(w.battleControl->activeSelf());
}

TEST(M_Tournament, AClockSetBackNeitherPaysAgainNorKeepsATournamentOpen) {
    TournamentWorld w;
    M_Tournament* t = w.Build();
    w.Results({1, 1, 1});
    t->Open();
    ASSERT_EQ(w.Money(), 1000);
    const int count = M_Tournament::TournamentCount();

    // Set back ten days: the same tournament, already paid.
    w.now -= 10 * kDay;
    // The frame applies the rule for a clock set back, which moves the start to now; the refresh
    // then gives a chance to pay a second time.
    w.world.Step();
    t->Refresh();
    EXPECT_EQ(M_Tournament::TournamentCount(), count);
    EXPECT_EQ(w.Money(), 1000);
    EXPECT_EQ(t->TournamentBeginDateTime, w.now);
    // ...and it still ends a day later by the clock as it now reads.
    w.now += kDay + 1;
    // One second more than a day has passed since the moved start, so exactly one tournament is
    // added and one second of the new day is used.
    w.world.Step();
    EXPECT_EQ(M_Tournament::TournamentCount(), count + 1);

    // Forward a day and back again: the tournament left behind is not visited again.
    const int before = M_Tournament::TournamentCount();
    // With that second the elapsed time is two days and one second, which is more than 48 hours
    // and adds two tournaments.
    w.now += 2 * kDay;
    w.world.Step();
    EXPECT_EQ(M_Tournament::TournamentCount(), before + 2);
    w.now -= 2 * kDay;
    w.world.Step();
    // The number does not go down with the clock, so the records of an earlier tournament cannot
    // be taken up again.
    EXPECT_EQ(M_Tournament::TournamentCount(), before + 2);
    EXPECT_EQ(w.Money(), 1000);
}

TEST(M_Tournament, AResultMarkAnimatesOnlyTheFirstTimeItIsShown) {
    TournamentWorld w;
    M_Tournament* t = w.Build();
    w.Results({1});
    t->Open();
    GameObject* mark = t->MatchImages[0]->TrueContainer.get();
    EXPECT_EQ(mark->transform().localScale().x, 0.0f);  // grows in after its delay
    w.world.StepSeconds(4);
    EXPECT_NEAR(mark->transform().localScale().x, 1.0f, 1e-4f);
    // The key names tournament 1 and match 0; it records that this mark has had its animation.
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::IsWinAnimation(1, 0)), 1);
    // No frame is stepped after the refresh, so a restarted animation would show here as scale 0,
    // as it did right after Open.
    t->Refresh();
    EXPECT_NEAR(mark->transform().localScale().x, 1.0f, 1e-4f);
    EXPECT_TRUE(mark->activeSelf());
}

TEST(M_Tournament, OutsideTheVariantNothingOpensAndNothingIsStored) {
    TournamentWorld w(AB::MetaRanking);
    M_Tournament* t = w.Build();
    EXPECT_FALSE(t->enabled());
    // Both are called directly on a disabled controller, so they have to check the variant
    // themselves.
    t->Open();
    t->OpenPopup();
    EXPECT_FALSE(t->IsOpen);
    EXPECT_FALSE(t->popupIsOpen);
    // Build does not touch the page's own flag, so the controller must have hidden it.
    EXPECT_FALSE(t->Page_00->activeSelf());
    EXPECT_FALSE(PlayerPrefs::HasKey(PrefKeys::TournamentBeginTimeString));
}

TEST(M_Tournament, PopupComesFromLevelFourOnceASessionHasPassed) {
    // session is the stored counter before the visit, sessionAfter the one after it. Opening the
    // popup sets it to -20, and a visit then raises it to -19, so the popup stays away for a
    // while. It stays at 0 when no battle was played, and at 1 below level 4.
    struct Case {
        int level, session, started;
        bool opens;
        int sessionAfter;
    } cases[] = {
        {3, 1, 0, false, 1},   // too early
        {4, 0, 0, false, 0},   // no battle since set-up
        {4, 1, 0, true, -20},  // second visit after a battle
        {4, 1, 1, false, 2},   // already played the tournament
        {9, -20, 0, false, -19},
    };
    for (const Case& c : cases) {
        // Each case has its own world, so counters stored by one do not reach the next.
        TournamentWorld w;
        w.users->UserData.Progress.SetLevel(c.level);
        PlayerPrefs::SetInt(PrefKeys::TournamentNewSession, c.session);
        PlayerPrefs::SetInt(PrefKeys::TournamentStarted, c.started);
        // A stored start time makes this a later visit and not a first run. Like the values above,
        // it must be there before Build starts the controller.
        PlayerPrefs::SetString(PrefKeys::TournamentBeginTimeString, TournamentTime::FormatUtc(w.now));
        M_Tournament* t = w.Build();
        // The popup is decided within the first frames, so the checks wait for two of them.
        w.world.Step(2);
        EXPECT_EQ(t->popupIsOpen, c.opens) << c.level << "/" << c.session;
        EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::TournamentNewSession), c.sessionAfter)
            << c.level << "/" << c.session;
    }
}

TEST(M_Tournament, AMatchPlayedFromThePageIsRecordedAndShownOnReturn) {
    TournamentWorld w;
    M_Tournament* t = w.Build();
    w.world.Step();
    t->Open();
    ASSERT_EQ(M_Tournament::CurrentMatchIndex(), 0);
    t->BattlePlay();  // no scene transition here: the Game scene is asked for directly
    EXPECT_EQ(M_Tournament::BattlePlayIsClick(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::TournamentStarted), 1);
    // The battle writes its result for the current match, as the battle controller does.
    M_Tournament::SetMatchStatus(M_Tournament::CurrentMatchIndex(), MatchStatus::Win);
    // Leaving the page destroys the controller, so only what is in the preferences can carry the
    // match over to the next one.
    Destroy(&t->gameObject());
    w.world.Step();

    GameObject* tab = w.world.Create("TournamentTab");
    GameObject* checked = nullptr;
    M_Tournament::CheckButtonTournementHook = [&](GameObject* g) { checked = g; };
    M_Tournament* back = w.Build();
    // Set after Build but before any frame, which is early enough because the page reopens only
    // while frames are stepped.
    back->TournementButton = tab;
    w.world.Step(4);
    // Open is not called here: the stored click on the battle button makes the new controller open
    // the page.
    EXPECT_TRUE(back->IsOpen);
    EXPECT_EQ(back->MatchImages[0]->CurrentMatchStatus, MatchStatus::Win);
    EXPECT_EQ(M_Tournament::CurrentMatchIndex(), 1);
    // The click is used up once the page has reopened, so a later visit does not open it again for
    // the same match.
    EXPECT_EQ(M_Tournament::BattlePlayIsClick(), 0);
    EXPECT_EQ(checked, tab);
}
