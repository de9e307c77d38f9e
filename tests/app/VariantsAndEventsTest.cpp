/*
 * Checks the choice of A/B variant, the analytics event names, and the rewarded, privacy and
 * cross-promotion flows against FakeSdk. Some tests load Opening and let the shell set up its own
 * managers; others create one manager component by hand and call it directly. What the shell asked
 * for is read back from the fake's vectors. Timing is part of what is checked: variant events
 * leave some frames after the call, and a rewarded answer is never passed on within the request,
 * so the tests step frames between acting and checking.
 */
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "app/flow/SceneTransition.h"
#include "app/variants/AdPlacements.h"
#include "app/variants/AddsManager.h"
#include "app/variants/M_AB.h"
#include "app/variants/M_Ads.h"
#include "app/variants/M_Events.h"
#include "app/variants/RewardedVideo.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/UiTesting.h"

using namespace platform;

TEST(M_AB, MetaRankingIsActiveWhateverTheVariant) {
    Shell shell;
    auto* ab = GameObject::Create("M_AB")->AddComponent<M_AB>();
    // Starts at -1, the value that stands for a cohort unknown to the game, so MetaRanking is
    // checked there as well.
    for (int current = -1; current < static_cast<int>(AB::ChildCount); ++current) {
        ab->CurrentAB = static_cast<AB>(current);
        for (int asked = 0; asked < static_cast<int>(AB::ChildCount); ++asked) {
            // With current -1 only MetaRanking is active; with any other variant set, that variant
            // is active too.
            bool expected = asked == static_cast<int>(AB::MetaRanking) || asked == current;
            EXPECT_EQ(M_AB::CurrentABCheck(static_cast<AB>(asked)), expected)
                << "current " << current << " asked " << asked;
        }
    }
    EXPECT_TRUE(M_AB::IsWinAB(AB::MetaRanking));
    EXPECT_FALSE(M_AB::IsWinAB(AB::Meta));
}

TEST(M_AB, TheCohortPicksTheVariantOnlyWhenTheSdkListsIt) {
    const std::vector<std::string> sdkTests = {"Shooting Bricks", "Halftime", "Mystery"};
    // No cohort gives Control1, a listed cohort gives its own variant or -1 if the game has none
    // by that name, and an unlisted one keeps the variant passed in, here Balancing.
    struct Case {
        const char* cohort;  // null: no cohort
        AB expected;
    } cases[] = {
        {nullptr, AB::Control1},
        {"ShootingBricks", AB::ShootingBricks},  // the listed name is cleaned of its space
        {"Shooting Bricks", AB::Balancing},  // a spaced cohort matches no cleaned name: scene setting kept
        {"Halftime", AB::Halftime},
        {"Mystery", static_cast<AB>(-1)},  // listed but unknown to the game
        {"Tournament", AB::Balancing},     // not listed: scene setting kept
    };
    for (const auto& c : cases) {
        // ChooseVariant takes a pointer, so the text is held in a local that lives through the
        // call, and null is passed for the case without a cohort.
        std::string cohort = c.cohort ? c.cohort : "";
        EXPECT_EQ(M_AB::ChooseVariant(c.cohort ? &cohort : nullptr, sdkTests, AB::Balancing), c.expected)
            << (c.cohort ? c.cohort : "(none)");
    }
}

TEST(M_AB, StartAsksTheSdkAndStartsTheGame) {
    Shell shell;
    // Both fields are set before Opening loads, because the variant is chosen during start-up.
    shell.sdk.cohort = "NewCamera";
    shell.sdk.tests = {"NewCamera"};
    test::LogCapture logs;
    shell.world->engine().scenes().LoadScene("Opening");
    ASSERT_TRUE(shell.WaitForScene("Game"));
    ASSERT_NE(M_AB::Singleton(), nullptr);
    EXPECT_EQ(M_AB::Singleton()->CurrentAB, AB::NewCamera);
    // Ten names ending in Tournament, which matches index 9 of the list offered to testers further
    // down.
    EXPECT_EQ(M_AB::Singleton()->ABList.size(), 10u);
    EXPECT_EQ(M_AB::Singleton()->ABList.back(), "Tournament");
    EXPECT_TRUE(logs.Contains("M_AB: variant NewCamera for cohort NewCamera"));
}

