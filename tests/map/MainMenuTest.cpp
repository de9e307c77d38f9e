/*
 * Exercises the main menu's tab bar, settings drawer and saved switches through a real
 * MainMenuUIManager in a headless world. The Menu helper wires the manager by hand, activates it
 * and runs two frames; the tests then click tabs or call its methods, step the clock and read back
 * activity, colours, positions and counters. Pages that open after a wait make the order of clicks
 * and steps matter. M_AB::II, the audio volume and the haptics switch are global, so one Menu has
 * to be gone before the next is built.
 */
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "app/variants/M_AB.h"
#include "battle_ui/ButtonBase.h"
#include "map/MainMenuSettings.h"
#include "map/MainMenuUIManager.h"
#include "map/MetaPanelAnimator.h"
#include "platform/audio/AudioListener.h"
#include "platform/haptics/Haptics.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

// The bar's four tabs, the two pages, the drawer and the switches, with the shop's and
// the tournament's open and close counted.
struct Menu {
    explicit Menu(AB variant = AB::Control1) {
        GameObject* abObject = m.world->Create("M_AB");
        abObject->SetActive(false);
        ab = abObject->AddComponent<M_AB>();
        ab->CurrentAB = variant;
        // The variant is published through the static pointer before the manager is activated
        // further down, so the manager starts with the variant under test in place.
        M_AB::II = ab;
        GameObject* root = m.world->Create("MainMenuUIManager");
        // Inactive until its references and callbacks are filled in; activating it half wired
        // would start it with null fields.
        root->SetActive(false);
        menu = root->AddComponent<MainMenuUIManager>();
        menu->UserDataManager = m.users.get();
        float x = -400;
        for (auto* tab : {&menu->BaseButton, &menu->MapButton, &menu->ShopButton, &menu->TournementButton}) {
            GameObject* g = m.world->Create("Tab");
            g->AddComponent<ui::RectTransform>()->SetAnchoredPosition({x, 0});
            // The tabs land at x = -400, -130, 140 and 410, so a highlight expected at -130 means
            // the second one, MapButton.
            x += 270;
            GameObject* icon = m.world->Create("Icon", &g->transform());
            icon->AddComponent<ui::Image>();
            // The caption hangs under the icon, two levels below the tab, which is why the test
            // looks for it with GetComponentInChildren.
            m.world->Create("Caption", &icon->transform())->AddComponent<ui::Text>()->text = "CUP";
            *tab = g->AddComponent<ButtonBase>();
        }
        menu->BGroundRect = m.world->Create("Plate")->AddComponent<ui::RectTransform>();
        menu->Bgcolor = menu->BGroundRect->gameObject().AddComponent<ui::Image>();
        menu->MapObject = m.world->Create("MapPage");
        menu->BaseObject = m.world->Create("BasePage");
        auto* animObject = m.world->Create("Panel");
        auto* anim = animObject->AddComponent<MetaPanelAnimator>();
        anim->Panel = animObject->AddComponent<ui::CanvasGroup>();
        // Starts disabled so that a later enabled() check proves the manager switched it on.
        anim->SetEnabled(false);
        menu->Animator = anim;
        auto sw = [&](const char* name) { return Ref<GameObject>(m.world->Create(name)); };
        menu->VibrationImage_Open = sw("VOn");
        menu->VibrationImage_Closed = sw("VOff");
        menu->SoundImage_Open = sw("SOn");
        menu->SoundImage_Closed = sw("SOff");
        GameObject* drawer = m.world->Create("Drawer");
        menu->SlideRectTransform = drawer->AddComponent<ui::RectTransform>();
        drawer->SetActive(false);
        menu->ShopOpen = [this] { ++shopOpens; };
        menu->ShopClose = [this] { ++shopCloses; };
        menu->TournamentOpen = [this] { ++tournamentOpens; };
        menu->TournamentClose = [] {};
        root->SetActive(true);
        m.world->Step(2);
    }
    // A destructor's body runs before the members are destroyed, so the static pointer is cleared
    // while the M_AB it points to still exists in the world.
    ~Menu() { M_AB::II = nullptr; }
    // Relies on the icon being the tab's first child, as the constructor creates it.
    ui::Image* icon(ButtonBase* tab) {
        return tab->transform().children()[0]->gameObject().GetComponent<ui::Image>();
    }

