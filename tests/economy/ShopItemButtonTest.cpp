/*
 * Tests the item buttons of the shop: which state they take, which parts they show, and what a
 * press does. State comes from the item's kind, the player's level, the watched videos and the
 * flags in PlayerPrefs, so the tests store these values, build a shop with ShopWorld and read the
 * result. Presses go through the real button and share the static lock M_Shop::ButtonsLocked,
 * which has to be free again before another press counts. Simulated steps and seconds let videos,
 * shakes and notices finish.
 */
#include <gtest/gtest.h>

#include "EconomyFixture.h"
#include "platform/storage/PlayerPrefs.h"

using platform::PlayerPrefs;
using platform::sdk::AdsMode;

namespace {
constexpr const char* kHats = "ShopCategoryData00";
constexpr const char* kCostumes = "ShopCategoryData01";

// One row of the state table. The level is the one the player is on, so level 4 means three levels
// won. The watched count and the flags are written to PlayerPrefs as they stand, and equipped
// stores id 5 under the page key.
struct StateCase {
    const char* what;
    ShopItemData item;
    int level;
    int watched;
    bool isOpen, isSold, equipped;
    ButtonStatus expected;
};

// The tested item is id 5 of the costume page (whose level counts the unlocks follow),
// after the page's fallback item 0.
TEST(ShopItemButton, StateFollowsKindLevelVideosAndStoredFlags) {
    using T = ButtonType;
    // After the kind, Item takes the level, the videos and the price, with -1 where a value is not
    // asked for. With a required level of 3, a player on level 3 is still locked, and on level 4
    // the three wins are complete. A stored IsOpen flag outweighs the kind's own condition: the
    // level item claimed early stays open on level 2, and the rewarded item stays open with no
    // video watched.
    const StateCase cases[] = {
        {"random, nothing stored", ShopWorld::Item(5, T::Random), 1, 0, false, false, false,
         ButtonStatus::Locked},
        {"random, unlocked", ShopWorld::Item(5, T::Random), 1, 0, true, false, false, ButtonStatus::Opened},
        {"random, equipped", ShopWorld::Item(5, T::Random), 1, 0, true, false, true, ButtonStatus::Selected},
        {"level not reached", ShopWorld::Item(5, T::LevelNumber, 3, 1), 3, 0, false, false, false,
         ButtonStatus::Locked},
        {"level reached, video owed", ShopWorld::Item(5, T::LevelNumber, 3, 1), 4, 0, false, false, false,
         ButtonStatus::ReadyForRV},
        {"level reached, video watched", ShopWorld::Item(5, T::LevelNumber, 3, 1), 4, 1, false, false, false,
         ButtonStatus::Opened},
        {"level reached, no videos asked (-1)", ShopWorld::Item(5, T::LevelNumber, 3, -1), 4, 0, false, false,
         false, ButtonStatus::Opened},
        {"level item claimed early keeps its unlock", ShopWorld::Item(5, T::LevelNumber, 3, 1), 2, 1, true,
         false, false, ButtonStatus::Opened},
        {"rewarded, 2 of 3", ShopWorld::Item(5, T::Rewarded, -1, 3), 1, 2, false, false, false,
         ButtonStatus::ReadyForRV},
        {"rewarded, 3 of 3", ShopWorld::Item(5, T::Rewarded, -1, 3), 1, 3, false, false, false,
         ButtonStatus::Opened},
        {"rewarded won by random unlock, then another equipped", ShopWorld::Item(5, T::Rewarded, -1, 3), 1, 0,
         true, false, false, ButtonStatus::Opened},
        {"money, not bought", ShopWorld::Item(5, T::Money, -1, -1, 300), 1, 0, false, false, false,
         ButtonStatus::Locked},
        {"money, bought", ShopWorld::Item(5, T::Money, -1, -1, 300), 1, 0, true, true, false,
         ButtonStatus::Opened},
        {"money won by random unlock", ShopWorld::Item(5, T::Money, -1, -1, 300), 1, 0, true, false, false,
         ButtonStatus::Opened},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases share the same page and id, so a new world has to start from empty stored values.
        // Otherwise the IsOpen flag of the second case would open the item that the fourth expects
        // locked.
        ShopWorld w(AdsMode::Watch, c.level);
        const std::string page = kCostumes;
        // The values must be stored before the shop is built, because nothing refreshes the
        // buttons between building and the check.
        PlayerPrefs::SetInt("RVCount_" + page + "_5", c.watched);
        if (c.isOpen) PlayerPrefs::SetInt("IsOpen_" + page + "_5", 1);
        if (c.isSold) PlayerPrefs::SetInt("IsSold_" + page + "_5", 1);
        if (c.equipped) PlayerPrefs::SetInt(page, 5);
        M_Shop& shop =
            w.Shop({ShopWorld::Category(kHats, {ShopWorld::Item(0, ButtonType::Money, -1, -1, 0)}),
                    ShopWorld::Category(
                        kCostumes, {ShopWorld::Item(0, ButtonType::LevelNumber, 0, 1, -1, true), c.item})});
        EXPECT_EQ(w.Button(shop, 1, 5).CurrentButtonStatus, c.expected);
    }
}

TEST(ShopItemButton, FreshInstallEquipsItemZeroOfEveryPage) {
    ShopWorld w;
    // Proves that nothing is equipped yet, so the zeros read further down were written by building
    // the shop.
    EXPECT_FALSE(PlayerPrefs::HasKey(kHats));
    M_Shop& shop =
        w.Shop({ShopWorld::Category(kHats, {ShopWorld::Item(0, ButtonType::Rewarded, -1, 2),
                                            ShopWorld::Item(1, ButtonType::Money, -1, -1, 100)}),
                ShopWorld::Category(kCostumes, {ShopWorld::Item(0, ButtonType::LevelNumber, 0, 1, -1, true),
                                                ShopWorld::Item(1, ButtonType::LevelNumber, 2, 1)})});
    // Both first items ask for videos by their own data, two and one, and are still equipped
    // without a video being watched.
    for (const char* key : {kHats, kCostumes}) EXPECT_EQ(PlayerPrefs::GetInt(key, -1), 0) << key;
    for (size_t p : {0u, 1u}) {
        ShopItemButton& zero = w.Button(shop, p, 0);
        EXPECT_EQ(zero.CurrentButtonStatus, ButtonStatus::Selected);
        EXPECT_TRUE(ShopWorld::Shown(zero.SelectedItemContainer));
        EXPECT_TRUE(ShopWorld::Shown(zero.IconContainer));
        EXPECT_FALSE(ShopWorld::Shown(zero.RewarderInfoContainer));
    }
    // Once something else is equipped, item 0 is simply owned.
    PlayerPrefs::SetInt(kHats, 1);
    // Writing to PlayerPrefs does not notify the button, so it has to be refreshed by hand to see
    // that it is no longer equipped.
    w.Button(shop, 0, 0).RefreshUI();
    EXPECT_EQ(w.Button(shop, 0, 0).CurrentButtonStatus, ButtonStatus::Opened);
    // The unlock is stored as a flag of its own, so item 0 stays owned without being the equipped
    // one.
    EXPECT_EQ(PlayerPrefs::GetInt("IsOpen_ShopCategoryData00_0", 0), 1);
}

TEST(ShopItemButton, EachStateShowsItsParts) {
    ShopWorld w(AdsMode::Watch, 1);
    M_Shop& shop =
        w.Shop({ShopWorld::Category(kHats, {ShopWorld::Item(0, ButtonType::Money, -1, -1, 0),
                                            ShopWorld::Item(1, ButtonType::Random),
                                            ShopWorld::Item(2, ButtonType::Money, -1, -1, 250),
                                            ShopWorld::Item(3, ButtonType::Rewarded, -1, 2)}),
                ShopWorld::Category(kCostumes, {ShopWorld::Item(0, ButtonType::LevelNumber, 0, 1, -1, true),
                                                ShopWorld::Item(4, ButtonType::LevelNumber, 6, 1)})});
    ShopItemButton& random = w.Button(shop, 0, 1);
    // A random item hides its icon behind the question mark and names no price, since it cannot be
    // bought directly.
    EXPECT_TRUE(ShopWorld::Shown(random.QuestionMarkContainer));
    EXPECT_FALSE(ShopWorld::Shown(random.IconContainer));
    EXPECT_FALSE(ShopWorld::Shown(random.MoneyInfoContainer));
    ShopItemButton& money = w.Button(shop, 0, 2);
    EXPECT_TRUE(ShopWorld::Shown(money.IconContainer));
    EXPECT_TRUE(ShopWorld::Shown(money.MoneyInfoContainer));
    EXPECT_EQ(money.MoneyText->text, "250");
    EXPECT_FALSE(ShopWorld::Shown(money.QuestionMarkContainer));
    ShopItemButton& video = w.Button(shop, 0, 3);
    EXPECT_TRUE(ShopWorld::Shown(video.RewarderInfoContainer));
    // Watched videos come first, then the number asked for. The black cover is off because this
    // item can already be worked on, with no level to reach first.
    EXPECT_EQ(video.RewardedWatchStatusText->text, "0/2");
    EXPECT_FALSE(video.IconBlackImage->gameObject().activeSelf());
    ShopItemButton& level = w.Button(shop, 1, 4);
    EXPECT_TRUE(ShopWorld::Shown(level.ActivationLevelNumberInfoContainer));
    EXPECT_EQ(level.ActivationLevelNumberInfoText->text, "6");
    // A locked level item hides its icon, unlike the locked money item above, which shows icon and
    // price together.
    EXPECT_FALSE(ShopWorld::Shown(level.IconContainer));
    for (ShopItemButton* b : {&random, &money, &video, &level})
        EXPECT_FALSE(b->NameText->gameObject().activeSelf());
}

TEST(ShopItemButton, PressesThatCannotUnlockSayWhyAndFreeTheLock) {
    ShopWorld w(AdsMode::Watch, 1);
    M_Shop& shop =
        w.Shop({ShopWorld::Category(kHats, {ShopWorld::Item(0, ButtonType::Money, -1, -1, 0),
                                            ShopWorld::Item(1, ButtonType::Random)}),
                ShopWorld::Category(kCostumes, {ShopWorld::Item(0, ButtonType::LevelNumber, 0, 1, -1, true),
                                                ShopWorld::Item(2, ButtonType::LevelNumber, 4, 1)})});
    struct Case {
        size_t page;
        int id;
        // The expected text, which also decides the expected count: an empty string means that the
        // press must give no notice.
        const char* notice;
    } cases[] = {{0, 1, "Press random unlock button"}, {1, 2, "Available at Level 4"}, {0, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        // Notices add up over the loop, so each case compares against the count taken just before
        // its own press.
        const int before = w.notices;
        w.Button(shop, c.page, c.id).CurrentButton->Press();
        // The lock is checked without moving time on, so a press that unlocks nothing has to free
        // it within the same call.
        EXPECT_FALSE(M_Shop::ButtonsLocked);
        EXPECT_EQ(w.notices - before, *c.notice ? 1 : 0);  // the equipped item says nothing
        if (*c.notice) {
            EXPECT_EQ(w.LastNotice(shop), c.notice);
        }
    }
    // None of the three presses may change the equipped item, so page one still holds id 0.
    EXPECT_EQ(PlayerPrefs::GetInt(kHats, -1), 0);
    // The notice rises, fades and goes.
    w.Seconds(2.0);
    EXPECT_TRUE(shop.NotificationContainer->transform().children().empty());
}

TEST(ShopItemButton, ItemWithoutIconIsReported) {
    ShopWorld w;
    // The capture has to exist before the shop is built, because the missing icon is reported
    // while the button is being set up.
    platform::test::LogCapture log;
    ShopItemData bare = ShopWorld::Item(3, ButtonType::Money, -1, -1, 10);
    // The log line is matched by this asset name, so the message must tell which item lacks its
    // icon.
    bare.AssetName = "Hat_03";
    bare.Icon.reset();
    M_Shop& shop =
        w.Shop({ShopWorld::Category(kHats, {ShopWorld::Item(0, ButtonType::Money, -1, -1, 0), bare})});
    EXPECT_TRUE(log.Contains("Hat_03 objesinde icon boş"));
    // Left with id 0 and no kind, like the data it came from.
    EXPECT_EQ(w.Page(shop, 0).ShopItemButtons.back()->Id, 0);
    EXPECT_EQ(w.Page(shop, 0).ShopItemButtons.back()->CurrentButtonType, ButtonType::None);
}

class Purchase : public ::testing::Test {
protected:
    // The 300 coins match the price of item 1 exactly, and item 2 costs 50. That covers both an
    // exact payment and one that leaves change.
    ShopWorld w{AdsMode::Watch, 1, 300};
    M_Shop* shop = nullptr;
    void SetUp() override {
        shop = &w.Shop({ShopWorld::Category(kHats, {ShopWorld::Item(0, ButtonType::Money, -1, -1, 0),
                                                    ShopWorld::Item(1, ButtonType::Money, -1, -1, 300),
                                                    ShopWorld::Item(2, ButtonType::Money, -1, -1, 50)})});
    }
    ShopItemButton& B(int id) { return w.Button(*shop, 0, id); }
};

TEST_F(Purchase, ExactBalanceBuysAndEquipsAndLeavesNothing) {
    int refreshed = 0;
    M_Shop::OnTotalMoneyRefresh.Subscribe([&] { ++refreshed; });
    B(1).CurrentButton->Press();
    EXPECT_EQ(w.Money(), 0);
    // At least one call is required and not an exact number, because a purchase may announce the
    // balance more than once.
    EXPECT_GE(refreshed, 1);
    EXPECT_EQ(B(1).CurrentButtonStatus, ButtonStatus::Selected);
    // Equipping one item must also redraw the one it replaces. Otherwise two buttons of the page
    // would show as selected.
    EXPECT_EQ(B(0).CurrentButtonStatus, ButtonStatus::Opened);
    EXPECT_EQ(PlayerPrefs::GetInt(kHats, -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("IsSold_ShopCategoryData00_1", 0), 1);
    // Saved at once: a fresh read of the save file has the spend.
    ASSERT_TRUE(w.users->Flush().ok());
    UserDataManager reread(w.world->dataDir());
    EXPECT_EQ(reread.UserData.Progress.Money, 0);
    // Balance, status and stored flags change within the press itself. The lock and the visible
    // parts are checked after the shake has had time to end.
    w.Seconds(2.0);
    EXPECT_FALSE(M_Shop::ButtonsLocked);
    EXPECT_TRUE(ShopWorld::Shown(B(1).SelectedItemContainer));
    EXPECT_FALSE(ShopWorld::Shown(B(1).MoneyInfoContainer));
}

TEST_F(Purchase, PressesDuringTheShakeAreDropped) {
    B(2).CurrentButton->Press();
    EXPECT_TRUE(M_Shop::ButtonsLocked);
    B(1).CurrentButton->Press();
    // 300 minus 50 for item 2. The second press came while the lock was held, so item 1 stays
    // unbought.
    EXPECT_EQ(w.Money(), 250);
    EXPECT_EQ(B(1).CurrentButtonStatus, ButtonStatus::Locked);
    // Two seconds let the shake finish and release the lock. Without the wait the next press would
    // be dropped as well.
    w.Seconds(2.0);
    B(0).CurrentButton->Press();  // owned: equips it again once the lock is free
    EXPECT_EQ(PlayerPrefs::GetInt(kHats, -1), 0);
}

TEST_F(Purchase, ShortBalanceWarnsAndChangesNothing) {
    // One coin short of the price of 300. The value goes straight into the record, so the purchase
    // must read the balance at the moment of the press.
    w.users->UserData.Progress.Money = 299;
    B(1).CurrentButton->Press();
    EXPECT_EQ(w.Money(), 299);
    EXPECT_EQ(B(1).CurrentButtonStatus, ButtonStatus::Locked);
    EXPECT_EQ(PlayerPrefs::GetInt(kHats, -1), 0);
    EXPECT_EQ(w.notices, 1);
    EXPECT_FALSE(M_Shop::ButtonsLocked);  // a warning frees the lock at once
}

TEST(ShopItemButton, RewardedItemCountsVideosThenEquipsOnTheLast) {
    ShopWorld w(AdsMode::Watch);
    M_Shop& shop = w.Shop({ShopWorld::Category(kHats, {ShopWorld::Item(0, ButtonType::Money, -1, -1, 0),
                                                       ShopWorld::Item(1, ButtonType::Rewarded, -1, 3)})});
    ShopItemButton& b = w.Button(shop, 0, 1);
    // The first two videos only move the counter. The item stays in ReadyForRV and the lock is
    // free again once the video has returned.
    for (const char* expected : {"1/3", "2/3"}) {
        b.CurrentButton->Press();
        EXPECT_TRUE(M_Shop::ButtonsLocked);  // until the video comes back
        w.world->Step(3);
        EXPECT_EQ(b.RewardedWatchStatusText->text, expected);
        EXPECT_EQ(b.CurrentButtonStatus, ButtonStatus::ReadyForRV);
        EXPECT_FALSE(M_Shop::ButtonsLocked);
    }
    // The third video reaches the count of three, so the same press both opens and equips the
    // item, with no further press needed.
    b.CurrentButton->Press();
    w.world->Step(3);
    EXPECT_EQ(b.CurrentButtonStatus, ButtonStatus::Selected);
    EXPECT_EQ(PlayerPrefs::GetInt(kHats, -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("IsOpen_ShopCategoryData00_1", 0), 1);
    // The last press ends in an equip, so the lock gets two seconds here, whereas after the
    // earlier videos it is checked straight away.
    w.Seconds(2.0);
    EXPECT_FALSE(M_Shop::ButtonsLocked);
}

TEST(ShopItemButton, UnwatchedOrMissingVideoChangesNothing) {
    for (AdsMode mode : {AdsMode::Skip, AdsMode::None}) {
        ShopWorld w(mode);
        M_Shop& shop =
            w.Shop({ShopWorld::Category(kHats, {ShopWorld::Item(0, ButtonType::Money, -1, -1, 0),
                                                ShopWorld::Item(1, ButtonType::Rewarded, -1, 2)})});
        ShopItemButton& b = w.Button(shop, 0, 1);
        // Unlike the free money button, which is disabled when no video is available, this one can
        // be pressed in both modes and answers with a notice.
        b.CurrentButton->Press();
        w.world->Step(3);
        // A video that was skipped or could not be shown must not count towards the two that are
        // asked for.
        EXPECT_EQ(b.WatchedRVCount(), 0);
        EXPECT_EQ(b.CurrentButtonStatus, ButtonStatus::ReadyForRV);
        EXPECT_EQ(w.notices, 1);  // "No reward" or "No video"
        EXPECT_FALSE(M_Shop::ButtonsLocked);
    }
}

// The lock is static and so outlives the scene. If the shop went away during a shake without
// releasing it, presses in the next shop would be dropped.
TEST(ShopItemButton, PressLockDoesNotOutliveTheShop) {
    ShopWorld w(AdsMode::Watch, 1, 500);
    {
        // The reference lives in a block of its own, so it cannot be used by mistake after the
        // shop has been destroyed.
        M_Shop& shop =
            w.Shop({ShopWorld::Category(kHats, {ShopWorld::Item(0, ButtonType::Money, -1, -1, 0),
                                                ShopWorld::Item(1, ButtonType::Money, -1, -1, 100)})});
        w.Button(shop, 0, 1).CurrentButton->Press();
        ASSERT_TRUE(M_Shop::ButtonsLocked);
        // The scene goes while the purchase still shakes.
        platform::Destroy(&shop.gameObject());
        platform::Destroy(platform::GameObject::Find("ShopRoot"));
        // One step lets the destruction take effect before the next shop is built in the same
        // world.
        w.world->Step();
    }
    M_Shop& next = w.Shop({ShopWorld::Category(kHats, {ShopWorld::Item(0, ButtonType::Money, -1, -1, 0),
                                                       ShopWorld::Item(2, ButtonType::Money, -1, -1, 100)})});
    w.Button(next, 0, 2).CurrentButton->Press();
    // Both purchases were paid: 500 - 100 - 100 = 300. The first spent its coins at the press,
    // before the scene went. Had the lock stayed on, the balance would have stopped at 400.
    EXPECT_EQ(w.Money(), 300);
    EXPECT_EQ(w.Button(next, 0, 2).CurrentButtonStatus, ButtonStatus::Selected);
}
}  // namespace
