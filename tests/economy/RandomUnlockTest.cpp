/*
 * Plays the shop's random unlock roulette and its free money button against a shop built by
 * ShopWorld. The fixture gives one page of four items, 1000 coins and the price list 100, 200,
 * 500. The tests press a button or call its click handler, move simulated time forward, then read
 * the balance, the stored flags and the button states. Charge and grant belong to the end of the
 * roulette, so the checks are placed before and after that moment.
 */
#include <gtest/gtest.h>

#include "EconomyFixture.h"
#include "platform/storage/PlayerPrefs.h"

using platform::PlayerPrefs;
using platform::sdk::AdsMode;

namespace {
constexpr const char* kHats = "ShopCategoryData00";

class RandomUnlock : public ::testing::Test {
protected:
    ShopWorld w{AdsMode::Watch, 1, 1000};
    M_Shop* shop = nullptr;
    ButtonRandomUnlock* random = nullptr;
    void SetUp() override {
        shop = &w.Shop(
            {ShopWorld::Category(
                kHats,
                {ShopWorld::Item(0, ButtonType::Money, -1, -1, 0), ShopWorld::Item(1, ButtonType::Random),
                 ShopWorld::Item(2, ButtonType::Random), ShopWorld::Item(3, ButtonType::Money, -1, -1, 400)},
                true)},
            {100, 200, 500});
        random = w.Page(*shop, 0).GetComponentInChildren<ButtonRandomUnlock>();
        ASSERT_NE(random, nullptr);
    }
    // Sums the stored 0 or 1 flags of items 1 to 3, so the result is the number of items won. Item
    // 0 is left out because the player has it without winning it.
    int Owned() {
        int n = 0;
        for (int id : {1, 2, 3})
            n += PlayerPrefs::GetInt("IsOpen_ShopCategoryData00_" + std::to_string(id), 0);
        return n;
    }
};

TEST_F(RandomUnlock, PricesRiseAndTheLastOneRepeats) {
    const int expected[] = {100, 200, 500, 500, 500};
    for (int i = 0; i < 5; ++i) {
        // The price follows the stored press count, so writing i stands for i earlier presses.
        // Counts 3 and 4 run past the three prices and must stay on 500.
        PlayerPrefs::SetInt("ButtonRandomUnlockClickCount", i);
        EXPECT_EQ(random->price(), expected[i]) << "press " << i + 1;
    }
}

TEST_F(RandomUnlock, RouletteChargesAndGrantsTogether) {
    random->CurrentButton->Press();
    EXPECT_TRUE(M_Shop::ButtonsLocked);  // item buttons wait for the roulette
    EXPECT_FALSE(random->CurrentButton->interactable);
    w.Seconds(4.0);
    EXPECT_EQ(w.Money(), 1000);  // still spinning: nothing taken yet
    EXPECT_EQ(Owned(), 0);
    // Ten simulated seconds have now passed since the press, enough for the roulette to finish and
    // settle the purchase.
    w.Seconds(6.0);
    EXPECT_FALSE(random->running());
    EXPECT_FALSE(M_Shop::ButtonsLocked);
    EXPECT_EQ(w.Money(), 900);
    EXPECT_EQ(Owned(), 1);
    // The page key itself holds the id of the equipped item, and the default -1 would show that
    // nothing was stored.
    const int won = PlayerPrefs::GetInt(kHats, -1);
    EXPECT_NE(won, 0);
    EXPECT_EQ(w.Button(*shop, 0, won).CurrentButtonStatus, ButtonStatus::Selected);
    EXPECT_EQ(w.Button(*shop, 0, 0).CurrentButtonStatus, ButtonStatus::Opened);
    EXPECT_EQ(random->price(), 200);
    // Equipping item 0 again keeps the won item: it stays owned whatever its kind.
    w.Button(*shop, 0, 0).CurrentButton->Press();
    w.Seconds(1.0);
    shop->Open();
    EXPECT_EQ(w.Button(*shop, 0, won).CurrentButtonStatus, ButtonStatus::Opened);
}

TEST_F(RandomUnlock, HidingThePageMidRouletteChargesNothingAndPutsTheFrameBack) {
    SCPage& page = w.Page(*shop, 0);
    const float gridTop = page.ItemContentGLG->padding.top;
    random->CurrentButton->Press();
    w.Seconds(1.5);
    // These two asserts prove that the roulette has already moved the layout. Without them the
    // restore checks below would also pass if nothing had ever changed.
    ASSERT_TRUE(page.ItemContainerBackgroundRectTransform->gameObject().activeSelf());
    ASSERT_NE(page.ItemContentGLG->padding.top, gridTop);
    shop->ShopCanvas->SetActive(false);  // the player leaves the shop
    w.Seconds(8.0);
    EXPECT_EQ(w.Money(), 1000);
    EXPECT_EQ(Owned(), 0);
    EXPECT_FALSE(M_Shop::ButtonsLocked);
    EXPECT_EQ(page.ItemContentGLG->padding.top, gridTop);
    EXPECT_EQ(page.ItemContainer->top(), 0.0f);
    EXPECT_FALSE(page.ItemContainerBackgroundRectTransform->gameObject().activeSelf());
    // Still the first price, so an interrupted roulette does not count as a press.
    EXPECT_EQ(random->price(), 100);
    shop->Open();
    w.world->Step();
    EXPECT_TRUE(random->CurrentButton->interactable);
}

TEST_F(RandomUnlock, NoChargeWithoutCoinsOrAnythingLeftToWin) {
    w.users->UserData.Progress.Money = 99;
    // Writing to the record tells nobody. Adding zero coins makes the button check its price again
    // while the balance stays at 99, one below the first price.
    M_Shop::AddMoney(0);
    EXPECT_FALSE(random->CurrentButton->interactable);
    // Click is called directly because the button is disabled. The handler must refuse by itself
    // too.
    random->Click();
    w.Seconds(10.0);
    EXPECT_EQ(w.Money(), 99);
    EXPECT_FALSE(random->running());

    w.users->UserData.Progress.Money = 5000;
    for (int id : {1, 2, 3}) PlayerPrefs::SetInt("IsOpen_ShopCategoryData00_" + std::to_string(id), 1);
    shop->Open();
    M_Shop::AddMoney(0);
    EXPECT_FALSE(random->CurrentButton->interactable);
    random->Click();
    w.Seconds(10.0);
    EXPECT_EQ(w.Money(), 5000);
}

TEST(FreeMoney, PaysForAWatchedVideoOnly) {
    for (AdsMode mode : {AdsMode::Watch, AdsMode::Skip, AdsMode::None}) {
        ShopWorld w(mode, 1, 10);
        M_Shop& shop =
            w.Shop({ShopWorld::Category(kHats, {ShopWorld::Item(0, ButtonType::Money, -1, -1, 0)}, true)});
        auto* free = w.Page(shop, 0).GetComponentInChildren<ButtonFreeMoney>();
        ASSERT_NE(free, nullptr);
        EXPECT_EQ(free->CurrentButton->interactable, mode != AdsMode::None);
        free->CurrentButton->Press();
        w.world->Step(3);
        // A watched video pays 150 on top of the 10 coins at the start. A skipped video leaves the
        // balance alone and gives one notice, while a missing one leaves the button disabled and
        // gives none.
        EXPECT_EQ(w.Money(), mode == AdsMode::Watch ? 160 : 10);
        EXPECT_EQ(w.notices, mode == AdsMode::Skip ? 1 : 0);  // "Video not finished"
    }
}
}  // namespace