TEST(M_AB, AnUnknownCohortHasAReadableName) {
    Shell shell;
    shell.sdk.cohort = "Mystery";
    shell.sdk.tests = {"Mystery"};
    test::LogCapture logs;
    shell.world->engine().scenes().LoadScene("Opening");
    ASSERT_TRUE(shell.WaitForScene("Game"));
    EXPECT_EQ(static_cast<int>(M_AB::Singleton()->CurrentAB), -1);
    EXPECT_EQ(M_AB::CurrentABName(), "Unknown");
    EXPECT_TRUE(logs.Contains("M_AB: variant Unknown for cohort Mystery"));
    // The name and not the number goes to analytics, so the event reads "CurrentAB:Unknown" rather
    // than carrying a -1.
    M_Events::I()->CurrentAB(M_AB::CurrentABName());
    shell.world->Step(3);
    EXPECT_EQ(shell.sdk.designEvents, std::vector<std::string>{"CurrentAB:Unknown"});
}

TEST(M_AB, EveryVisitToTheOpeningSceneStartsTheGame) {
    // Straight through the scene manager, and through the scene transition, whose
    // uncovering would refuse a change asked for too early.
    for (bool throughTransition : {false, true}) {
        Shell shell;
        shell.world->engine().scenes().LoadScene("Opening");
        ASSERT_TRUE(shell.WaitForScene("Game"));
        M_AB* ab = M_AB::Singleton();
        // Lets the first change finish uncovering, since the transition ignores a request made
        // while it is still in progress.
        shell.world->StepSeconds(1);
        if (throughTransition)
            SceneTransition::Singleton->TranslateScene(AnvilScene::Opening, true, "", false);
        else
            shell.world->engine().scenes().LoadScene("Opening");
        // Opening has to be seen first. Game is still the active scene at this point, so waiting
        // for Game alone could succeed before anything had changed.
        ASSERT_TRUE(shell.WaitForScene("Opening")) << throughTransition;
        EXPECT_TRUE(shell.WaitForScene("Game")) << throughTransition;
        // The same pointer as before means that the second visit neither replaced the manager nor
        // lost it with the scene.
        EXPECT_EQ(M_AB::Singleton(), ab) << "one M_AB for the run";
    }
}

TEST(M_AB, WithoutDebugTheTestersListStaysHidden) {
    Shell shell;
    shell.world->engine().scenes().LoadScene("Opening");
    shell.world->Step();
    ASSERT_NE(M_AB::II, nullptr);
    ASSERT_TRUE(M_AB::II->ABChangePanel);
    EXPECT_FALSE(M_AB::II->ABChangePanel->activeSelf());
    // A control inside the hidden panel cannot be clicked, so ClickByName returns false.
    EXPECT_FALSE(ui::ClickByName("ABChangeDropdown"));
}

TEST(M_AB, DebugSelectionIsPickedFromTheListByTheTester) {
    // Takes the first, an inner and the last named entry of the list, to check that positions and
    // variants line up at both ends.
    struct Case {
        int item;
        AB chosen;
    } cases[] = {{0, AB::Control1}, {3, AB::Halftime}, {9, AB::Tournament}};
    for (const auto& c : cases) {
        Shell shell;
        // The SDK would pick NewCamera; the tester's choice wins and the SDK is not asked.
        shell.sdk.cohort = "NewCamera";
        shell.sdk.tests = {"NewCamera"};
        AppSceneSettings settings;
        settings.abDebug = true;
        // Must come before Opening loads. Shell's destructor puts the default settings back, so
        // debug mode does not leak into the next case.
        AppScenes::Configure(settings);
        shell.world->engine().scenes().LoadScene("Opening");
        // Two seconds in which a start without a tester would have left Opening.
        shell.world->StepSeconds(2);
        ASSERT_EQ(shell.Active(), "Opening") << "the game waits for the tester";
        M_AB* ab = M_AB::Singleton();
        ASSERT_NE(ab, nullptr);
        ASSERT_TRUE(ab->ABChangePanel && ab->ABChangeDropdown && ab->ResetButton);
        EXPECT_TRUE(ab->ABChangePanel->activeInHierarchy());
        const auto& options = ab->ABChangeDropdown->options;
        // Ten variant names and five "-" fillers make up the 15 entries.
        ASSERT_EQ(options.size(), 15u);
        EXPECT_EQ(options[0], "Control1");
        EXPECT_EQ(options[9], "Tournament");
        for (size_t i = 10; i < 15; ++i) EXPECT_EQ(options[i], "-");

        // The first click opens the list and the frame after it lets the entries come into being;
        // only then can one be clicked by its numbered name.
        ASSERT_TRUE(ui::ClickByName("ABChangeDropdown"));
        shell.world->Step();
        ASSERT_TRUE(ui::ClickByName("ABChangeDropdown Item " + std::to_string(c.item))) << c.item;
        EXPECT_EQ(ab->CurrentAB, c.chosen);
        EXPECT_FALSE(ab->ABChangePanel->activeInHierarchy());
        EXPECT_TRUE(shell.WaitForScene("Game")) << c.item;
        // Read again after the scene change, to show that start-up did not replace the tester's
        // choice with NewCamera.
        EXPECT_EQ(M_AB::Singleton()->CurrentAB, c.chosen);
    }
}

