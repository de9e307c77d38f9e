/*
 * Builds a small city page and buys its steps, checking money, saved step, visible part, button
 * looks and input blocking at chosen moments of the purchase. The City struct writes the
 * preferences, wires a CityManager on an inactive object and then switches it on, so stored values
 * are read as on a real start. A purchase runs in timed stages: a short wait, payment and saving,
 * then the animation with input blocked until it ends. Tests step the world into one of these
 * stages, disturb it, and let Finish run out the rest. The last test covers the button that holds
 * a new player until it is pressed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "MapFixture.h"
#include "battle_ui/ButtonBase.h"
#include "data/PrefKeys.h"
#include "map/CityManager.h"
#include "map/CityPieceAnimation.h"
#include "map/UpgradeButtonForce.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

// A city of `states` parts (the newest building of each assembling from two pieces),
// with its texts, progress bar, canvas group and the two buttons.
struct City {
    // Marks a step that is not to be written at all, and lies far from the negative step one test
    // stores on purpose.
    static constexpr int kUnset = -1000000;
    explicit City(int coins, int states = 15, int storedStep = kUnset, int firstMeta = 1,
                  bool playPulses = false)
        : menu(3, coins) {
        if (storedStep != kUnset) PlayerPrefs::SetInt(PrefKeys::Step, storedStep);
        PlayerPrefs::SetInt(PrefKeys::FirstMeta, firstMeta);
        GameObject* root = menu.world->Create("City");
        // The manager must not wake before its parts, texts and buttons are linked; the switch at
        // the end of the constructor starts it.
        root->SetActive(false);
        city = root->AddComponent<CityManager>();
        city->userdatamanager = menu.users.get();
        for (int k = 0; k < states; ++k) {
            GameObject* part = menu.world->Create("Part" + std::to_string(k), &root->transform());
            // Parts begin hidden, so any part seen active was shown by the manager.
            part->SetActive(false);
            city->parts.emplace_back(part);
            CityManager::Infos info;
            // Part 0 is the empty start: it has no building, dust or price.
            if (k > 0) {
                GameObject* building = menu.world->Create("Building", &part->transform());
                for (int p = 0; p < 2; ++p) {
                    auto* a = menu.world->Create("Piece", &building->transform())
                                  ->AddComponent<CityPieceAnimation>();
                    a->delay = 0.1f * static_cast<float>(p);
                }
                info.open = building;
                // The dust hangs on the root, so hiding a part does not hide it.
                GameObject* dust = menu.world->Create("Dust", &root->transform());
                dust->AddComponent<CityPieceAnimation>()->kind = CityPieceAnimation::Kind::Pop;
                info.close = dust;
                // Prices start with part 1, so going from step s to s + 1 costs prices[s] = 100 x
                // (s + 1); from step 1 that is 200.
                city->prices.push_back(100 * k);
            }
            // Added for part 0 too, which keeps levelInfos on the same index as parts, while
            // prices is one shorter.
            city->levelInfos.push_back(info);
        }
        auto text = [&](const char* name) { return menu.world->Create(name)->AddComponent<ui::Text>(); };
        city->MoneyText = text("Money");
        city->ButtonText = text("Caption");
        city->Price = text("Price");
        city->Price2 = text("Price2");
        city->LvlText = text("Step");
        city->RectTransformFillText = text("Progress");
        city->RectTransformFill = menu.world->Create("Fill")->AddComponent<ui::RectTransform>();
        city->cg = menu.world->Create("Ui")->AddComponent<ui::CanvasGroup>();
        city->FirstCamera = menu.world->Create("CityCamera");
        GameObject* up = menu.world->Create("Upgrade");
        // The order of these two children matters: look(0) is the affordable look and look(1) the
        // other.
        menu.world->Create("Affordable", &up->transform());
        menu.world->Create("Unaffordable", &up->transform());
        upgrade = up->AddComponent<ButtonBase>();
        city->Upgradebutton = upgrade;
        play = menu.world->Create("Play")->AddComponent<ButtonBase>();
        city->PlayButton = play;
        // Started before the city wakes, so the manager finds Play already pulsing.
        if (playPulses) play->StartPulse(0, 10);
        root->SetActive(true);
        menu.world->Step(3);
    }
    GameObject& look(int i) { return upgrade->transform().children()[static_cast<size_t>(i)]->gameObject(); }
    // Whether the button's scale keeps changing over a second.
    bool Pulsing(ButtonBase* b) {
        // Both limits start beyond any scale a button has here, so the first sample replaces them;
        // a still button ends with a difference of 0.
        float lo = 10, hi = -10;
        for (int i = 0; i < 60; ++i) {
            menu.world->Step(2);
            const float x = b->transform().localScale().x;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        return hi - lo > 0.01f;
    }
    // Through the whole purchase, animations and all.
    void Finish() { menu.world->StepSeconds(6); }

    // Owns the world that the pointers below point into, so they are valid only as long as this
    // struct lives.
    MenuWorld menu;
    CityManager* city = nullptr;
    ButtonBase* upgrade = nullptr;
    ButtonBase* play = nullptr;
};

}  // namespace

// The share of 14 steps is rounded up: step 1 gives 1000 / 14 = 71.4 and shows 72, while step 7
// gives exactly 500.
TEST(CityManager, ProgressReadsOutOfAThousand) {
    const char* expected[] = {"0 / 1000",   "72 / 1000",  "143 / 1000", "215 / 1000", "286 / 1000",
                              "358 / 1000", "429 / 1000", "500 / 1000", "572 / 1000", "643 / 1000",
                              "715 / 1000", "786 / 1000", "858 / 1000", "929 / 1000", "1000 / 1000"};
    for (int step = 0; step <= 14; ++step) EXPECT_EQ(CityManager::ProgressText(step), expected[step]) << step;
    City c(0, 15, 7);
    EXPECT_EQ(c.city->RectTransformFillText->text, "500 / 1000");
    // The text is right at once, but the bar gets half a second to reach its length.
    c.menu.world->StepSeconds(0.5);
    EXPECT_NEAR(c.city->RectTransformFill->transform().localScale().x, 0.5f, 1e-4f);
}

// The price equals the purse, 200 against 200, so the comparison must let equal amounts through.
TEST(CityManager, ExactCoinsBuyTheStepAndSaveItBeforeTheAnimation) {
    City c(200, 15, 1);
    EXPECT_EQ(c.city->ButtonText->text, "UPGRADE 2");
    EXPECT_EQ(c.city->Price->text, "200");
    EXPECT_TRUE(c.look(0).activeSelf());
    EXPECT_FALSE(c.look(1).activeSelf());
    EXPECT_TRUE(c.upgrade->Enable);
    c.upgrade->Click();
    c.menu.world->StepSeconds(0.6);
    // Paid and stored at once, while the city is still animating.
    EXPECT_EQ(c.city->Step, 2);
    EXPECT_EQ(c.menu.coins(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Step), 2);
    // A second manager reads the same directory, which proves the money reached the disk and not
    // just the object in memory.
    ASSERT_TRUE(c.menu.users->Flush().ok());
    UserDataManager reread(c.menu.world->dataDir());
    EXPECT_EQ(reread.UserData.Progress.Money, 0);
    // Presses are blocked until the animation ends, though the money has already gone.
    EXPECT_TRUE(ui::EventSystem::Get().blocked());
    c.Finish();
    EXPECT_FALSE(ui::EventSystem::Get().blocked());
    EXPECT_TRUE(c.city->isAvailable);
    // Just one of the two parts may stay visible; the old one is hidden when the new one stands.
    EXPECT_TRUE(c.city->parts[2]->activeSelf());
    EXPECT_FALSE(c.city->parts[1]->activeSelf());
    EXPECT_FLOAT_EQ(c.city->cg->alpha, 1);
    EXPECT_EQ(c.city->LvlText->text, "2");
    // Now short of the next price: the other look, and presses are refused.
    EXPECT_FALSE(c.look(0).activeSelf());
    EXPECT_TRUE(c.look(1).activeSelf());
    EXPECT_FALSE(c.upgrade->Enable);
}

// BuyButton is called directly, past the button's own Enable, so the manager has to refuse by
// itself.
TEST(CityManager, PressesThatDoNothing) {
    {  // short of coins
        City c(199, 15, 1);
        c.city->BuyButton();
        c.Finish();
        EXPECT_EQ(c.city->Step, 1);
        EXPECT_EQ(c.menu.coins(), 199);
    }
    {  // while a purchase animates, a second press does not buy twice
        City c(10000, 15, 1);
        c.city->BuyButton();
        // Three seconds in, the first purchase is paid but not finished. A second one would take
        // 300 more and move on to step 3.
        c.menu.world->StepSeconds(3);
        c.city->BuyButton();
        c.Finish();
        EXPECT_EQ(c.city->Step, 2);
        EXPECT_EQ(c.menu.coins(), 10000 - 200);
    }
    {  // at the last step
        // With 15 parts the last index is 14 and no price is left, so the price text is empty and
        // both looks are hidden.
        City c(100000, 15, 14);
        EXPECT_EQ(c.city->ButtonText->text, "YETER");
        EXPECT_EQ(c.city->Price->text, "");
        EXPECT_FALSE(c.look(0).activeSelf());
        EXPECT_FALSE(c.look(1).activeSelf());
        c.city->BuyButton();
        c.Finish();
        EXPECT_EQ(c.city->Step, 14);
        EXPECT_EQ(c.menu.coins(), 100000);
    }
}

// Having enough coins at the press is not enough: the manager must check again when it pays. The
// purchase then ends without a new step and without taking the 40 coins that are left.
TEST(CityManager, CoinsSpentDuringTheWaitStopThePurchase) {
    City c(250, 15, 1);
    c.city->BuyButton();
    // Falls inside the wait; the purchase test above finds the money gone by 0.6 seconds.
    c.menu.world->StepSeconds(0.2);
    // Another screen spends the coins before the city pays.
    c.menu.users->UserData.Progress.Money = 40;
    c.menu.world->StepSeconds(1);
    EXPECT_EQ(c.city->Step, 1);
    EXPECT_EQ(c.menu.coins(), 40);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Step), 1);
    // The screen is given back.
    EXPECT_TRUE(c.city->isAvailable);
    EXPECT_FALSE(ui::EventSystem::Get().blocked());
    EXPECT_FLOAT_EQ(c.city->cg->alpha, 1);
    EXPECT_TRUE(c.city->parts[1]->activeSelf());
}

TEST(CityManager, AStoredStepOutsideThePartsIsBroughtInside) {
    struct Case {
        int stored, expected;
    } cases[] = {{40, 14}, {15, 14}, {-3, 0}};
    for (const auto& k : cases) {
        // Has to exist before the city, because the message is logged while the city starts.
        test::LogCapture logs;
        City c(5000, 15, k.stored);
        EXPECT_EQ(c.city->Step, k.expected) << k.stored;
        EXPECT_TRUE(c.city->parts[static_cast<size_t>(k.expected)]->activeSelf());
        EXPECT_TRUE(logs.Contains("outside the city")) << k.stored;
        // Nothing is asserted about this purchase. It shows that a press from the corrected step
        // runs to its end, at step 14 with nothing left to buy and at step 0 with 5000 coins.
        c.city->BuyButton();
        c.Finish();
    }
}

// Step 4 costs 400, so 100 of the 500 coins remain. The page is closed after the payment and
// before the animation ends, so it is the closing that has to unblock the input.
TEST(CityManager, LeavingThePageMidPurchaseKeepsThePaymentAndGivesTheScreenBack) {
    City c(500, 15, 3);
    c.city->BuyButton();
    c.menu.world->StepSeconds(1.2);
    c.city->gameObject().SetActive(false);
    EXPECT_FALSE(ui::EventSystem::Get().blocked());
    EXPECT_EQ(c.city->Step, 4);
    EXPECT_EQ(c.menu.coins(), 100);
    // On return the city is shown from the stored step, with no rest of the broken animation.
    c.city->gameObject().SetActive(true);
    c.menu.world->Step(2);
    EXPECT_TRUE(c.city->isAvailable);
    EXPECT_TRUE(c.city->parts[4]->activeSelf());
    EXPECT_FALSE(c.city->parts[3]->activeSelf());
}

// Each Pulsing call steps the world itself, so time passes between the checks and their order
// counts.
TEST(CityManager, AFirstVisitMovesThePulseToTheUpgradeAndBack) {
    City c(1000, 15, 0, 0, true);
    EXPECT_TRUE(c.Pulsing(c.upgrade));
    EXPECT_FALSE(c.Pulsing(c.play));
    c.city->BuyButton();
    // Play has to pulse again while the purchase is still running, before Finish is called.
    EXPECT_TRUE(c.Pulsing(c.play));
    EXPECT_FALSE(c.Pulsing(c.upgrade));
    c.Finish();
    // Play marks the first visit done, and works once.
    c.play->Click();
    c.menu.world->StepSeconds(0.5);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::FirstMeta), 1);
    EXPECT_FALSE(c.play->Enable);
}

// Level 3, step 0 and at least 100 coins are needed together; each case that is not forced breaks
// exactly one of them, 99 coins being one short.
TEST(UpgradeButtonForce, ForcesOnlyANewPlayerWithCoinsOnTheThirdLevel) {
    struct Case {
        int level, step, coins;
        bool forced;
    } cases[] = {
        {3, 0, 100, true}, {3, 0, 99, false}, {4, 0, 500, false}, {2, 0, 500, false}, {3, 1, 500, false}};
    for (const auto& k : cases) {
        MenuWorld m(k.level, k.coins);
        PlayerPrefs::SetInt(PrefKeys::Step, k.step);
        GameObject* menuRoot = m.world->Create("Menu");
        auto* main = menuRoot->AddComponent<ui::CanvasGroup>();
        GameObject* button = m.world->Create("Forced", &menuRoot->transform());
        button->SetActive(false);
        auto* own = button->AddComponent<ui::CanvasGroup>();
        // Starts switched off, so finding it enabled later means the force switched it on.
        own->SetEnabled(false);
        auto* press = button->AddComponent<ButtonBase>();
        auto* force = button->AddComponent<UpgradeButtonForce>();
        force->userDataManager = m.users.get();
        force->MainCanvasGroup = main;
        force->ButtonCanvasGroup = own;
        force->PlayButton = press;
        button->SetActive(true);
        m.world->StepSeconds(0.4);
        EXPECT_EQ(force->forcing(), k.forced) << k.level << " " << k.step << " " << k.coins;
        EXPECT_EQ(main->blocksRaycasts, !k.forced);
        EXPECT_EQ(own->enabled(), k.forced);
        // The rest concerns only the forced state and its release.
        if (!k.forced) continue;
        EXPECT_LT(main->alpha, 0.001f);
        EXPECT_GT(button->transform().localScale().x, 1.0f);  // pulsing
        // The press must undo everything: the rest of the menu is visible and takes input again,
        // and the button returns to its plain scale.
        press->Click();
        m.world->StepSeconds(0.5);
        EXPECT_FALSE(force->forcing());
        EXPECT_TRUE(main->blocksRaycasts);
        EXPECT_FLOAT_EQ(main->alpha, 1);
        EXPECT_FALSE(own->enabled());
        EXPECT_FLOAT_EQ(button->transform().localScale().x, 1);
    }
}
