/*
 * Tests the panel shown after a win: progress towards the next costume, the reward multiplier and
 * the claiming of a costume. The first tests call the pure calculations, which turn levels won
 * into a skin and a needle position into a multiplier. The others build the panel by hand without
 * a shop, open it, and follow coins, stored values and visible pages. Opening pays the win reward,
 * so the later balance checks count that payment before looking at a claim.
 */
#include <gtest/gtest.h>

#include "EconomyFixture.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"

using platform::PlayerPrefs;
using platform::sdk::AdsMode;

namespace {
constexpr const char* kCostumes = "ShopCategoryData01";

// Ids start at 1 because 0 is the page's fallback item. A level here is the number of wins this
// skin takes after the one before it, not a total.
std::vector<ShopItemData> Skins(std::vector<int> levels) {
    std::vector<ShopItemData> out;
    int id = 1;
    for (int l : levels) out.push_back(ShopWorld::Item(id++, ButtonType::LevelNumber, l, 1));
    return out;
}

TEST(UnlockSystem, FindsTheSkinFromTheLevelsWon) {
    // The steps add up to totals of 2, 5 and 8 wins. Four wins are two past the first skin, so the
    // second stands at 2 of 3. Five wins complete it, and from nine on there is nothing left to
    // earn.
    const auto items = Skins({2, 3, 3});
    struct Case {
        int L;
        UnlockSystem::PageType page;
        int index;
        float percent;
    } cases[] = {
        {0, UnlockSystem::PageType::Progress, 0, 0.0f},        {1, UnlockSystem::PageType::Progress, 0, 0.5f},
        {4, UnlockSystem::PageType::Progress, 1, 2.0f / 3.0f}, {5, UnlockSystem::PageType::Complete, 1, 1.0f},
        {8, UnlockSystem::PageType::Complete, 2, 1.0f},  // the last skin is earned on its own level
        {9, UnlockSystem::PageType::Full, -1, 0.0f},           {40, UnlockSystem::PageType::Full, -1, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("L = " + std::to_string(c.L));
        const auto f = UnlockSystem::FindSkin(items, c.L);
        EXPECT_EQ(f.page, c.page);
        EXPECT_EQ(f.index, c.index);
        EXPECT_NEAR(f.percent, c.percent, 1e-5f);
    }
    // Without skins the search must answer Full and not read from the empty list.
    EXPECT_EQ(UnlockSystem::FindSkin({}, 3).page, UnlockSystem::PageType::Full);
}

TEST(UnlockSystem, NeedleValueGivesTheMultiplier) {
    // The zones mirror each other around the middle: 2, 3, 4, 5, 4, 3, 2. The pair 0.147 and 0.148
    // sits on both sides of one border. Values outside 0 to 1 give 0, which means no multiplier.
    const std::pair<float, int> cases[] = {{0.0f, 2}, {0.147f, 2}, {0.148f, 3}, {0.3f, 4},
                                           {0.5f, 5}, {0.6f, 4},   {0.698f, 3}, {0.848f, 2},
                                           {1.0f, 2}, {-0.01f, 0}, {1.01f, 0}};
    for (auto [v, m] : cases) EXPECT_EQ(UnlockSystem::MultiplierFor(v), m) << v;
}

// The unlock panel as the battle's win path has it: no shop in the scene, the costume
// skins given by the builder, the parts the algorithm writes.
class UnlockPanel : public ::testing::Test {
protected:
    // On level 5 four levels have been won, which places the panel at two thirds of the second
    // skin. The 100 coins are the base for the sums below.
    ShopWorld w{AdsMode::Watch, 5, 100};
    UnlockSystem* u = nullptr;
    platform::GameObject* canvas = nullptr;

    platform::ui::Text* Text(const char* name) {
        return w.world->Create(name)->AddComponent<platform::ui::Text>();
    }
    platform::ui::Slider* Slider(const char* name) {
        auto* g = w.world->Create(name);
        g->AddComponent<platform::ui::RectTransform>();
        return g->AddComponent<platform::ui::Slider>();
    }
    platform::GameObject* Page(const char* name) {
        auto* g = w.world->Create(name, &canvas->transform());
        g->AddComponent<platform::ui::RectTransform>();
        return g;
    }

    void SetUp() override {
        canvas = w.world->Create("UnlockCanvas");
        canvas->AddComponent<platform::ui::RectTransform>();
        auto* g = w.world->Create("UnlockSystem");
        // The object stays inactive while its fields are filled in, so the component starts with
        // its references set once it is activated at the end.
        g->SetActive(false);
        u = g->AddComponent<UnlockSystem>();
        u->UnlockCanvas = canvas;
        u->CanvasGroup = canvas->AddComponent<platform::ui::CanvasGroup>();
        u->RewardMoneys = {50};
        u->shopItemDatas = Skins({2, 3, 3});
        u->ProgressContainer = Page("Progress")->GetComponent<platform::ui::RectTransform>();
        u->CompletedContainer = Page("Completed")->GetComponent<platform::ui::RectTransform>();
        u->ShopFullContainer = Page("Full")->GetComponent<platform::ui::RectTransform>();
        u->ProggressContainerPreRewardedContainer = Page("Pre");
        u->ProggressContainerPostRewardedContainer = Page("Post");
        u->UnlockSlider = Slider("UnlockSlider");
        u->UnlockSliderText = Text("UnlockSliderText");
        u->ComplatedUnlockSlider = Slider("ComplatedUnlockSlider");
        u->MultiplierSlider = Slider("MultiplierSlider");
        u->ClaimButtonText = Text("ClaimText");
        u->RewardText = Text("RewardText");
        u->TotalMoneyText = Text("TotalMoneyText");
        u->LevelNumberTexts = {Text("LevelText")};
        auto* img = w.world->Create("Skin")->AddComponent<platform::ui::RawImage>();
        u->ProggressContainer_SeletedSkinImages = {img};
        g->SetActive(true);
        w.world->Step();
    }
    bool On(const platform::Ref<platform::ui::RectTransform>& r) { return r->gameObject().activeSelf(); }
};

TEST_F(UnlockPanel, OpeningPaysTheWinRewardAndShowsTheProgress) {
    // Starting the component hides the canvas, so the panel stays out of sight until Open is
    // called.
    EXPECT_FALSE(canvas->activeSelf());
    u->Open(false);  // level 5: four levels won, the second skin at two thirds
    EXPECT_TRUE(canvas->activeSelf());
    EXPECT_EQ(w.Money(), 150);
    EXPECT_EQ(u->currentPage(), UnlockSystem::PageType::Progress);
    EXPECT_TRUE(On(u->ProgressContainer));
    EXPECT_FALSE(On(u->CompletedContainer));
    // The second skin has index 1 but id 2, since the ids start at 1.
    EXPECT_EQ(u->selectedShopItemID, 2);
    EXPECT_EQ(u->RewardText->text, "+50");
    EXPECT_EQ(u->LevelNumberTexts[0]->text, "Level 4");
    // The new fill is stored as soon as the panel opens, while the visible slider takes time to
    // reach it and is checked two seconds later.
    EXPECT_NEAR(PlayerPrefs::GetFloat("UnlockSliderValue", 0), 2.0f / 3.0f, 1e-5f);
    w.Seconds(2.0);
    EXPECT_NEAR(u->UnlockSlider->value(), 2.0f / 3.0f, 1e-4f);
    // Two thirds is 66.67 percent, and the text cuts the fraction off instead of rounding to 67.
    EXPECT_EQ(u->UnlockSliderText->text, "66%");
    // The skin is tinted plain black, so before it is earned the player sees its outline.
    EXPECT_EQ(u->ProggressContainer_SeletedSkinImages.back()->color, platform::Color(0, 0, 0, 1));
    ASSERT_TRUE(w.users->Flush().ok());
    EXPECT_EQ(UserDataManager(w.world->dataDir()).UserData.Progress.Money, 150);
}

TEST_F(UnlockPanel, ClaimWithTheNeedleOnFiveAddsFourMoreRewards) {
    u->Open(false);
    w.world->Step();
    // Sets the needle by hand to the middle zone, so the result does not depend on where the
    // animation happens to be.
    u->ApplyMultiplier(0.5f, u->ClaimButtonText.get());
    EXPECT_EQ(u->ClaimButtonText->text, "Claim 5x");
    u->ClaimRewardedClick();
    u->ClaimRewardedWatched();
    // The opening has paid the reward of 50 once already, so a multiplier of five adds four more:
    // 4 x 50 = 200.
    EXPECT_EQ(w.Money(), 100 + 50 + 200);
    EXPECT_FALSE(u->ProggressContainerPreRewardedContainer->activeSelf());
    EXPECT_TRUE(u->ProggressContainerPostRewardedContainer->activeSelf());
    w.Seconds(2.5);
    // The text shows the whole reward of 5 x 50, including the part paid at opening, once its
    // count-up has finished.
    EXPECT_EQ(u->RewardText->text, "+250");
}

TEST_F(UnlockPanel, ClaimBeforeTheNeedleGaveAMultiplierPaysNothingMore) {
    u->Open(false);
    ASSERT_EQ(u->selectedMultiplier, 0);  // no needle step has run yet
    u->ClaimRewardedWatched();
    // The multiplier is still 0. Taking one off for the reward already paid would give -1 x 50 and
    // cost the player coins, so the claim must leave the balance alone.
    EXPECT_EQ(w.Money(), 150);
}

TEST_F(UnlockPanel, ClaimingTheSkinEquipsItAndReopensOnAFullBar) {
    // Five wins are exactly the 2 + 3 needed for the second skin, so the panel opens on the
    // completed page.
    w.users->UserData.Progress.SetLevel(6);  // five won: the second skin has just been earned
    u->Open(false);
    EXPECT_EQ(u->currentPage(), UnlockSystem::PageType::Complete);
    EXPECT_TRUE(On(u->CompletedContainer));
    u->ClaimSkinRewardedWatched();
    EXPECT_EQ(PlayerPrefs::GetInt(kCostumes, -1), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("IsOpen_ShopCategoryData01_2", 0), 1);
    // The claim also counts as the one video this skin asks for.
    EXPECT_EQ(PlayerPrefs::GetInt("RVCount_ShopCategoryData01_2", 0), 1);
    EXPECT_EQ(u->currentPage(), UnlockSystem::PageType::Progress);
    EXPECT_EQ(u->UnlockSlider->value(), 1.0f);
    EXPECT_EQ(u->UnlockSliderText->text, "100%");
    // The bar is shown full, but the stored value goes back to 0, so the next skin starts from an
    // empty bar.
    EXPECT_EQ(PlayerPrefs::GetFloat("UnlockSliderValue", -1), 0.0f);
    EXPECT_EQ(w.Money(), 100 + 50 + 50);  // the reward is paid on every opening
}

TEST_F(UnlockPanel, LosingTheSkinGrantsNothing) {
    w.users->UserData.Progress.SetLevel(6);
    u->Open(false);
    u->ClickLoseItSkin();
    EXPECT_EQ(PlayerPrefs::GetInt("IsOpen_ShopCategoryData01_2", 0), 0);
    // No shop runs in this scene to equip item 0, so a missing key proves that the panel wrote
    // nothing for the page.
    EXPECT_FALSE(PlayerPrefs::HasKey(kCostumes));
    EXPECT_EQ(u->currentPage(), UnlockSystem::PageType::Progress);
}

TEST_F(UnlockPanel, ClosingHidesItAndStopsTheNeedle) {
    u->Open(false);
    EXPECT_TRUE(u->MultiplierSliderAnimation.IsActive());
    u->Close();
    EXPECT_FALSE(canvas->activeSelf());
    // The needle runs from the moment the panel opens, so Close has to stop it. Otherwise it would
    // keep moving on a hidden canvas.
    EXPECT_FALSE(u->MultiplierSliderAnimation.IsActive());
}
}  // namespace