TEST(M_AB, TheResetButtonTurnsItselfOff) {
    Shell shell;
    AppSceneSettings settings;
    settings.abDebug = true;
    AppScenes::Configure(settings);
    shell.world->engine().scenes().LoadScene("Opening");
    shell.world->StepSeconds(1);
    ASSERT_TRUE(ui::ClickByName("ResetButton"));
    ASSERT_TRUE(M_AB::II->ResetButton);
    EXPECT_FALSE(M_AB::II->ResetButton->interactable);
    // Press reports false on a button that is not interactable, so a second reset has no effect.
    EXPECT_FALSE(M_AB::II->ResetButton->Press());
}

TEST(M_Events, TheVariantEventIsSentOnceAndLater) {
    Shell shell;
    auto* ev = GameObject::Create("M_Events")->AddComponent<M_Events>();
    ASSERT_EQ(M_Events::I(), ev);
    ev->CurrentAB("Halftime");
    // Nothing is sent inside the call itself, but the FirstAB flag is already 1: it is set when
    // the event is asked for, not when it goes out.
    EXPECT_TRUE(shell.sdk.designEvents.empty());
    EXPECT_EQ(PlayerPrefs::GetInt("FirstAB"), 1);
    shell.world->Step(3);
    EXPECT_EQ(shell.sdk.designEvents, std::vector<std::string>{"CurrentAB:Halftime"});
    ev->CurrentAB("Halftime");
    // Twice as many frames as the first event was given, so a repeat that was merely late would
    // still be caught.
    shell.world->Step(6);
    EXPECT_EQ(shell.sdk.designEvents.size(), 1u);
}

TEST(M_Events, EventNames) {
    Shell shell;
    // Created by hand, so no scene start-up adds events of its own to the exact lists compared
    // below.
    auto* ev = GameObject::Create("M_Events")->AddComponent<M_Events>();
    ev->UpgradeMeta(4);
    ev->RandomUnlockButtonClick();
    ev->Booster(3, "Multiplier");
    ev->BalistaOpened(2);
    ev->UpgradesInGame(5);
    ev->NeutraizedCastle(6);
    ev->TournamentFirstBattle();
    // Called twice on purpose: the expected list has a single TournamentFirstBattle entry.
    ev->TournamentFirstBattle();
    ev->RewardedVideoShow("RW_Revive");
    ev->OnGameStarted("7");
    ev->OnGameFinished(false, 1, "7");
    shell.world->Step(3);
    // The level goes into the name as "LevelNumber_3", except for UpgradeMeta, which carries its
    // bare number. The order of the calls is kept.
    EXPECT_EQ(shell.sdk.designEvents,
              (std::vector<std::string>{"UpgradeMeta:4", "RandomUnlock", "Booster:LevelNumber_3:Multiplier",
                                        "Balista:LevelNumber_2", "UpgradesInGame:LevelNumber_5",
                                        "NeutraizedCastle:LevelNumber_6", "TournamentFirstBattle",
                                        "RewardedVideoShow:RW_Revive"}));
    // Game start and finish take the progression calls of the SDK, so they do not appear among the
    // design events.
    EXPECT_EQ(shell.sdk.progression, (std::vector<std::string>{"start:7", "fail:7"}));
}

