/*
 * Builds the tournament page on a menu canvas in a headless world and checks its countdown, its
 * battle button and its fit on several screen shapes. The fixture forces the tournament variant,
 * replaces the clock with a field that tests move by hand, and routes ads to a recording SDK. A
 * press on the battle button thus leads to a request in that SDK's log, and its answer decides
 * whether the match flags are set. All of this hangs on static pointers and hooks, which the
 * fixture clears at the end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/variants/M_AB.h"
#include "app/variants/RewardedVideo.h"
#include "content/tournament/RecordingSdk.h"
#include "content/tournament/TournamentBuilder.h"
#include "data/PrefKeys.h"
#include "data/UserDataManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/sdk/Sdk.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"
#include "tournament/ButtonTournamentBattle.h"
#include "tournament/M_Tournament.h"
#include "tournament/TournamentData.h"
#include "tournament/TournamentTime.h"

using namespace platform;

namespace {

class Page {
public:
    Page() {
        prefs = std::make_unique<Preferences>(world.dataDir() / "prefs.sqlite");
        PlayerPrefs::Use(prefs.get());
        sdk::Sdk::Use(&sdk, &sdk);
        users = std::make_unique<UserDataManager>(world.dataDir());
        GameObject* abObject = world.Create("M_AB");
        // M_AB sits on an inactive object, and its static pointer and variant are set by hand
        // before the page is built.
        abObject->SetActive(false);
        auto* ab = abObject->AddComponent<M_AB>();
        ab->CurrentAB = AB::Tournament;
        M_AB::II = ab;
        // Reads the field on each call, so changing now moves the time. It captures this and must
        // not outlive the fixture.
        TournamentTime::NowProvider = [this] { return now; };
        GameObject* canvas = world.Create("MenuCanvas");
        canvas->AddComponent<ui::RectTransform>();  // the menu's own canvas, over the screen
        canvas->AddComponent<ui::Canvas>();
        page = TournamentBuilder::BuildTournamentPage(canvas->transform());
        t = M_Tournament::I();
        t->UserDataManager = users.get();
        world.Step();
    }
    // Steps once while everything is still installed, then clears the static hooks so that none
    // reaches into a destroyed page from a later test. User data is flushed before PlayerPrefs is
    // detached.
    ~Page() {
        world.Step();
        TournamentTime::NowProvider = nullptr;
        M_Tournament::AddMoneyHook = nullptr;
        M_Tournament::CoinFlightHook = nullptr;
        M_Tournament::CityFakeMoneyHook = nullptr;
        M_Tournament::CheckButtonTournementHook = nullptr;
        M_Tournament::PageClosedHook = nullptr;
        M_AB::II = nullptr;
        sdk::Sdk::Use(nullptr, nullptr);
        RewardedVideo::Reset();
        users->Flush();
        PlayerPrefs::Use(nullptr);
    }
    ButtonTournamentBattle* Battle() {
        GameObject* g = world.Find("ButtonTournamentBattle");
        return g ? g->GetComponent<ButtonTournamentBattle>() : nullptr;
    }

    test::TestWorld world;
    std::unique_ptr<Preferences> prefs;
    RecordingSdk sdk;
    std::unique_ptr<UserDataManager> users;
    // Seconds, at a fixed start, so the countdown does not depend on the day the test runs.
    int64_t now = 1798900000;
    GameObject* page = nullptr;
    M_Tournament* t = nullptr;
};

}  // namespace

TEST(TournamentPage, OpensWithOneMarkPerMatchAndCountsDown) {
    Page p;
    ASSERT_TRUE(p.t);
    EXPECT_EQ(p.t->MatchImages.size(), static_cast<size_t>(TournamentData::Shipped().matchCount));
    EXPECT_FALSE(p.page->activeSelf());
    EXPECT_FALSE(p.t->CanvasPopup->activeSelf());
    p.t->Open();
    EXPECT_TRUE(p.page->activeSelf());
    Transform& holder = p.t->ButtonTournamentBattleRectTransform->transform();
    EXPECT_TRUE(holder.GetChild(0)->gameObject().activeSelf());
    EXPECT_FALSE(holder.GetChild(1)->gameObject().activeSelf());
    // Moves the clock by 1:02:03; the countdown from 23:59:59 then shows 22:57:56.
    p.now += 3600 + 2 * 60 + 3;
    p.world.Step();
    EXPECT_EQ(p.t->TournamentTimeSpanText->text, "22:57:56");
    EXPECT_EQ(p.t->ButtonTournamentTimeSpan->text, "Starts in  22:57:56");
    // The page slides back out and hides.
    p.t->Close();
    // Closing is animated, so the page is hidden only after the slide has had time to finish.
    p.world.StepSeconds(0.7);
    EXPECT_FALSE(p.page->activeSelf());
}

TEST(TournamentPage, TheBattleButtonStartsAMatchOnlyAfterAWatchedVideo) {
    Page p;
    p.t->Open();
    p.world.Step();
    ButtonTournamentBattle* battle = p.Battle();
    ASSERT_TRUE(battle);

    p.sdk.rewardedAvailable = false;  // no video: nothing happens
    battle->Press();
    p.world.Step(3);
    EXPECT_TRUE(p.sdk.rewarded.empty());
    EXPECT_NE(M_Tournament::BattlePlayIsClick(), 1);

    p.sdk.rewardedAvailable = true;
    p.sdk.watched = false;  // closed early: the button is pressable again, no match
    battle->Press();
    p.world.Step(3);
    // Exactly one request after two presses: the first press, with no video available, asked for
    // nothing.
    ASSERT_EQ(p.sdk.rewarded.size(), 1u);
    EXPECT_EQ(p.sdk.rewarded[0], "RV_Battle_1");
    EXPECT_NE(M_Tournament::BattlePlayIsClick(), 1);
    EXPECT_TRUE(battle->CurrentButton->interactable);

    // The third press is the same as the second but for the watched result, so that alone starts
    // the match.
    p.sdk.watched = true;
    battle->Press();
    p.world.Step(3);
    EXPECT_EQ(M_Tournament::BattlePlayIsClick(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::TournamentStarted), 1);
}

// The page on phones of several shapes and on 3:4 tablets: the title ribbon is on screen, clear
// of the page's coin counter and of its X, and the card's foot stays over the menu's tab bar
// (190 canvas units high). 16:9 phones keep the card as it was built.
TEST(TournamentPage, TheCardKeepsClearOfTheCoinsTheCloseButtonAndTheTabBarOnEveryScreen) {
    struct Size {
        int w, h;
        bool asBuilt;
    };
    for (Size size : {Size{720, 1280, true}, Size{540, 960, true}, Size{1080, 1920, true}, Size{540, 1170, false},
                      Size{1080, 2340, false}, Size{960, 1280, false}, Size{1536, 2048, false}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        // Set before the fixture, so the page is laid out for this size.
        Screen::SetSize(size.w, size.h);
        Page p;
        p.t->Open();
        p.world.StepSeconds(1);
        auto transformOf = [&](const char* name) {
            GameObject* g = p.world.Find(name);
            return g ? g->GetComponent<ui::RectTransform>() : nullptr;
        };
        auto rect = [&](const char* name) {
            ui::RectTransform* rt = transformOf(name);
            return rt ? rt->screenRect() : ui::Rect{};
        };
        // True if the rects are separated along at least one axis; touching edges count as apart,
        // so a rect ending at x 10 is clear of one starting there.
        auto apart = [](const ui::Rect& a, const ui::Rect& b) {
            return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
        };
        const float W = static_cast<float>(size.w), H = static_cast<float>(size.h);
        ui::RectTransform* card = transformOf("TournamentCard");
        // The card is dereferenced below, so the test stops here without it.
        ASSERT_TRUE(card);
        const ui::Rect ribbon = rect("TournamentCard_Ribbon"), foot = rect("TournamentCard_Shadow");
        EXPECT_TRUE(ribbon.x >= 0 && ribbon.y >= 0 && ribbon.x + ribbon.width <= W && ribbon.y + ribbon.height <= H)
            << ribbon.x << " " << ribbon.y + ribbon.height << " of " << W << "x" << H;
        EXPECT_TRUE(apart(ribbon, rect("TournamentCoins")));
        EXPECT_TRUE(apart(ribbon, rect("ButtonCloseTournamentPage")));
        // Turns the bar's canvas units into pixels: on a canvas 1280 units high and a screen of
        // 1920 pixels, 190 units would be 285 pixels.
        const float barTop = 190 * H / card->parentSize().y;
        EXPECT_GE(foot.y, barTop);
        if (size.asBuilt) {
            EXPECT_EQ(card->transform().localScale().x, 1.0f);
            EXPECT_EQ(card->anchoredPosition(), Vector2(0, 20));
        }
    }
    // The screen size is global and would otherwise carry over into later tests.
    Screen::SetSize(720, 1280);
}
