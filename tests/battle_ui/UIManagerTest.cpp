/*
 * Plays battles in BattleScreens and checks what the interface shows, from the rival search
 * through the running battle to the result panels, along with settings, pop-ups and the
 * tournament's way out. A test reaches its state through StartBattle, then calls the controller or
 * fires its events, steps the world and reads the active objects. Delays are mostly bracketed by
 * one check just before they end and one just after. Waits given to StepSeconds ignore the time
 * scale, while StepGame converts from game seconds, so the two must not be mixed up when a delay
 * is changed.
 */
#include <gtest/gtest.h>

#include "UIManagerFixture.h"
#include "app/variants/M_AB.h"
#include "battle_ui/ButtonBase.h"
#include "data/PrefKeys.h"
#include "fighters/Hero.h"
#include "fighters/NearMissDedector.h"
#include "platform/core/SimplePool.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

// Game seconds, whatever the time scale (1.1 in play).
void StepGame(BattleScreens& s, float seconds) {
    // At scale 1.1, 7.4 game seconds take about 6.73 seconds of stepping. The scale is read once,
    // so a change of speed during the wait is not followed, and it must not be zero, which rules
    // this out while paused.
    s.w().StepSeconds(seconds / s.scale());
}

}  // namespace

TEST(UIManagerSearch, TheSearchRevealsEachRivalInTurnThenStartsTheBattle) {
    BattleScreens s(3);
    int starts = 0;
    // Counts the starts, because a search that announced the battle twice would otherwise look the
    // same on screen.
    s.gm->OnGameStart.Subscribe([&] { ++starts; });
    s.w().Step(2);
    EXPECT_EQ(s.ui->screen(), UIManager::Screen::Searching);
    EXPECT_FALSE(s.Active("InGameUI"));
    EXPECT_FALSE(s.Active("StartUI"));
    for (Enemy* r : s.rivalsMade) EXPECT_FALSE(r->gameObject().activeSelf());

    // The menu-world flow: a second of connecting, then a rival every quarter second.
    s.w().StepSeconds(1.0 + 0.25 + 0.05);
    // At 1.30 seconds the first rival, due at 1.25, is out and the second, due at 1.50, is not.
    // The spare 0.05 keeps the check off the boundary.
    EXPECT_TRUE(s.rivalsMade[0]->gameObject().activeSelf());
    EXPECT_TRUE(s.castles[0]->gameObject().activeSelf());
    EXPECT_FALSE(s.rivalsMade[1]->gameObject().activeSelf());
    EXPECT_FALSE(s.castles[1]->gameObject().activeSelf());
    EXPECT_FALSE(s.gm->isStarted);
    // Now at 1.55 seconds, between the second rival at 1.50 and the third at 1.75.
    s.w().StepSeconds(0.25);
    EXPECT_TRUE(s.rivalsMade[1]->gameObject().activeSelf());
    EXPECT_FALSE(s.rivalsMade[2]->gameObject().activeSelf());

    s.StartBattle();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(s.ui->screen(), UIManager::Screen::Playing);
    EXPECT_TRUE(s.Active("InGameUI"));
    EXPECT_TRUE(s.Active("SettingsButton"));
    EXPECT_TRUE(s.timer->enabled());
    for (int i = 0; i < 3; ++i) {
        const std::string& name = FakeNames::FakeAINames[static_cast<size_t>(i)];
        EXPECT_FALSE(name.empty());
        // The search list numbers rivals from 2, so rival 0 reads "2. " followed by its name,
        // while the plate below carries the bare name.
        EXPECT_EQ(s.search->AISearchingNames[static_cast<size_t>(i)]->text,
                  std::to_string(i + 2) + ". " + name);
        ui::Text* plate = s.ui->PlayerTmps[static_cast<size_t>(i)].get();
        EXPECT_TRUE(plate->gameObject().activeInHierarchy());
        EXPECT_EQ(plate->text, name);
        EXPECT_EQ(plate->color, s.rivalsMade[static_cast<size_t>(i)]->color);
        ASSERT_TRUE(s.rivalsMade[static_cast<size_t>(i)]->leaderBoardElements.has_value());
        // The rival must hold the very text object shown on screen, not just an equal name, or
        // later changes made through the rival would miss the plate.
        EXPECT_EQ(s.rivalsMade[static_cast<size_t>(i)]->leaderBoardElements->NameTmp.get(), plate);
    }
    // Only as many plates as rivals.
    EXPECT_FALSE(s.ui->PlayerTmps[3]->gameObject().activeSelf());
    EXPECT_FALSE(s.ui->PlayerTmps[4]->gameObject().activeSelf());
    // An unused row of the search list is left blank, whereas an unused plate is switched off.
    EXPECT_TRUE(s.search->AISearchingNames[3]->text.empty());
}