TEST(M_Ads, RewardedIsUnavailableForFiveSecondsAfterCreationAndAfterAWatch) {
    Shell shell;
    auto* go = GameObject::Create("M_Ads");
    auto* panel = GameObject::Create("RewardedAdsContainer", &go->transform());
    panel->SetActive(false);
    int changes = 0;
    // Subscribed before the component is added, so that changes made while it is being created are
    // counted as well.
    M_Ads::OnRewardedAvaileableChanged.Subscribe([&] { ++changes; });
    auto* ads = go->AddComponent<M_Ads>();
    ads->RewardedAdsContainer = panel;
    EXPECT_FALSE(ads->IsRewardedAvaileable);
    // The checks at 4.9 and 5.1 seconds enclose the five second mark from both sides.
    shell.world->StepSeconds(4.9);
    EXPECT_FALSE(ads->IsRewardedAvaileable);
    shell.world->StepSeconds(0.2);
    EXPECT_TRUE(ads->IsRewardedAvaileable);

    // Cancelling leaves it available; the panel closes either way and time runs at 1.1.
    ads->ShowTestPanel();
    EXPECT_TRUE(panel->activeSelf());
    // Cancelling must not start the five second wait; only a watched video does that.
    M_Ads::Button_RewardedCancelled();
    EXPECT_TRUE(ads->IsRewardedAvaileable);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FLOAT_EQ(shell.world->time().timeScale(), 1.1f);

    ads->ShowTestPanel();
    M_Ads::Button_RewardedWatched();
    EXPECT_FALSE(ads->IsRewardedAvaileable);
    M_Ads::Button_RewardedWatched();  // detached: a second press changes nothing
    // Five seconds of game time at the restored scale of 1.1.
    shell.world->StepSeconds(4.4);
    // 4.4 seconds at scale 1.1 are 4.84 seconds of game time, still short of five. The next 0.3
    // bring it to 4.7 * 1.1 = 5.17, which is past it.
    EXPECT_FALSE(ads->IsRewardedAvaileable);
    shell.world->StepSeconds(0.3);
    EXPECT_TRUE(ads->IsRewardedAvaileable);
    EXPECT_EQ(changes, 4);
}

TEST(AddsManager, SetsPacingAndChainsPrivacyIntoCrossPromo) {
    Event<> privacyButton;  // the scene's button outlives the manager
    Shell shell;
    auto* go = GameObject::Create("AddsManager");
    auto* adds = go->AddComponent<AddsManager>();
    // Assigned before the first frame is stepped, so the manager has its button by the time it is
    // set up.
    adds->GDRPButton = &privacyButton;
    shell.world->Step();
    EXPECT_EQ(shell.sdk.conditions, (std::vector<float>{30, 30, 3, -1}));
    test::LogCapture logs;
    // No frame is stepped before the check, so the whole chain runs inside this call: the fake
    // closes the privacy settings at once, that leads to the cross promotion, and the fake reports
    // success at once.
    privacyButton.Invoke();
    EXPECT_TRUE(logs.Contains("Cross Promo Success"));
}

