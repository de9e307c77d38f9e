/*
 * Checks the local SDK by driving a test world frame by frame: when adverts may show, when their
 * completions arrive, and what happens to the game meanwhile. The pacing rules are tested on their
 * own with plain second counts, then through the SDK on the world's clock. Headless requests
 * finish in a later step, while windowed ones open a panel that ends by running out or by
 * ClosePanel(). Tests that loop over cases build a new world for each, so pacing and counts start
 * afresh.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/sdk/LocalSdk.h"
#include "platform/ui/EventSystem.h"
#include "support/TestWorld.h"

using namespace platform;
using namespace platform::sdk;

// The four conditions are, in order, the first delay, the delay between interstitials, the games
// between them, and the delay after a rewarded video. Either the delay between or the games
// between is enough.
TEST(InterstitialPacing, FirstDelayThenDelayBetweenOrGamesBetween) {
    InterstitialPacing p;
    p.SetConditions(30, 30, 3, -1);
    p.Start(0);
    // The limit itself counts as reached: 29.9 s is refused and 30 s is allowed.
    EXPECT_FALSE(p.Allowed(29.9));
    EXPECT_TRUE(p.Allowed(30));
    p.OnInterstitialClosed(31);
    // Only 40 - 31 = 9 of the 30 seconds have passed and no game has started, so neither condition
    // is met.
    EXPECT_FALSE(p.Allowed(40));
    p.OnGameStarted();
    p.OnGameStarted();
    EXPECT_FALSE(p.Allowed(40));
    p.OnGameStarted();  // three games since the last one
    EXPECT_TRUE(p.Allowed(40));
    p.OnInterstitialClosed(41);
    EXPECT_EQ(p.gamesSinceLast(), 0);
    // Closing at 41 set the game count back to zero, so this rests on time alone: 41 + 30 = 71.
    EXPECT_TRUE(p.Allowed(71));

    InterstitialPacing afterRewarded;
    // Zeros leave only the delay after a rewarded video in the way: closed at 5, it refuses at 14
    // (9 s) and allows at 15 (10 s).
    afterRewarded.SetConditions(0, 0, 0, 10);
    afterRewarded.OnRewardedClosed(5);
    EXPECT_FALSE(afterRewarded.Allowed(14));
    EXPECT_TRUE(afterRewarded.Allowed(15));
}

TEST(LocalSdk, HeadlessAdvertsFollowTheModeOnTheNextFrame) {
    // Without adverts the callback must still come, with false, or a caller waiting for it would
    // hang.
    struct Case {
        AdsMode mode;
        bool available;
        bool watched;
    } cases[] = {{AdsMode::Watch, true, true}, {AdsMode::Skip, true, false}, {AdsMode::None, false, false}};
    for (const auto& c : cases) {
        test::TestWorld world;
        LocalSdkSettings s;
        s.ads = c.mode;
        auto& sdk = world.engine().AddSystem<LocalSdk>(s);
        EXPECT_EQ(sdk.IsRewardedVideoAvailable(), c.available);
        EXPECT_EQ(sdk.IsInterstitialAvailable(), c.available);
        int calls = 0;
        // Starts as the opposite of the expected answer, so a callback that never sets it cannot
        // pass.
        bool watched = !c.watched;
        sdk.ShowRewardedVideo([&](bool w) { ++calls, watched = w; }, "RW_Revive");
        if (c.available) {
            EXPECT_EQ(calls, 0);  // never inside the request
        }
        world.Step(2);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(watched, c.watched);
    }
}

TEST(LocalSdk, InterstitialPacingIsHonoured) {
    test::TestWorld world;
    auto& sdk = world.engine().AddSystem<LocalSdk>(LocalSdkSettings{});
    sdk.SetInterstitialDisplayConditions(30, 30, 3, -1);
    int closed = 0;
    EXPECT_FALSE(sdk.IsInterstitialAvailable());  // the query agrees with the pacing
    sdk.ShowInterstitial([&] { ++closed; }, false, "FS_OnWin");
    EXPECT_EQ(closed, 0);  // too early: not shown, the caller goes on on the next frame
    world.Step();
    EXPECT_EQ(closed, 1);
    // The refused request completed all the same, but it does not count as shown.
    EXPECT_EQ(sdk.interstitialsShown(), 0);
    world.StepSeconds(30.5);
    EXPECT_TRUE(sdk.IsInterstitialAvailable());
    sdk.ShowInterstitial([&] { ++closed; }, false, "FS_OnWin");
    // The count goes up with the request itself; the completion follows in later frames.
    EXPECT_EQ(sdk.interstitialsShown(), 1);
    world.Step(2);
    EXPECT_EQ(closed, 2);
    EXPECT_FALSE(sdk.IsInterstitialAvailable());                  // 30 s must pass since that one
    sdk.ShowInterstitial([&] { ++closed; }, true, "FS_Restart");  // conditions ignored
    EXPECT_EQ(sdk.interstitialsShown(), 2);
    EXPECT_EQ(sdk.advertsShown(), (std::vector<std::string>{"FS_OnWin", "FS_Restart"}));
}

// With adverts on, the second request comes two frames after the first, far short of 30 s, and
// must still show. The empty callbacks also have to be accepted.
TEST(LocalSdk, TheDevelopersPacingSwitchShowsEveryInterstitialButNotWithoutAdverts) {
    for (AdsMode mode : {AdsMode::Watch, AdsMode::None}) {
        test::TestWorld world;
        LocalSdkSettings s;
        s.ads = mode;
        s.ignorePacing = true;
        auto& sdk = world.engine().AddSystem<LocalSdk>(s);
        sdk.SetInterstitialDisplayConditions(30, 30, 3, -1);
        EXPECT_EQ(sdk.IsInterstitialAvailable(), mode == AdsMode::Watch);
        sdk.ShowInterstitial({}, false, "FS_OnWin");
        world.Step(2);
        sdk.ShowInterstitial({}, false, "FS_Restart");
        const int expected = mode == AdsMode::Watch ? 2 : 0;
        EXPECT_EQ(sdk.interstitialsShown(), expected);
        EXPECT_EQ(sdk.advertsShown().size(), static_cast<size_t>(expected));
    }
}

// Asks for an advert in its own input step, ahead of the SDK's in the same frame (as a bot does).
class EarlyAsker : public EngineSystem {
public:
    std::function<void()> ask;
    SystemPhase phase() const override { return SystemPhase::InputSources; }
    void OnInput() override {
        // The exchange empties the member before the function runs, so a request is made once and
        // not again on every following frame.
        if (ask) std::exchange(ask, nullptr)();
    }
};

TEST(LocalSdk, CompletionsNeverArriveInsideTheRequestOrItsFrame) {
    struct Case {
        const char* what;
        AdsMode mode;
        bool rewarded;
        bool early;  // asked from a system's input step that runs before the SDK's
    } cases[] = {
        {"interstitial refused by the pacing", AdsMode::Watch, false, false},
        {"interstitial without adverts", AdsMode::None, false, false},
        {"rewarded without adverts", AdsMode::None, true, false},
        {"rewarded shown headless", AdsMode::Watch, true, false},
        {"rewarded asked early in a frame", AdsMode::Skip, true, true},
        {"interstitial asked early in a frame", AdsMode::Watch, false, true},
    };
    for (const auto& c : cases) {
        test::TestWorld world;
        // Added before the SDK, since the early cases depend on this input step running first in
        // the frame.
        auto& asker = world.engine().AddSystem<EarlyAsker>();
        LocalSdkSettings s;
        s.ads = c.mode;
        auto& sdk = world.engine().AddSystem<LocalSdk>(s);
        sdk.SetInterstitialDisplayConditions(30, 30, 3, -1);
        int calls = 0;
        int frame = -1;
        auto ask = [&] {
            // Noted at the moment of asking, because an early request is made inside the first
            // Step() and not here.
            frame = world.time().frameCount();
            if (c.rewarded)
                sdk.ShowRewardedVideo([&](bool) { ++calls; }, "RV_Claim");
            else
                sdk.ShowInterstitial([&] { ++calls; }, false, "FS_OnWin");
            EXPECT_EQ(calls, 0) << c.what;
        };
        int doneAt = -1;
        if (c.early)
            asker.ask = ask;
        else
            ask();
        // Stops at the first completion so that doneAt holds its frame. An early request uses the
        // first step just to ask, so its answer can come in the second at the soonest.
        for (int i = 0; i < 3 && calls == 0; ++i) {
            world.Step();
            if (calls) doneAt = world.time().frameCount();
        }
        EXPECT_EQ(calls, 1) << c.what;
        // Strictly later: a completion in the asking frame would give equal numbers and fail.
        EXPECT_GT(doneAt, frame) << c.what;
        // Further frames would expose a completion delivered twice.
        world.Step(3);
        EXPECT_EQ(calls, 1) << c.what;
    }
}

TEST(LocalSdk, RewardedLoadedNotificationFollowsAvailability) {
    {
        // Without adverts the first load fails.
        test::TestWorld world;
        LocalSdkSettings none;
        none.ads = AdsMode::None;
        auto& sdk = world.engine().AddSystem<LocalSdk>(none);
        std::vector<bool> told;
        sdk.SubscribeRewardedVideoLoaded([&](bool available) { told.push_back(available); });
        world.Step(3);
        // Three frames give one notice, not three: the failed load is told once, not repeated
        // every frame.
        EXPECT_EQ(told, std::vector<bool>{false});
    }
    test::TestWorld world;
    LocalSdkSettings s;
    // The waits below fall on both sides of these 2 s: still loading after about 1.5 s, loaded
    // after about 2.5 s.
    s.rewardedReloadSeconds = 2;
    auto& sdk = world.engine().AddSystem<LocalSdk>(s);
    std::vector<bool> heard;
    auto handle = sdk.SubscribeRewardedVideoLoaded([&](bool available) { heard.push_back(available); });
    world.Step();
    EXPECT_EQ(heard, std::vector<bool>{true});  // the first video has loaded

    bool watched = false;
    sdk.ShowRewardedVideo([&](bool w) { watched = w; }, "RW_FreeMoney");
    EXPECT_FALSE(sdk.IsRewardedVideoAvailable());  // used up by the one on screen
    world.Step(2);
    EXPECT_TRUE(watched);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    world.StepSeconds(1.5);
    EXPECT_FALSE(sdk.IsRewardedVideoAvailable());  // the next one is still loading
    world.StepSeconds(1);
    EXPECT_TRUE(sdk.IsRewardedVideoAvailable());
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true}));

    // A failed load is told even though the flow asked nothing; a later load brings it back.
    sdk.SetRewardedVideoLoaded(false);
    EXPECT_FALSE(sdk.IsRewardedVideoAvailable());
    world.Step();
    EXPECT_EQ(heard.back(), false);
    sdk.SetRewardedVideoLoaded(true);
    world.Step();
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false, true}));
    // The change that follows must go unheard, so the list stays at its five entries.
    sdk.UnsubscribeRewardedVideoLoaded(handle);
    sdk.SetRewardedVideoLoaded(false);
    world.Step();
    EXPECT_EQ(heard.size(), 5u);
}

TEST(LocalSdk, WindowedAdvertClosedEarlyIsNotWatched) {
    test::TestWorld world;
    LocalSdkSettings s;
    s.windowed = true;
    auto& sdk = world.engine().AddSystem<LocalSdk>(s);
    std::vector<bool> results;
    sdk.ShowRewardedVideo([&](bool w) { results.push_back(w); }, "RV_Claim");
    ASSERT_NE(sdk.panel(), nullptr);
    // The panel owns the screen: the game's widgets get no pointers meanwhile.
    EXPECT_TRUE(ui::EventSystem::Get().blocked());
    world.StepSeconds(2);
    // The panel runs for about five seconds, as the 4.9 and 5.1 s checks below show, so roughly 3
    // s are left after 2.
    EXPECT_GT(sdk.panel()->remaining, 2.5f);
    sdk.ClosePanel();
    // Closing the panel delivers the result at once, with no step in between, unlike a headless
    // advert.
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(sdk.panel(), nullptr);
    EXPECT_FALSE(ui::EventSystem::Get().blocked());
    world.Step();  // the next video loads

    sdk.ShowRewardedVideo([&](bool w) { results.push_back(w); }, "RV_Claim");
    // Left open this time: at 4.9 s there is still only the earlier result, and 0.2 s more brings
    // the watched one.
    world.StepSeconds(4.9);
    EXPECT_EQ(results.size(), 1u);
    world.StepSeconds(0.2);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

TEST(LocalSdk, EventsAreAppendedAsJsonLines) {
    test::TestWorld world;
    LocalSdkSettings s;
    s.analyticsFile = world.dataDir() / "analytics.jsonl";
    auto& sdk = world.engine().AddSystem<LocalSdk>(s);
    sdk.DesignEvent("CurrentAB:Halftime");
    sdk.GameStarted("3");
    sdk.GameFinished(true, 1, "3");
    sdk.CustomEvent("show_leaderboard", {{"rank", "12"}});
    // The SDK is still alive here, so each event has to reach the file when it is reported, not at
    // shutdown.
    std::ifstream in(s.analyticsFile);
    std::vector<nlohmann::json> lines;
    // Each line must be a complete JSON document by itself; parse throws on a broken one and fails
    // the test.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["kind"], "design");
    EXPECT_EQ(lines[0]["name"], "CurrentAB:Halftime");
    EXPECT_EQ(lines[1]["status"], "start");
    EXPECT_EQ(lines[2]["status"], "complete");
    EXPECT_EQ(lines[2]["level"], "3");
    EXPECT_EQ(lines[3]["properties"]["rank"], "12");
}

TEST(LocalSdk, AWindowedAdvertHoldsTheGameStillUntilItCloses) {
    test::TestWorld world;
    LocalSdkSettings s;
    s.windowed = true;
    s.ignorePacing = true;
    auto& sdk = world.engine().AddSystem<LocalSdk>(s);
    // An unusual speed, so that putting back a plain 1 instead of the earlier value would be
    // noticed.
    world.time().SetTimeScale(1.1f);
    // No real time scale is negative, so -1 left at the end would mean the completion never ran.
    float scaleAtCompletion = -1;
    sdk.ShowInterstitial([&] { scaleAtCompletion = world.time().timeScale(); }, false, "FS_OnWin");
    ASSERT_NE(sdk.panel(), nullptr);
    EXPECT_EQ(world.time().timeScale(), 0.0f);
    const float gameTime = world.time().time();
    world.StepSeconds(1);
    EXPECT_EQ(world.time().time(), gameTime);  // nothing of the game moves behind it
    sdk.ClosePanel();
    EXPECT_FLOAT_EQ(world.time().timeScale(), 1.1f);
    EXPECT_FLOAT_EQ(scaleAtCompletion, 1.1f);  // the completion may set its own speed from here

    // A privacy panel is no advert: the game goes on under it.
    sdk.ShowPrivacySettings([] {});
    // The panel may not appear at all, so the time scale is checked only when there is one.
    if (sdk.panel()) {
        EXPECT_FLOAT_EQ(world.time().timeScale(), 1.1f);
        sdk.ClosePanel();
    }
}