// There are five plates, so rivals 0 to 4 get one and rival 5 must still be revealed with
// leaderBoardElements empty. Code that reads that field therefore has to check it first.
TEST(UIManagerSearch, ASixthRivalPlaysWithoutAPlate) {
    BattleScreens s(6);
    s.StartBattle();
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(s.ui->PlayerTmps[i]->gameObject().activeSelf());
        EXPECT_TRUE(s.rivalsMade[i]->leaderBoardElements.has_value());
    }
    EXPECT_TRUE(s.rivalsMade[5]->gameObject().activeSelf());
    EXPECT_FALSE(s.rivalsMade[5]->leaderBoardElements.has_value());
}

TEST(UIManagerFlows, AWinOpensTheWinPanelAfterItsSlowMotion) {
    BattleScreens s(1);
    int unlockOpened = 0;
    UIManager::OnOpenUnlockPanel.Subscribe([&](bool isLoseIt) {
        EXPECT_FALSE(isLoseIt);
        ++unlockOpened;
    });
    s.StartBattle();
    // WinGame is a routine and needs StartRoutine to run over several steps, unlike LooseGame and
    // TimeIsUp, which act when called.
    s.gm->StartRoutine(s.gm->WinGame());
    s.w().Step(2);
    EXPECT_FALSE(s.Active("WinUI"));  // the slow motion first
    ASSERT_TRUE(s.w().StepUntil([&] { return s.Active("WinUI"); }, 120 * 6));
    EXPECT_EQ(s.ui->screen(), UIManager::Screen::Win);
    EXPECT_FALSE(s.Active("InGameUI"));
    EXPECT_FALSE(s.Active("LooseUI"));
    EXPECT_EQ(unlockOpened, 1);
    // A loss after the win changes nothing on screen.
    s.gm->LooseGame();
    // Longer than the one game second a loss waits before its panel, so a loss that had been
    // accepted would be visible by now.
    StepGame(s, 1.5f);
    EXPECT_FALSE(s.Active("LooseUI"));
}

// A loss or a time-up while the win is still in its slow motion is the outcome: its panel
// comes up and the win path (its panel, the unlock panel) never opens over it. Half time
// handing the overlay back afterwards does not bring the HUD up over the result either.
TEST(UIManagerFlows, AnOutcomeDuringTheWinsSlowMotionKeepsItsOwnPanel) {
    // Both outcomes that can overtake a win, each with the panel that must stay up.
    struct Case {
        bool timeUp;
        const char* panel;
    } cases[] = {{false, "LooseUI"}, {true, "TimeIsUpUI"}};
    for (const Case& c : cases) {
        BattleScreens s(1);
        int unlockOpened = 0;
        UIManager::OnOpenUnlockPanel.Subscribe([&](bool) { ++unlockOpened; });
        s.StartBattle();
        s.gm->StartRoutine(s.gm->WinGame());
        // A few steps let the win routine get into its slow motion before the second outcome
        // arrives.
        s.w().Step(3);
        if (c.timeUp)
            s.gm->TimeIsUp();
        else
            s.gm->LooseGame();
        s.w().StepSeconds(6);  // well past the slow motion and the result's delay
        EXPECT_TRUE(s.Active(c.panel)) << c.panel;
        EXPECT_FALSE(s.Active("WinUI")) << c.panel;
        EXPECT_EQ(unlockOpened, 0) << c.panel;
        EXPECT_EQ(s.ui->screen(), c.timeUp ? UIManager::Screen::TimeUp : UIManager::Screen::Loss);
        // Asks for the HUD the way half time does when it hands the overlay back.
        s.gm->OnInGameUIShown.Invoke(true);
        EXPECT_FALSE(s.Active("InGameUI")) << c.panel;
        // The overtaken win must not leave its slow motion behind, so play speed has to be back.
        EXPECT_FLOAT_EQ(s.scale(), GameManager::PlayTimeScale) << c.panel;
        // Should the controller still announce the win, the screen keeps the first result.
        s.gm->OnWinShown.Invoke();
        s.w().StepSeconds(1);
        EXPECT_FALSE(s.Active("WinUI")) << c.panel;
        EXPECT_TRUE(s.Active(c.panel)) << c.panel;
        EXPECT_EQ(unlockOpened, 0) << c.panel;
    }
}

