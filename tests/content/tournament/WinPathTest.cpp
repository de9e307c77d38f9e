/*
 * The test drives the shell from the Opening scene into a battle, fires the win event by hand and
 * walks the interface through NEXT and the leaderboard. Between these steps it runs the world with
 * a step limit until the next object is there or active, since a click on a button not yet shown
 * would prove nothing. A counter of scene loads tells whether the board held the scene or left it.
 */
#include <gtest/gtest.h>

#include "app/ShellFixture.h"
#include "battle/GameManager.h"
#include "battle_ui/ButtonBase.h"
#include "battle_ui/UIManager.h"
#include "data/PrefKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiTesting.h"
#include "tournament/LeaderBoardSystem.h"
#include "tournament/LeaderboardLayoutView.h"

using namespace platform;

// After a won battle NEXT brings the leaderboard; its CONTINUE then leaves the scene.
TEST(LeaderboardInTheWinPath, NextShowsTheBoardAndContinueLeaves) {
    Shell shell;
    shell.SaveLevel(2);
    // A starting rank of 900 makes the later check for a smaller number show that this path
    // rewrote the stored rank.
    PlayerPrefs::SetInt(PrefKeys::LeaderboardPlayerRank, 900);
    int loads = 0;
    shell.world->engine().scenes().sceneLoaded.Subscribe([&](Scene&) { ++loads; });
    shell.world->engine().scenes().LoadScene("Opening");
    ASSERT_TRUE(shell.WaitForScene("Game"));
    ASSERT_TRUE(shell.world->StepUntil(
        [] { return UIManager::singleton && UIManager::singleton->LeaderBoardSystem; }, 600));
    UIManager* ui = UIManager::singleton;
    auto* board = ui->LeaderBoardSystem->GetComponent<LeaderBoardSystem>();
    ASSERT_TRUE(board);

    GameManager::Instance()->OnWinShown.Invoke();
    ASSERT_TRUE(shell.world->StepUntil(
        [&] { return ui->NextButton && ui->NextButton->gameObject().activeInHierarchy(); }, 600));
    // Opening and Game have been counted by now, so the comparisons below see just the loads that
    // follow the click on NEXT.
    const int loadsBefore = loads;
    ui->NextButton->Click();
    ASSERT_TRUE(shell.world->StepUntil([&] { return board->opened(); }, 240));
    auto* view = board->LeaderBoard->GetComponent<LeaderboardLayoutView>();
    ASSERT_TRUE(shell.world->StepUntil([&] { return view->targetRank() > 0; }, 240));
    EXPECT_LT(PlayerPrefs::GetInt(PrefKeys::LeaderboardPlayerRank), 900);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::PreviousPlayerScore), 5);

    GameObject* onward = shell.world->Find("LeaderboardContinue");
    ASSERT_TRUE(onward);
    ASSERT_TRUE(shell.world->StepUntil([&] { return onward->activeInHierarchy(); }, 120 * 4));
    EXPECT_EQ(loads, loadsBefore);  // the board holds the scene until it is left
    EXPECT_EQ(shell.Active(), "Game");
    // The battle's opening cover may still be lifting: tap once nothing lies over the button.
    ASSERT_TRUE(shell.world->StepUntil(
        [&] {
            // The centre is empty while the button has no place on screen. A cover on top would be
            // the object hit instead of the button, and the tap would go to it.
            auto at = ui::ScreenCenterOf("LeaderboardContinue");
            return at && ui::EventSystem::Get().Raycast(*at) == onward;
        },
        120 * 10));
    ASSERT_TRUE(ui::QueueTapByName("LeaderboardContinue"));
    // Level 2: straight into the next battle.
    EXPECT_TRUE(shell.world->StepUntil([&] { return loads > loadsBefore; }, 1200));
    EXPECT_EQ(shell.Active(), "Game");
}
