#include <gtest/gtest.h>

#include "app/ShellFixture.h"
#include "battle_ui/UIManager.h"
#include "data/PrefsManager.h"
#include "data/UserDataManager.h"
#include "economy/M_Shop.h"
#include "economy/ShopItemButton.h"
#include "economy/ShopPages.h"
#include "economy/UnlockSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTesting.h"

using namespace platform;

namespace {

// A battle of level 2 with the unlock panel opened by its win path, buttons grown in; the win
// has already moved the saved level on to `levelAfterWin`.
struct WonBattle {
    explicit WonBattle(int levelAfterWin) {
        shell.SaveLevel(2);
        shell.world->engine().scenes().LoadScene("Opening");
        EXPECT_TRUE(shell.WaitForScene("Game"));
        EXPECT_TRUE(
            shell.world->StepUntil([] { return FindObjectOfType<UnlockSystem>() != nullptr; }, 1200));
        unlock = FindObjectOfType<UnlockSystem>();
        if (!unlock) return;
        start = M_Shop::Balance();
        if (UserDataManager* users = M_Shop::Users()) users->UserData.Progress.SetLevel(levelAfterWin);
        UIManager::OnOpenUnlockPanel.Invoke(false);
        shell.world->StepSeconds(1.5);
    }
    int Saved() {
        auto saved = PrefsManager(shell.world->dataDir()).LoadUserData();
        return saved ? saved->Progress.Money : -1;
    }
    Shell shell;
    UnlockSystem* unlock = nullptr;
    int start = 0;
};

// The win panel's coin claim pays the reward times the needle, saved, after a watched video.
TEST(UnlockClaim, ClaimOnTheWinPanelPaysTheMultipliedRewardAndSavesIt) {
    WonBattle b(2);
    ASSERT_NE(b.unlock, nullptr);
    ASSERT_EQ(b.unlock->currentPage(), UnlockSystem::PageType::Progress);
    const int R = b.unlock->RewardMoneys.at(0);
    EXPECT_EQ(M_Shop::Balance(), b.start + R);
    const int m = b.unlock->selectedMultiplier;
    ASSERT_GE(m, 2);
    ASSERT_TRUE(ui::ClickByName("ButtonClaim"));
    b.shell.world->Step(2);  // the video's result comes back on a frame
    ASSERT_EQ(b.shell.sdk.rewardedRequests.size(), 1u);
    EXPECT_EQ(b.shell.sdk.rewardedRequests[0], "RV_Claim");
    EXPECT_EQ(M_Shop::Balance(), b.start + R * m);
    EXPECT_EQ(b.Saved(), b.start + R * m);
    b.shell.world->StepSeconds(2.5);
    EXPECT_FALSE(b.unlock->ProggressContainerPreRewardedContainer->activeSelf());
    EXPECT_TRUE(b.unlock->ProggressContainerPostRewardedContainer->activeSelf());
    EXPECT_EQ(b.unlock->RewardText->text, "+" + std::to_string(R * m));
}

// An unwatched video pays nothing more and leaves the claim pressed.
TEST(UnlockClaim, UnwatchedClaimVideoPaysNothing) {
    WonBattle b(2);
    ASSERT_NE(b.unlock, nullptr);
    b.shell.sdk.rewardedWatched = false;
    const int before = M_Shop::Balance();
    ASSERT_TRUE(ui::ClickByName("ButtonClaim"));
    b.shell.world->Step(2);
    EXPECT_EQ(b.shell.sdk.rewardedRequests.size(), 1u);
    EXPECT_EQ(M_Shop::Balance(), before);
    EXPECT_TRUE(b.unlock->ProggressContainerPreRewardedContainer->activeSelf());
}

// The skin earned at the win is owned and equipped after its video, and the shop shows it so.
TEST(UnlockClaim, ClaimSkinOnTheWinPanelUnlocksTheCostumeInTheShop) {
    WonBattle b(3);
    ASSERT_NE(b.unlock, nullptr);
    ASSERT_EQ(b.unlock->currentPage(), UnlockSystem::PageType::Complete);
    const int id = b.unlock->selectedShopItemID;
    ASSERT_GE(id, 1);
    const std::string key = b.unlock->CostumePageKey;
    const int R = b.unlock->RewardMoneys.at(0);
    ASSERT_TRUE(ui::ClickByName("ButtonClaimSkin"));
    b.shell.world->Step(2);
    ASSERT_EQ(b.shell.sdk.rewardedRequests.size(), 1u);
    EXPECT_EQ(b.shell.sdk.rewardedRequests[0], "RV_ClaimSkin_Unlock");
    EXPECT_EQ(PlayerPrefs::GetInt(key, -1), id);
    EXPECT_EQ(PlayerPrefs::GetInt("IsOpen_" + key + "_" + std::to_string(id), 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("RVCount_" + key + "_" + std::to_string(id), 0), 1);
    // Re-opened on the progress page, with a full bar, paying the win reward again.
    EXPECT_EQ(b.unlock->currentPage(), UnlockSystem::PageType::Progress);
    EXPECT_EQ(M_Shop::Balance(), b.start + 2 * R);
    EXPECT_EQ(b.Saved(), b.start + 2 * R);

    b.shell.world->engine().scenes().LoadScene("Meta");
    ASSERT_TRUE(b.shell.WaitForScene("Meta"));
    ASSERT_TRUE(b.shell.world->StepUntil(
        [] { return M_Shop::I() && M_Shop::I()->CurrentSCPages.size() > 1; }, 600));
    M_Shop::I()->Open();
    b.shell.world->Step(5);
    ShopItemButton* costume = M_Shop::I()->CurrentSCPages[1]->ButtonById(id);
    ASSERT_NE(costume, nullptr);
    EXPECT_EQ(costume->CurrentButtonStatus, ButtonStatus::Selected);
}

}  // namespace