TEST(UIManagerFlows, ALossShowsTheSurvivedTimeAfterOneSecond) {
    BattleScreens s(2);
    s.StartBattle();
    StepGame(s, 7.4f);
    // Read before the loss, so that the label can be compared with the timer's value at the moment
    // of defeat.
    const std::string survived = s.timer->GetSurvided();
    s.gm->LooseGame();
    s.w().Step();
    EXPECT_FALSE(s.Active("InGameUI"));
    EXPECT_EQ(s.ui->TimePassedOnDeathTMP->text, survived);
    // 7.4 game seconds read as eight: a second that has begun counts in full.
    EXPECT_EQ(survived, "00:08");
    // With the next wait this makes 0.9 and then 1.05 game seconds, one on each side of the
    // one-second delay.
    StepGame(s, 0.9f);
    EXPECT_FALSE(s.Active("LooseUI"));
    StepGame(s, 0.15f);
    EXPECT_TRUE(s.Active("LooseUI"));
    EXPECT_TRUE(s.Active("RetryButton"));
    EXPECT_EQ(s.ui->screen(), UIManager::Screen::Loss);
}

TEST(UIManagerFlows, TimeUpShowsItsPanelOneSecondLater) {
    BattleScreens s(2);
    s.StartBattle();
    // The timer runs out by itself here, which also tests that it ends the game, instead of
    // TimeIsUp being called directly.
    s.timer->timeRemaining = 0.02f;
    ASSERT_TRUE(s.w().StepUntil([&] { return s.gm->GameEnd; }, 20));
    s.w().Step();
    EXPECT_FALSE(s.Active("TimeIsUpUI"));
    // The two waits reach 0.85 and 1.05 game seconds, around the one-second delay.
    StepGame(s, 0.85f);
    EXPECT_FALSE(s.Active("TimeIsUpUI"));
    EXPECT_TRUE(s.Active("InGameUI"));  // hidden with the panel, not before
    StepGame(s, 0.2f);
    EXPECT_TRUE(s.Active("TimeIsUpUI"));
    EXPECT_FALSE(s.Active("InGameUI"));
    // The object's name is spelt with a dotless ı. A plain i makes a different string, and Active
    // would then answer false.
    EXPECT_TRUE(s.Active("TımeIsUpRetryButton"));
}

TEST(UIManagerFlows, EachLeavingButtonActsOnlyOnce) {
    for (const char* button : {"RetryButton", "TımeIsUpRetryButton", "NextButton"}) {
        BattleScreens s(1);
        s.StartBattle();
        std::string name = button;
        // Each button sits on another result panel, so each needs its own ending. Firing
        // OnWinShown directly skips the win's slow motion.
        if (name == "RetryButton")
            s.gm->LooseGame();
        else if (name == "NextButton")
            s.gm->OnWinShown.Invoke();
        else
            s.gm->TimeIsUp();
        ASSERT_TRUE(s.w().StepUntil([&] { return s.Active(button); }, 120 * 3)) << button;
        auto* b = s.w().Find(button)->GetComponent<ButtonBase>();
        int acted = 0;
        b->OnClickEvent.Subscribe([&] { ++acted; });
        EXPECT_TRUE(ui::ClickByName(button));
        s.w().StepSeconds(0.3);
        // The second click still finds its target and returns true. It is the button, with Enable
        // now false, that must not act on it, hence the count of one below.
        EXPECT_TRUE(ui::ClickByName(button));
        s.w().StepSeconds(0.3);
        EXPECT_EQ(acted, 1) << button;
        EXPECT_FALSE(b->Enable) << button;
    }
}

TEST(UIManagerFlows, TheTutorialHintShowsForFourSecondsUpToLevelThree) {
    // Levels 3 and 4 sit on either side of the limit.
    struct Case {
        int level;
        bool hint;
    } cases[] = {{1, true}, {3, true}, {4, false}};
    for (const Case& c : cases) {
        BattleScreens s(1, c.level);
        s.StartBattle();
        EXPECT_EQ(s.Active("Tuts"), c.hint) << "level " << c.level;
        // Checks at 3.8 and 4.1 game seconds bracket the four seconds. At level 4 the hint must be
        // missing from the start, not merely hidden early.
        StepGame(s, 3.8f);
        EXPECT_EQ(s.Active("Tuts"), c.hint) << "level " << c.level;
        StepGame(s, 0.3f);
        EXPECT_FALSE(s.Active("Tuts")) << "level " << c.level;
    }
}