    MenuWorld m;
    M_AB* ab = nullptr;
    MainMenuUIManager* menu = nullptr;
    int shopOpens = 0, shopCloses = 0, tournamentOpens = 0;
};

}  // namespace

TEST(MainMenu, TheTournamentTabBelongsToItsVariant) {
    {
        Menu t(AB::Tournament);
        EXPECT_TRUE(t.menu->TournementButton->Enable);
        EXPECT_FLOAT_EQ(t.icon(t.menu->TournementButton.get())->color.a, 1);
        EXPECT_EQ(t.menu->TournementButton->GetComponentInChildren<ui::Text>()->text,
                  "<size=31>Tournament</size>");
    }
    // Every other variant, the one that merely counts the tournament as active included.
    for (AB other : {AB::Control1, AB::MetaRanking}) {
        // Each pass builds and destroys its own menu, so the variant of one pass does not leak
        // into the next.
        Menu c(other);
        EXPECT_FALSE(c.menu->TournementButton->Enable);
        // An unavailable tab is dimmed to 180 of 255, an alpha of about 0.706.
        EXPECT_NEAR(c.icon(c.menu->TournementButton.get())->color.a, 180.0f / 255.0f, 1e-4f);
        c.menu->TournementButton->Click();
        // The click must be given time to fail: the tournament opens after a wait, so a check
        // straight after the click would pass even if the opening were on its way.
        c.m.world->StepSeconds(0.5);
        EXPECT_EQ(c.tournamentOpens, 0);
    }
}

TEST(MainMenu, TabsSwitchPagesAndTheHighlightFollows) {
    Menu t;
    EXPECT_EQ(t.menu->ButtonSelected.get(), t.menu->BaseButton.get());
    t.m.world->StepSeconds(0.7);
    EXPECT_TRUE(t.menu->Animator->enabled());  // after its 0.6 s
    t.menu->MapButton->Click();
    // Long enough for the page change and the highlight's movement and fade to finish before the
    // exact values are compared.
    t.m.world->StepSeconds(0.8);
    EXPECT_TRUE(t.menu->MapObject->activeSelf());
    EXPECT_FALSE(t.menu->BaseObject->activeSelf());
    EXPECT_EQ(t.menu->Animator->state(), "MetaClose");
    EXPECT_FLOAT_EQ(t.menu->BGroundRect->anchoredPosition().x, -130);
    EXPECT_FLOAT_EQ(t.menu->BGroundRect->anchoredPosition().y, -37.5f);
    EXPECT_FLOAT_EQ(t.menu->Bgcolor->color.a, 1);
    // The selected tab again: no replay of the highlight.
    t.menu->CheckButton(t.menu->MapButton.get());
    EXPECT_FLOAT_EQ(t.menu->Bgcolor->color.a, 1);
    // Unlike CheckButton, this call restarts the highlight even for the tab already selected: the
    // alpha drops to 0 within the call, before a frame is stepped.
    t.menu->CheckButtonTournement(t.menu->MapButton.get());
    EXPECT_FLOAT_EQ(t.menu->Bgcolor->color.a, 0);
    // The shop opens after its wait.
    t.menu->ShopButton->Click();
    t.m.world->StepSeconds(0.2);
    EXPECT_EQ(t.shopOpens, 0);
    // The wait lies between the two checks: nothing has opened 0.2 s after the click, and by 0.4 s
    // the shop has opened once.
    t.m.world->StepSeconds(0.2);
    EXPECT_EQ(t.shopOpens, 1);
    // The way back ends on the base page here, although the map was the page shown before the shop
    // was clicked.
    t.menu->TurnBackToLastPageBeforeMarket();
    t.m.world->Step();
    EXPECT_TRUE(t.menu->BaseObject->activeSelf());
    EXPECT_EQ(t.menu->Animator->state(), "MetaOpen");
}

