#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "app/variants/AddsManager.h"
#include "app/variants/M_AB.h"
#include "app/variants/M_Ads.h"
#include "app/variants/M_Events.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/UiTesting.h"

using namespace platform;

TEST(M_AB, MetaRankingIsActiveWhateverTheVariant) {
    Shell shell;
    auto* ab = GameObject::Create("M_AB")->AddComponent<M_AB>();
    for (int current = -1; current < static_cast<int>(AB::ChildCount); ++current) {
        ab->CurrentAB = static_cast<AB>(current);
        for (int asked = 0; asked < static_cast<int>(AB::ChildCount); ++asked) {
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
        std::string cohort = c.cohort ? c.cohort : "";
        EXPECT_EQ(M_AB::ChooseVariant(c.cohort ? &cohort : nullptr, sdkTests, AB::Balancing), c.expected)
            << (c.cohort ? c.cohort : "(none)");
    }
}

TEST(M_AB, StartAsksTheSdkAndStartsTheGame) {
    Shell shell;
    shell.sdk.cohort = "NewCamera";
    shell.sdk.tests = {"NewCamera"};
    shell.world->engine().scenes().LoadScene("Opening");
    ASSERT_TRUE(shell.WaitForScene("Game"));
    ASSERT_NE(M_AB::Singleton(), nullptr);
    EXPECT_EQ(M_AB::Singleton()->CurrentAB, AB::NewCamera);
    EXPECT_EQ(M_AB::Singleton()->ABList.size(), 10u);
    EXPECT_EQ(M_AB::Singleton()->ABList.back(), "Tournament");
}

TEST(M_AB, WithoutDebugTheTestersListStaysHidden) {
    Shell shell;
    shell.world->engine().scenes().LoadScene("Opening");
    shell.world->Step();
    ASSERT_NE(M_AB::II, nullptr);
    ASSERT_TRUE(M_AB::II->ABChangePanel);
    EXPECT_FALSE(M_AB::II->ABChangePanel->activeSelf());
    EXPECT_FALSE(ui::ClickByName("ABChangeDropdown"));
}

TEST(M_AB, DebugSelectionIsPickedFromTheListByTheTester) {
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
        AppScenes::Configure(settings);
        shell.world->engine().scenes().LoadScene("Opening");
        shell.world->StepSeconds(2);
        ASSERT_EQ(shell.Active(), "Opening") << "the game waits for the tester";
        M_AB* ab = M_AB::Singleton();
        ASSERT_NE(ab, nullptr);
        ASSERT_TRUE(ab->ABChangePanel && ab->ABChangeDropdown && ab->ResetButton);
        EXPECT_TRUE(ab->ABChangePanel->activeInHierarchy());
        const auto& options = ab->ABChangeDropdown->options;
        ASSERT_EQ(options.size(), 15u);
        EXPECT_EQ(options[0], "Control1");
        EXPECT_EQ(options[9], "Tournament");
        for (size_t i = 10; i < 15; ++i) EXPECT_EQ(options[i], "-");

        ASSERT_TRUE(ui::ClickByName("ABChangeDropdown"));
        shell.world->Step();
        ASSERT_TRUE(ui::ClickByName("ABChangeDropdown Item " + std::to_string(c.item))) << c.item;
        EXPECT_EQ(ab->CurrentAB, c.chosen);
        EXPECT_FALSE(ab->ABChangePanel->activeInHierarchy());
        EXPECT_TRUE(shell.WaitForScene("Game")) << c.item;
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
    EXPECT_FALSE(M_AB::II->ResetButton->Press());
}

TEST(M_Events, TheVariantEventIsSentOnceAndLater) {
    Shell shell;
    auto* ev = GameObject::Create("M_Events")->AddComponent<M_Events>();
    ASSERT_EQ(M_Events::I(), ev);
    ev->CurrentAB("Halftime");
    EXPECT_TRUE(shell.sdk.designEvents.empty());
    EXPECT_EQ(PlayerPrefs::GetInt("FirstAB"), 1);
    shell.world->Step(3);
    EXPECT_EQ(shell.sdk.designEvents, std::vector<std::string>{"CurrentAB:Halftime"});
    ev->CurrentAB("Halftime");
    shell.world->Step(6);
    EXPECT_EQ(shell.sdk.designEvents.size(), 1u);
}

TEST(M_Events, EventNames) {
    Shell shell;
    auto* ev = GameObject::Create("M_Events")->AddComponent<M_Events>();
    ev->UpgradeMeta(4);
    ev->RandomUnlockButtonClick();
    ev->Booster(3, "Multiplier");
    ev->BalistaOpened(2);
    ev->UpgradesInGame(5);
    ev->NeutraizedCastle(6);
    ev->TournamentFirstBattle();
    ev->TournamentFirstBattle();
    ev->RewardedVideoShow("RW_Revive");
    ev->OnGameStarted("7");
    ev->OnGameFinished(false, 1, "7");
    shell.world->Step(3);
    EXPECT_EQ(shell.sdk.designEvents,
              (std::vector<std::string>{"UpgradeMeta:4", "RandomUnlock", "Booster:LevelNumber_3:Multiplier",
                                        "Balista:LevelNumber_2", "UpgradesInGame:LevelNumber_5",
                                        "NeutraizedCastle:LevelNumber_6", "TournamentFirstBattle",
                                        "RewardedVideoShow:RW_Revive"}));
    EXPECT_EQ(shell.sdk.progression, (std::vector<std::string>{"start:7", "fail:7"}));
}

TEST(M_Ads, RewardedIsUnavailableForFiveSecondsAfterCreationAndAfterAWatch) {
    Shell shell;
    auto* go = GameObject::Create("M_Ads");
    auto* panel = GameObject::Create("RewardedAdsContainer", &go->transform());
    panel->SetActive(false);
    int changes = 0;
    M_Ads::OnRewardedAvaileableChanged.Subscribe([&] { ++changes; });
    auto* ads = go->AddComponent<M_Ads>();
    ads->RewardedAdsContainer = panel;
    EXPECT_FALSE(ads->IsRewardedAvaileable);
    shell.world->StepSeconds(4.9);
    EXPECT_FALSE(ads->IsRewardedAvaileable);
    shell.world->StepSeconds(0.2);
    EXPECT_TRUE(ads->IsRewardedAvaileable);

    // Cancelling leaves it available; the panel closes either way and time runs at 1.1.
    ads->ShowTestPanel();
    EXPECT_TRUE(panel->activeSelf());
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
    adds->GDRPButton = &privacyButton;
    shell.world->Step();
    EXPECT_EQ(shell.sdk.conditions, (std::vector<float>{30, 30, 3, -1}));
    test::LogCapture logs;
    privacyButton.Invoke();
    EXPECT_TRUE(logs.Contains("Cross Promo Success"));
}