TEST(UIManagerSettings, SwitchesAreSavedAndAppliedAtOnce) {
    BattleScreens s(1);
    s.StartBattle();
    // A fresh record: sound and vibration off, applied when the battle opens.
    EXPECT_EQ(AudioListener::volume.load(), 0.0f);
    EXPECT_FALSE(haptics::Haptics::Get().enabled());
    EXPECT_TRUE(s.ui->SoundImage_Closed->activeSelf());

    ASSERT_TRUE(ui::ClickByName("SettingsButton"));
    // Gives the drawer time to slide in before its buttons are clicked.
    s.w().StepSeconds(0.6);
    ASSERT_TRUE(s.Active("SettingsDrawer"));
    ASSERT_TRUE(ui::ClickByName("SoundButton"));
    s.w().StepSeconds(0.3);
    EXPECT_EQ(AudioListener::volume.load(), 1.0f);
    EXPECT_TRUE(s.Active("SoundButton_Open"));
    EXPECT_FALSE(s.Active("SoundButton_Closed"));
    ASSERT_TRUE(ui::ClickByName("VibrationButton"));
    s.w().StepSeconds(0.3);
    EXPECT_TRUE(haptics::Haptics::Get().enabled());

    // On disk, as the next start reads it.
    UserDataManager reread(s.w().dataDir());
    EXPECT_TRUE(reread.UserData.User_Config.Music);
    EXPECT_TRUE(reread.UserData.User_Config.Vibration);

    ASSERT_TRUE(ui::ClickByName("SoundButton"));
    s.w().StepSeconds(0.3);
    EXPECT_EQ(AudioListener::volume.load(), 0.0f);
    // Switching off must reach the disk as well, so a fresh manager reads the folder again.
    EXPECT_FALSE(UserDataManager(s.w().dataDir()).UserData.User_Config.Music);

    // The drawer slides back out and hides.
    ASSERT_TRUE(ui::ClickByName("SettingsButton"));
    s.w().StepSeconds(0.6);
    EXPECT_FALSE(s.Active("SettingsDrawer"));
}

TEST(UIManagerSettings, TheSavedSwitchesApplyWhenTheBattleOpens) {
    for (bool on : {true, false}) {
        BattleScreens s(1);
        // Sound and vibration start out opposite to the saved switches, so the checks pass only if
        // the battle really applies them.
        AudioListener::volume = on ? 0.0f : 1.0f;
        haptics::Haptics::Get().SetEnabled(!on);
        // Changed after the scene is built but before its first step, which means the interface
        // has to read the switches when the battle opens, not while it is being built.
        s.users->UserData.User_Config.Music = on;
        s.users->UserData.User_Config.Vibration = on;
        s.w().Step(2);
        EXPECT_EQ(AudioListener::volume.load(), on ? 1.0f : 0.0f);
        EXPECT_EQ(haptics::Haptics::Get().enabled(), on);
        EXPECT_EQ(s.Active("VibrationButton_Open"), false);  // the drawer is closed
        // With the drawer closed its images are inactive in the hierarchy, so the switch state is
        // read from their own flag, activeSelf.
        EXPECT_EQ(s.ui->VibrationImage_Open->activeSelf(), on);
        EXPECT_EQ(s.ui->VibrationImage_Closed->activeSelf(), !on);
    }
}

