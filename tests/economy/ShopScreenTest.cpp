/*
 * Covers the shop screen around the item buttons: the coin counter, the preview camera and models,
 * the page toggles, and opening and closing. The balance lives in the user record.
 * M_Shop::AddMoney changes it, saves it and announces it, while a direct write shows up at the
 * next redraw. The scroll position drives the preview camera, so the tests set the one and read
 * the other. Animated parts are checked after simulated seconds have passed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EconomyFixture.h"
#include "economy/CoinScatter.h"
#include "economy/M_Money.h"
#include "platform/storage/PlayerPrefs.h"

using platform::PlayerPrefs;
using platform::sdk::AdsMode;

namespace {
// The three pages hold the same item ids under different keys. Stored flags are built from key and
// id, so the pages do not share them.
std::vector<ShopCategoryData> ThreePages() {
    std::vector<ShopCategoryData> out;
    for (const char* key : {"ShopCategoryData00", "ShopCategoryData01", "ShopCategoryData02"})
        out.push_back(ShopWorld::Category(
            key,
            {ShopWorld::Item(0, ButtonType::Money, 0, -1, 0), ShopWorld::Item(1, ButtonType::Random),
             ShopWorld::Item(2, ButtonType::Random)},
            true));
    return out;
}

TEST(Coins, AddMoneySavesAndTellsTheShopAndTheRandomUnlockInTheSameCall) {
    ShopWorld w(AdsMode::Watch, 1, 120);
    // 120 coins cover the single price of 100. After the spend below, 20 are left and the random
    // unlock must switch itself off.
    M_Shop& shop = w.Shop(ThreePages(), {100});
    auto* random = w.Page(shop, 0).GetComponentInChildren<ButtonRandomUnlock>();
    ASSERT_NE(random, nullptr);
    EXPECT_TRUE(random->CurrentButton->interactable);
    EXPECT_EQ(w.money->text, "120");
    M_Shop::AddMoney(-100);
    EXPECT_EQ(w.money->text, "20");
    EXPECT_FALSE(random->CurrentButton->interactable);  // re-checked its price at once
    ASSERT_TRUE(w.users->Flush().ok());
    // A second manager reads the save file from disk, so this checks what was written and not the
    // value in memory.
    EXPECT_EQ(UserDataManager(w.world->dataDir()).UserData.Progress.Money, 20);
}

TEST(Coins, ChangesOutsideTheShopAreShownOnTheNextRedraw) {
    ShopWorld w(AdsMode::Watch, 1, 0);
    M_Shop& shop = w.Shop(ThreePages());
    int told = 0;
    M_Shop::OnTotalMoneyRefresh.Subscribe([&] { ++told; });
    w.users->UserData.Progress.Money += 50;  // the battle's time-up pays the record directly
    EXPECT_EQ(told, 0);
    EXPECT_EQ(w.money->text, "0");
    // Opening redraws the counter from the record, which is how coins paid elsewhere reach the
    // screen.
    shop.Open();
    EXPECT_EQ(w.money->text, "50");
}

TEST(Coins, MoneyHasNoBalanceOfItsOwnAndIsFoundByName) {
    ShopWorld w;
    EXPECT_EQ(M_Money::I(), nullptr);
    auto* g = w.world->Create("M_Money");
    auto* m = g->AddComponent<M_Money>();
    EXPECT_EQ(M_Money::I(), m);
}

TEST(ShopScreen, PreviewSpotsSitTwoViewWidthsApartAndTheCameraFollowsTheScroll) {
    ShopWorld w;
    M_Shop& shop = w.Shop(ThreePages());
    // Orthographic size 1 on a 400 x 200 texture: the view is 4 units wide.
    EXPECT_FLOAT_EQ(shop.CameraPaginationSizeX, 4.0f);
    const auto& spots = shop.CameraPagination->transform().children();
    ASSERT_EQ(spots.size(), 3u);
    // Spots are two view widths apart, 2 x 4 = 8 units, so a neighbouring page's model stays out
    // of the camera's view.
    EXPECT_FLOAT_EQ(spots[1]->localPosition().x, 8.0f);
    EXPECT_FLOAT_EQ(spots[2]->localPosition().x, 16.0f);
    auto* scroll = shop.CurrentSimpleScrollSnap->GetComponent<platform::ui::ScrollRect>();
    // The distance the content can scroll: its width less the one panel that is in view. Scrolling
    // towards later pages moves the content to negative x.
    const float travel = scroll->content->rect().width - shop.CurrentSimpleScrollSnap->panelWidth();
    ASSERT_GT(travel, 0);
    scroll->SetContentPosition({-travel, 0});
    shop.ScrollRectValueChanged();
    EXPECT_NEAR(shop.ShopCamera->transform().localPosition().x, 16.0f, 1e-3f);
    // Half the travel is the middle page of three, so the camera must stand at half of 16.
    scroll->SetContentPosition({-travel / 2, 0});
    shop.ScrollRectValueChanged();
    EXPECT_NEAR(shop.ShopCamera->transform().localPosition().x, 8.0f, 1e-3f);
}

TEST(ShopScreen, OnePageKeepsTheCameraOnItsOnlySpot) {
    ShopWorld w;
    M_Shop& shop = w.Shop(
        {ShopWorld::Category("ShopCategoryData00", {ShopWorld::Item(0, ButtonType::Money, 0, -1, 0)})});
    shop.ScrollRectValueChanged();
    const float x = shop.ShopCamera->transform().localPosition().x;
    // With one page there is nothing to scroll, and dividing the position by a zero travel would
    // give NaN. The camera has to stay at a finite 0.
    EXPECT_TRUE(std::isfinite(x));
    EXPECT_EQ(x, 0.0f);
}

TEST(ShopScreen, SpendsCountDownWithoutCoinsAndGainsFlyAtMostAHundred) {
    ShopWorld w;
    M_Shop& shop = w.Shop(ThreePages());
    platform::ui::Text* counter = shop.TotalMoneyText.get();
    // Start value, end value and expected coins. A loss from 500 to 300 throws none, a gain of 250
    // stops at the limit of 100, and a gain of 7 throws one coin for each unit.
    struct Case {
        int A, B, coins;
    } cases[] = {{500, 300, 0}, {0, 250, 100}, {10, 17, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.A) + " -> " + std::to_string(c.B));
        EXPECT_EQ(CoinScatter::Scatter(shop.ScatteredMoneyPrefab, shop.ScatteredMoneyArea.get(), counter, c.A,
                                       c.B, {0, 0}),
                  c.coins);
    }
    shop.MoneyCounterAnimation(500, 300, {0, 0, 0});
    w.Seconds(1.0);
    EXPECT_EQ(counter->text, "300");
    // The coins are gone once they have landed.
    w.Seconds(3.0);
    EXPECT_EQ(shop.ScatteredMoneyArea->transform().children().size(), 0u);
}

TEST(ShopScreen, ClosingWhileHiddenDoesNotSendTheMenuBack) {
    ShopWorld w;
    M_Shop& shop = w.Shop(ThreePages());
    int back = 0;
    M_Shop::OnClosedWhileShown.Subscribe([&] { ++back; });
    shop.Close();
    EXPECT_EQ(back, 1);
    // The event comes at once, but the canvas stays up for the closing animation and is hidden
    // half a second later.
    w.Seconds(0.5);
    EXPECT_FALSE(shop.ShopCanvas->activeSelf());
    shop.Close();
    // The second Close found the canvas hidden already, so it must not raise the event again.
    EXPECT_EQ(back, 1);
    shop.Open();
    EXPECT_TRUE(shop.ShopCanvas->activeSelf());
}

TEST(ShopScreen, PreviewShowsTheEquippedModelAndOnlyTheNewestAfterQuickRefreshes) {
    ShopWorld w;
    int built = 0;
    std::vector<ShopCategoryData> pages = ThreePages();
    pages[0].CurrentShopItemDataList[0].PreviewModel =
        platform::Prefab("Model0", [&built](platform::GameObject& g) {
            g.SetName("Model0");
            ++built;
        });
    // Id 7 is not on the page, so no preview model can be found for it. It is stored before the
    // shop is built, so the first refresh already meets it.
    PlayerPrefs::SetInt("ShopCategoryData02", 7);  // matches no item
    M_Shop& shop = w.Shop(pages);
    SCPage& page = w.Page(shop, 0);
    // Two refreshes in a row, on top of the one from building the shop. The later one has to
    // replace the earlier before its animation is over.
    page.CameraPaginationContainerRefresh();
    page.CameraPaginationContainerRefresh();
    w.Seconds(0.5);
    auto* holder = page.CurrnetSCPagination->CurrentSCCameraPagination->Container.get();
    ASSERT_EQ(holder->transform().children().size(), 1u);
    EXPECT_EQ(holder->transform().children()[0]->gameObject().name(), "Model0");
    // The holder's row keeps no leftovers once the spin-out is over.
    EXPECT_EQ(holder->transform().parent()->children().size(), 1u);
    // Building the shop and the two calls make at least three models, while a single one is left
    // in the holder.
    EXPECT_GE(built, 3);
    EXPECT_FALSE(w.Page(shop, 2).GetSelectedPreviewModel().valid());
}

TEST(ShopScreen, PageTogglesMarkTheCurrentPage) {
    ShopWorld w;
    M_Shop& shop = w.Shop(ThreePages());
    auto on = [&](size_t i) { return w.Page(shop, i).CurrnetSCPagination->SelectionCont->activeSelf(); };
    EXPECT_TRUE(on(0));
    EXPECT_FALSE(on(1));
    // Switching the toggle on must scroll to its page as well as move the marker, so the scroll's
    // current page is checked too.
    w.Page(shop, 2).CurrnetSCPagination->CurrentToggle->SetIsOn(true);
    w.world->Step();
    EXPECT_FALSE(on(0));
    EXPECT_TRUE(on(2));
    EXPECT_EQ(shop.CurrentSimpleScrollSnap->currentPage(), 2);
}
}  // namespace