TEST(RewardedVideo, CompletesOnceOnALaterFrameWithTimeStoppedMeanwhile) {
    // Whatever way the SDK answers, the caller must see one result, with the first answer's value,
    // on a frame after the request.
    struct Case {
        const char* what;
        FakeSdk::Answer answer;
        bool watched;
    } cases[] = {
        {"answered inside the request", FakeSdk::Answer::AtOnce, true},
        {"answered twice", FakeSdk::Answer::Twice, true},
        {"closed early", FakeSdk::Answer::AtOnce, false},
        {"answered frames later", FakeSdk::Answer::Held, true},
    };
    for (const auto& c : cases) {
        Shell shell;
        // The RewardedVideoShow event checked at the end goes out through this component.
        GameObject::Create("M_Events")->AddComponent<M_Events>();
        shell.sdk.rewardedAnswer = c.answer;
        shell.sdk.rewardedWatched = c.watched;
        auto& time = shell.world->time();
        // A scale other than 1 shows that the earlier value is put back, and not simply a fixed 1.
        time.SetTimeScale(1.1f);
        shell.world->Step();
        std::vector<bool> results;
        float scaleSeen = -1;
        const int askedAt = time.frameCount();
        int doneAt = -1;
        ASSERT_TRUE(RewardedVideo::Show(AdPlacements::RV_Claim, [&](bool watched) {
            results.push_back(watched);
            scaleSeen = time.timeScale();
            doneAt = time.frameCount();
        })) << c.what;
        // In the AtOnce and Twice cases the fake has already answered inside Show, yet the caller
        // must not have heard of it.
        EXPECT_TRUE(results.empty()) << c.what;
        EXPECT_EQ(time.timeScale(), 0.0f) << c.what;
        EXPECT_TRUE(RewardedVideo::IsShowing()) << c.what;
        // Two frames pass even though game time stands still; a held request must still be waiting
        // after them.
        shell.world->Step(2);
        if (c.answer == FakeSdk::Answer::Held) {
            EXPECT_TRUE(results.empty());
            EXPECT_EQ(time.timeScale(), 0.0f);
            ASSERT_EQ(shell.sdk.heldRewarded.size(), 1u);
            shell.sdk.heldRewarded[0](c.watched);
            // A second, opposite answer to the same request, which must be ignored.
            shell.sdk.heldRewarded[0](!c.watched);
        }
        shell.world->Step(3);
        // Exactly one element: a second callback would make the vector longer, and the wrong
        // answer would change its value.
        EXPECT_EQ(results, std::vector<bool>{c.watched}) << c.what;
        EXPECT_GT(doneAt, askedAt) << c.what;
        // The scale was read inside the callback, so time must be running again before the caller
        // is told.
        EXPECT_FLOAT_EQ(scaleSeen, 1.1f) << c.what;
        EXPECT_FLOAT_EQ(time.timeScale(), 1.1f) << c.what;
        EXPECT_FALSE(RewardedVideo::IsShowing()) << c.what;
        EXPECT_EQ(shell.sdk.rewardedRequests, std::vector<std::string>{"RV_Claim"}) << c.what;
        EXPECT_EQ(shell.sdk.designEvents, std::vector<std::string>{"RewardedVideoShow:RV_Claim"}) << c.what;
    }
}

TEST(RewardedVideo, RefusedWhenNoneIsReadyOrOneIsOnScreen) {
    Shell shell;
    GameObject::Create("M_Events")->AddComponent<M_Events>();
    auto& time = shell.world->time();
    time.SetTimeScale(1.1f);
    int calls = 0;
    shell.sdk.rewardedAvailable = false;
    EXPECT_FALSE(RewardedVideo::IsAvailable());
    // A refused request returns false, never calls back and leaves the time scale alone.
    EXPECT_FALSE(RewardedVideo::Show(AdPlacements::RW_FreeMoney, [&](bool) { ++calls; }));
    EXPECT_FLOAT_EQ(time.timeScale(), 1.1f);

    shell.sdk.rewardedAvailable = true;
    shell.sdk.rewardedAnswer = FakeSdk::Answer::Held;
    EXPECT_TRUE(RewardedVideo::Show(AdPlacements::RW_Revive, [&](bool) { ++calls; }));
    // The SDK still says that a video is available, but one is already on screen, and that alone
    // makes the answer false.
    EXPECT_FALSE(RewardedVideo::IsAvailable());
    EXPECT_FALSE(RewardedVideo::Show(AdPlacements::RV_Bricks, [&](bool) { ++calls; }));
    shell.world->Step(4);
    EXPECT_EQ(calls, 0);
    // The refused requests for RW_FreeMoney and RV_Bricks reached neither the SDK nor the
    // analytics events.
    EXPECT_EQ(shell.sdk.rewardedRequests, std::vector<std::string>{"RW_Revive"});
    EXPECT_EQ(shell.sdk.designEvents, std::vector<std::string>{"RewardedVideoShow:RW_Revive"});
    shell.sdk.heldRewarded.at(0)(false);
    // The callback runs without another frame being stepped, since the request lies several frames
    // back. The count of 1 also shows that an unwatched video is reported and that the refused
    // requests stay silent.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(RewardedVideo::IsAvailable());
}