TEST(UIManagerPopups, TheNearMissPopUpGoesBackToThePoolStandingStill) {
    BattleScreens s(1);
    // Nothing here connects the detector to the interface. That a pop-up follows its event shows
    // that the interface subscribed by itself.
    auto* detector = s.w().Create("NearMissDedector")->AddComponent<NearMissDedector>();
    s.StartBattle();
    // An arrow leaving the hero's near-miss trigger.
    detector->OnNearMiss.Invoke(Vector3(2, 0, 3));
    GameObject* popup = s.w().Find("NearMissTMP");
    ASSERT_NE(popup, nullptr);
    // The event came at height 0, yet the pop-up starts at height 1 and rises from there.
    EXPECT_NEAR(popup->transform().position().y, 1.0f, 0.05f);
    ASSERT_TRUE(s.w().StepUntil([&] { return !popup->activeSelf(); }, 120 * 3));
    const Vector3 parked = popup->transform().position();
    EXPECT_LT(parked.y, 1.0f + UIManager::NearMissRise);  // the rise had not finished
    // A rise still running on the hidden pop-up would move it during this wait. The exact
    // comparison below proves that it was stopped, otherwise it would also pull at the pop-up's
    // next use.
    StepGame(s, 2.5f);
    EXPECT_EQ(popup->transform().position(), parked);

    // Used again, it starts over from its new place and size.
    s.ui->PopNearMiss({-4, 0, 0});
    // The same object comes back from the pool instead of a second one being made.
    EXPECT_EQ(s.w().Find("NearMissTMP"), popup);
    s.w().Step();
    EXPECT_NEAR(popup->transform().position().x, -4.0f, 1e-4f);
    EXPECT_NEAR(popup->transform().position().y, 1.0f, 0.1f);
    ASSERT_TRUE(s.w().StepUntil([&] { return !popup->activeSelf(); }, 120 * 3));
    // One parked object after two uses confirms the reuse.
    EXPECT_EQ(SimplePool::InactiveCount(s.ui->NearMissTMP), 1);
}

TEST(UIManagerPopups, TheDefeatedBannerSlidesInThenOut) {
    BattleScreens s(2);
    s.StartBattle();
    // The banner that slides is the parent of the text, so the position is read there.
    auto* banner =
        s.ui->DefatedPopUpTmp->transform().parent()->gameObject().GetComponent<ui::RectTransform>();
    EXPECT_EQ(banner->anchoredPosition().x, UIManager::DefeatedOutX);
    // The text is static and must be set before the event, since the label takes it over when the
    // event fires. It is cleared at the end so that it does not reach other tests.
    Hero::DefeatedPopupText = "<u>Mira</u>\nhas been defeated";
    Actor::OnDefeated.Invoke(*s.rivalsMade[0]);
    EXPECT_EQ(s.ui->DefatedPopUpTmp->text, Hero::DefeatedPopupText);
    // The checks fall at 0.3, 2.1 and 2.6 seconds: slid in, still in, and out again.
    s.w().StepSeconds(0.3);
    EXPECT_NEAR(banner->anchoredPosition().x, UIManager::DefeatedInX, 0.5f);
    s.w().StepSeconds(1.8);
    EXPECT_NEAR(banner->anchoredPosition().x, UIManager::DefeatedInX, 0.5f);
    s.w().StepSeconds(0.5);
    EXPECT_NEAR(banner->anchoredPosition().x, UIManager::DefeatedOutX, 0.5f);
    Hero::DefeatedPopupText.clear();
}

TEST(UIManagerFlows, ATournamentMatchGoesStraightBackToTheMenuWorld) {
    struct Case {
        bool won;
        const char* placement;
        const char* panel;
    } cases[] = {{false, "FS_OnFailTournement", "LooseUI"}, {true, "FS_OnWinTournement", "WinUI"}};
    for (const Case& c : cases) {
        BattleScreens s(1);
        // The tournament variant, and a battle started from the tournament's battle button.
        GameObject* abObject = s.w().Create("M_AB");
        abObject->SetActive(false);
        auto* ab = abObject->AddComponent<M_AB>();
        ab->CurrentAB = AB::Tournament;
        // A static pointer into this world. It is set back to null at the end of each case,
        // because the fixture does not do so and the next battle would follow it to a destroyed
        // component.
        M_AB::II = ab;
        // Written to this fixture's own preferences, so each case has to set it again, and before
        // the battle starts.
        PlayerPrefs::SetInt(PrefKeys::BattlePlayIsClick, 1);
        s.StartBattle();
        // Capturing begins after the start, so only messages caused by the result can match.
        test::LogCapture logs;
        if (c.won)
            s.gm->OnWinShown.Invoke();
        else
            s.gm->LooseGame();
        // Two game seconds outlast the one-second delay of the loss panel, so a panel still on its
        // way would have shown up.
        StepGame(s, 2);
        EXPECT_TRUE(logs.Contains(c.placement)) << c.placement;
        EXPECT_FALSE(s.Active(c.panel)) << c.panel;
        EXPECT_FALSE(s.Active("InGameUI"));
        M_AB::II = nullptr;
    }
}