TEST(MainMenu, ATabPickedDuringTheWaitKeepsTheDelayedPageClosed) {
    {
        Menu t;
        t.menu->ShopButton->Click();
        t.m.world->StepSeconds(0.1);
        // The second click comes 0.1 s into the shop's wait. The 0.6 s that follow outlast that
        // wait, so a count of 0 means the opening was dropped and not merely late.
        t.menu->MapButton->Click();
        t.m.world->StepSeconds(0.6);
        EXPECT_EQ(t.shopOpens, 0);
        EXPECT_EQ(t.menu->page(), "Map");
        EXPECT_TRUE(t.menu->MapObject->activeSelf());
    }
    {
        // The tournament variant is needed here, because in the others the tab is disabled and its
        // click would prove nothing.
        Menu t(AB::Tournament);
        t.menu->TournementButton->Click();
        t.m.world->StepSeconds(0.1);
        t.menu->BaseButton->Click();
        t.m.world->StepSeconds(0.6);
        EXPECT_EQ(t.tournamentOpens, 0);
        EXPECT_EQ(t.menu->page(), "Base");
        // The tournament alone still opens.
        t.menu->TournementButton->Click();
        // Shows that the earlier cancelled wait does not block a new one: this click is left alone
        // and opens exactly once.
        t.m.world->StepSeconds(0.4);
        EXPECT_EQ(t.tournamentOpens, 1);
    }
}

TEST(MainMenu, TheSwitchesAreSavedAndAppliedAtOnce) {
    Menu t;
    // The rest of the test counts on starting from Music off, so that the first SoundClick turns
    // it on; otherwise it stops here.
    ASSERT_FALSE(t.m.users->UserData.User_Config.Music);
    EXPECT_FLOAT_EQ(AudioListener::volume, 0);  // the stored switch holds in the menu
    t.menu->SoundClick();
    EXPECT_TRUE(t.m.users->UserData.User_Config.Music);
    EXPECT_FLOAT_EQ(AudioListener::volume, 1);
    EXPECT_TRUE(t.menu->SoundImage_Open->activeSelf());
    EXPECT_FALSE(t.menu->SoundImage_Closed->activeSelf());
    t.menu->VibrationClick();
    EXPECT_TRUE(haptics::Haptics::Get().enabled());
    // The second click returns vibration to off, which leaves Music on and Vibration off to be
    // told apart after the reload.
    t.menu->VibrationClick();
    EXPECT_FALSE(haptics::Haptics::Get().enabled());
    ASSERT_TRUE(t.m.users->Flush().ok());
    // A second manager over the same folder has to get its values from storage, so the flush must
    // come first.
    UserDataManager reread(t.m.world->dataDir());
    EXPECT_TRUE(reread.UserData.User_Config.Music);
    EXPECT_FALSE(reread.UserData.User_Config.Vibration);

    // The drawer slides in, and out again before it hides.
    t.menu->ToggleSettings();
    EXPECT_TRUE(t.menu->SlideRectTransform->gameObject().activeSelf());
    t.m.world->StepSeconds(0.4);
    EXPECT_FLOAT_EQ(t.menu->SlideRectTransform->anchoredPosition().x, 0);
    t.menu->ToggleSettings();
    t.m.world->StepSeconds(0.4);
    // The drawer stays active while it slides out and is deactivated afterwards, hence the 0.4 s
    // before this check.
    EXPECT_FALSE(t.menu->SlideRectTransform->gameObject().activeSelf());

    // The small panel has the same switches.
    GameObject* p = t.m.world->Create("Settings");
    p->SetActive(false);
    auto* settings = p->AddComponent<MainMenuSettings>();
    // The panel shares the user data with the menu, where Music is on by now, so its one
    // SoundClick turns the music off and brings the volume back to 0.
    settings->UserDataManager = t.m.users.get();
    settings->Bg = t.m.world->Create("Bg")->AddComponent<ui::Image>();
    settings->Panel = t.m.world->Create("Panel")->AddComponent<ui::RectTransform>();
    p->SetActive(true);
    t.m.world->Step();
    settings->SoundClick();
    EXPECT_FALSE(t.m.users->UserData.User_Config.Music);
    EXPECT_FLOAT_EQ(AudioListener::volume, 0);
    settings->Open();
    t.m.world->StepSeconds(0.3);
    // The backdrop fades to an alpha of 0.6, not to opaque, and closing deactivates its object.
    EXPECT_NEAR(settings->Bg->color.a, 0.6f, 1e-3f);
    settings->Close();
    t.m.world->StepSeconds(0.3);
    EXPECT_FALSE(settings->Bg->gameObject().activeSelf());
}
