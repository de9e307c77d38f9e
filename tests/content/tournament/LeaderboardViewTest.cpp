/*
 * Opens the tournament leaderboard in a headless world and checks where the player's row, the
 * stored rank and the score end up. The fixture installs storage, SDK and user data, then builds
 * the board; a test usually puts the old rank in PlayerPrefs, runs the board and reads the view
 * and the prefs back. The new rank is already stored while the rows still scroll, and those prefs
 * carry progress from one board to the next. PlayerPrefs, Sdk and Screen are global, so they are
 * put back afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "app/variants/M_AB.h"
#include "app/variants/RewardedVideo.h"
#include "battle_ui/ButtonNextLevel.h"
#include "content/tournament/RecordingSdk.h"
#include "content/tournament/TournamentBuilder.h"
#include "data/PrefKeys.h"
#include "data/UserDataManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/sdk/Sdk.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"
#include "tournament/ButtonTournamentBattle.h"
#include "tournament/FlagView.h"
#include "tournament/LeaderBoardSystem.h"
#include "tournament/LeaderboardLayoutView.h"
#include "tournament/LeaderboardPlayerSlot.h"
#include "tournament/M_Tournament.h"
#include "tournament/TournamentTime.h"

using namespace platform;

namespace {

// The Game scene's leaderboard as the builder makes it, in a headless world.
class Board {
public:
    // Prefs and SDK are installed before the board is built, and the view gets its user data
    // before the first step, so whatever the board runs on that step finds them all in place.
    explicit Board(double frameSeconds = 1.0 / 120.0, int level = 301) : world(12345, frameSeconds) {
        prefs = std::make_unique<Preferences>(world.dataDir() / "prefs.sqlite");
        PlayerPrefs::Use(prefs.get());
        sdk::Sdk::Use(&sdk, &sdk);
        users = std::make_unique<UserDataManager>(world.dataDir());
        users->UserData.Progress.SetLevel(level);
        root = world.Create("GameRoot");
        board = TournamentBuilder::BuildLeaderboard(root->transform());
        system = board->GetComponent<LeaderBoardSystem>();
        view = system->LeaderBoard->GetComponent<LeaderboardLayoutView>();
        view->UserDataManager = users.get();
        world.Step();
    }
    // Steps once more while prefs and SDK are still installed, then detaches the globals, which
    // would otherwise point into this fixture after it is gone. The user data is flushed before
    // PlayerPrefs is detached; the members themselves are destroyed only after this body.
    ~Board() {
        world.Step();
        sdk::Sdk::Use(nullptr, nullptr);
        RewardedVideo::Reset();
        users->Flush();
        PlayerPrefs::Use(nullptr);
    }

    // Opens the board and runs it to its end.
    void Run() {
        // Waits for the start first, because a view that has not begun yet also reports that it is
        // not running. The ASSERT macros need a void function, and a failure leaves Run, not the
        // calling test.
        system->Open();
        ASSERT_TRUE(world.StepUntil([&] { return view->running(); }, 10));
        ASSERT_TRUE(world.StepUntil([&] { return !view->running(); }, 40000));
    }
    int Stored() const { return PlayerPrefs::GetInt(PrefKeys::LeaderboardPlayerRank, -1); }
    LeaderboardPlayerSlot* Player() const { return view->m_PlayerSlot.get(); }
    // Distance between two neighbouring rows, one row height plus the margin; needs at least one
    // row besides the player's.
    float Step() const { return view->m_Slots.front()->Height() + view->m_LeaderboardData.margin; }
    // A row's height on the board, in the view's units (the player's row is a child of the view).
    float ViewY(const LeaderboardPlayerSlot& row) const {
        float y = row.AnchoredPosition().y;
        // Rows in the column are placed relative to m_SlotParent, so its scroll offset is added; a
        // player's row lifted out of the column is already in the view's units.
        if (row.transform().parent() == &view->m_SlotParent->transform())
            y += view->m_SlotParent->anchoredPosition().y;
        return y;
    }
    const LeaderboardPlayerSlot* RowRanked(int rank) const {
        // The player's row is held in m_PlayerSlot, not in m_Slots, so asking for the player's own
        // rank gives null.
        for (auto& s : view->m_Slots)
            if (s && s->Rank() == rank) return s.get();
        return nullptr;
    }

    // Declared first and so destroyed last, after the prefs and user data that use its data
    // directory.
    test::TestWorld world;
    std::unique_ptr<Preferences> prefs;
    RecordingSdk sdk;
    std::unique_ptr<UserDataManager> users;
    GameObject* root = nullptr;
    GameObject* board = nullptr;
    LeaderBoardSystem* system = nullptr;
    LeaderboardLayoutView* view = nullptr;
};

}  // namespace

// At level 301 a showing climbs 10 to 99 places, so from 500 the new rank lies between 401 and
// 490. The score grows by 5, here from 40 to 45.
TEST(LeaderboardView, TheClimbEndsOnTheNewRankWithTheGapAroundThePlayer) {
    Board b;
    PlayerPrefs::SetInt(PrefKeys::LeaderboardPlayerRank, 500);
    PlayerPrefs::SetInt(PrefKeys::PreviousPlayerScore, 40);
    b.Run();
    const int target = b.view->targetRank();
    EXPECT_GE(target, 500 - 99);
    EXPECT_LE(target, 500 - 10);
    EXPECT_EQ(b.Stored(), target);
    LeaderboardPlayerSlot* p = b.Player();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->m_RankTxt->text, "#" + std::to_string(target));
    EXPECT_EQ(p->m_Score->text, "45");
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::PreviousPlayerScore), 45);
    EXPECT_FLOAT_EQ(p->transform().localScale().x, 1.0f);
    for (auto& fx : p->m_FXValidation) EXPECT_TRUE(fx->activeSelf());
    // The rows around the settled player: one better just above, one worse just below.
    const LeaderboardPlayerSlot* above = b.RowRanked(target - 1);
    const LeaderboardPlayerSlot* below = b.RowRanked(target + 1);
    ASSERT_TRUE(above && below);
    EXPECT_NEAR(b.ViewY(*above), b.ViewY(*p) + b.Step(), 0.01f);
    EXPECT_NEAR(b.ViewY(*below), b.ViewY(*p) - b.Step(), 0.01f);
    // A set drops duplicates, so equal sizes mean that no two rows share a rank. The player's rank
    // must be missing: that is the gap the player's row fills.
    std::set<int> ranks;
    for (auto& s : b.view->m_Slots) ranks.insert(s->Rank());
    EXPECT_EQ(ranks.size(), b.view->m_Slots.size());
    EXPECT_EQ(ranks.count(target), 0u);
    // Analytics: shown and hidden, with the ranks.
    ASSERT_EQ(b.sdk.events.size(), 2u);
    EXPECT_EQ(b.sdk.events[0].name, "show_leaderboard");
    EXPECT_EQ(b.sdk.events[1].name, "hide_leaderboard");
    // The event carries the rank from before the climb, although the prefs hold the new one by
    // now.
    EXPECT_EQ(b.sdk.events[0].properties.at("previous_rank"), "500");
    EXPECT_EQ(b.sdk.events[0].properties.at("level_number"), "301");
    EXPECT_TRUE(b.sdk.events[0].properties.count("game_count"));
    EXPECT_TRUE(b.sdk.events[0].properties.count("new_rank"));
}

// With the smallest climb of 140 the rank goes 700, 560, 420, 280, 140 and then 1, since 0 is held
// at the top. Five showings are therefore enough, and the sixth starts from rank 1 and must stay
// there.
TEST(LeaderboardView, ManyShowingsClimbToTheTopAndNeverPastIt) {
    Board b(1.0 / 30.0, 1);  // level 1: 140 to 384 places a showing
    PlayerPrefs::SetInt(PrefKeys::LeaderboardPlayerRank, 700);
    int previous = 700, score = 0;
    for (int showing = 0; showing < 6; ++showing) {
        // A fresh board each time, as each win builds a new Game scene.
        if (showing > 0) {
            // The old board is gone before the next is built; rank and score live on in the prefs.
            Destroy(b.board);
            b.world.Step();
            b.board = TournamentBuilder::BuildLeaderboard(b.root->transform());
            b.system = b.board->GetComponent<LeaderBoardSystem>();
            b.view = b.system->LeaderBoard->GetComponent<LeaderboardLayoutView>();
            b.view->UserDataManager = b.users.get();
            b.world.Step();
        }
        b.Run();
        const int now = b.Stored();
        EXPECT_GE(now, 1);
        EXPECT_LE(now, previous);
        if (previous > 1) {
            EXPECT_LE(now, std::max(1, previous - 140));
        }
        for (auto& s : b.view->m_Slots) EXPECT_GE(s->Rank(), 1);
        // Each showing adds 5, also one that starts at rank 1, so six of them end at 30.
        score += 5;
        EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::PreviousPlayerScore), score);
        previous = now;
    }
    EXPECT_EQ(previous, 1);
    // At the top the row wears the first medal.
    EXPECT_TRUE(b.Player()->m_Medal->gameObject().activeSelf());
    EXPECT_EQ(b.Player()->m_Medal->sprite, "medal_gold");
}

// With nowhere to climb, the view still runs for a short while: it is busy at 1.4 s and finished
// by 1.6 s.
TEST(LeaderboardView, AtRankOneThereIsNoScroll) {
    Board b;
    PlayerPrefs::SetInt(PrefKeys::LeaderboardPlayerRank, 1);
    b.system->Open();
    b.world.StepSeconds(1.4);
    EXPECT_TRUE(b.view->running());
    b.world.StepSeconds(0.2);
    EXPECT_FALSE(b.view->running());
    EXPECT_EQ(b.Stored(), 1);
    // The player's row stayed in the column.
    EXPECT_EQ(b.Player()->transform().parent(), &b.view->m_SlotParent->transform());
}

TEST(LeaderboardView, RowsAreLaidOutAroundThePlayer) {
    Board b;
    // Slot i gets rank 500 - 3 + i, so seven slots cover 497 to 503 and the player takes 500 at
    // index 3. The rank must be set before CreateSlots, which is called directly here, without
    // Open or a scroll.
    b.view->m_LeaderboardData.slotCount = 7;
    b.view->m_LeaderboardData.playerSlotIndex = 3;
    b.view->m_PlayerRank = 500;
    b.view->CreateSlots(0, "You", nullptr);
    std::vector<int> ranks;
    for (auto& s : b.view->m_Slots) ranks.push_back(s->Rank());
    EXPECT_EQ(ranks, (std::vector<int>{497, 498, 499, 501, 502, 503}));
    ASSERT_TRUE(b.Player());
    EXPECT_EQ(b.Player()->Rank(), 500);
    EXPECT_EQ(b.Player()->m_PlayerName->text, "You");
    // The top row sits at y 0 and rows go downwards, so index 3 is three steps below it.
    EXPECT_NEAR(b.Player()->AnchoredPosition().y, -3 * b.Step(), 0.01f);
    for (auto& s : b.view->m_Slots) {
        EXPECT_FALSE(s->m_Score->gameObject().activeSelf());
        EXPECT_GT(s->m_PlayerName->text.size(), 1u);
        EXPECT_TRUE(s->m_FlagIcon->painted());
    }
}

TEST(LeaderboardView, LeavingEarlyKeepsTheClimbAndStopsTheSteps) {
    Board b;
    PlayerPrefs::SetInt(PrefKeys::LeaderboardPlayerRank, 800);
    b.system->Open();
    b.world.StepSeconds(1.5);  // mid-scroll
    ASSERT_TRUE(b.view->running());
    const int target = b.view->targetRank();
    ASSERT_LT(target, 800);
    EXPECT_EQ(b.Stored(), target);
    // Continue pressed: the scene goes, the board with it.
    Destroy(b.board->transform().parent() ? &b.board->transform().parent()->gameObject() : b.board);
    b.world.Step();
    // Long enough for any step the destroyed board had left pending to fire, which would show as a
    // changed rank or a second event.
    b.world.StepSeconds(8);
    EXPECT_EQ(b.Stored(), target);
    ASSERT_EQ(b.sdk.events.size(), 1u);  // no hide event from a board that is gone
}

TEST(LeaderboardView, TheBoardOpensOnceHoweverItIsAskedFor) {
    Board b;
    PlayerPrefs::SetInt(PrefKeys::LeaderboardPlayerRank, 300);
    // The next button of the win flow is handed the board...
    GameObject* nextObject = b.world.Create("ButtonNextLevel");
    auto* next = nextObject->AddComponent<ButtonNextLevel>();
    b.world.Step();
    Destroy(&b.board->transform().parent()->gameObject());
    b.world.Step();
    // The button was there before this board was built; it must end up holding this one, not the
    // destroyed one.
    b.board = TournamentBuilder::BuildLeaderboard(b.root->transform());
    b.system = b.board->GetComponent<LeaderBoardSystem>();
    b.view = b.system->LeaderBoard->GetComponent<LeaderboardLayoutView>();
    b.view->UserDataManager = b.users.get();
    b.world.Step();
    EXPECT_EQ(next->LeaderBoard.get(), b.board);
    // ...and it, a first press and a second call all ask for it.
    ButtonNextLevel::OnOpenLeaderBoard.Invoke();
    b.system->Open();
    ButtonNextLevel::OnOpenLeaderBoard.Invoke();
    b.world.StepSeconds(10);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::PreviousPlayerScore), 5);
    int rows = 0;
    // Counts the living rows of the whole world. slotCount includes the player's row, so a second
    // opening that built its own rows would push the count above it.
    for (const auto& g : b.world.engine().objects())
        if (!g->IsDestroyRequested() && g->GetComponent<LeaderboardPlayerSlot>()) ++rows;
    EXPECT_EQ(rows, b.view->m_LeaderboardData.slotCount);
    int shows = 0;
    for (auto& e : b.sdk.events) shows += e.name == "show_leaderboard";
    EXPECT_EQ(shows, 1);
}

TEST(LeaderboardView, ASlowDeviceJumpsRowsAndStillEndsOnTheRank) {
    Board b(0.25);  // a quarter of a second a frame: far behind a 4 s scroll of many steps
    PlayerPrefs::SetInt(PrefKeys::LeaderboardPlayerRank, 900);
    b.Run();
    // At 0.25 s a frame a 4 s scroll gets about 16 frames. Steps must have been skipped, yet rank,
    // text and row spacing have to match those of a full scroll.
    EXPECT_GT(b.view->stepsJumped(), 0);
    const int target = b.view->targetRank();
    EXPECT_EQ(b.Stored(), target);
    EXPECT_EQ(b.Player()->m_RankTxt->text, "#" + std::to_string(target));
    const LeaderboardPlayerSlot* below = b.RowRanked(target + 1);
    ASSERT_TRUE(below);
    EXPECT_NEAR(b.ViewY(*below), b.ViewY(*b.Player()) - b.Step(), 0.01f);
    EXPECT_EQ(b.Player()->m_Score->text, "5");
}

// The board opens after a win on phones of several shapes and on 3:4 tablets: its title
// ribbon stays on screen and its card, list included, keeps clear of the continue button.
// 16:9 phones keep the card as it was built.
TEST(LeaderboardView, TheCardFitsBetweenTheTopEdgeAndTheContinueButtonOnEveryScreen) {
    struct Size {
        int w, h;
        bool asBuilt;
    };
    for (Size size : {Size{720, 1280, true}, Size{540, 960, true}, Size{1080, 1920, true}, Size{540, 1170, false},
                      Size{1080, 2340, false}, Size{960, 1280, false}, Size{1536, 2048, false}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        // Set before the fixture, so the board is built for this screen size.
        Screen::SetSize(size.w, size.h);
        Board b;
        b.system->Open();
        b.world.StepSeconds(1);
        // Gives an empty rect for a name that is not found; the two height asserts below stop the
        // test if the ribbon or the button is missing.
        auto rect = [&](const char* name) {
            GameObject* g = b.world.Find(name);
            auto* rt = g ? g->GetComponent<ui::RectTransform>() : nullptr;
            return rt ? rt->screenRect() : ui::Rect{};
        };
        const float W = static_cast<float>(size.w), H = static_cast<float>(size.h);
        const ui::Rect ribbon = rect("LeaderboardCard_Ribbon"), card = rect("LeaderboardCard_Shadow"),
                       list = rect("LeaderBoard"), next = rect("LeaderboardContinue");
        ASSERT_GT(ribbon.height, 0);
        ASSERT_GT(next.height, 0);
        EXPECT_TRUE(ribbon.x >= 0 && ribbon.y >= 0 && ribbon.x + ribbon.width <= W && ribbon.y + ribbon.height <= H)
            << ribbon.y + ribbon.height << " of " << H;
        // Rect y is the bottom edge and grows upwards, so y plus height is the button's top.
        EXPECT_GE(card.y, next.y + next.height) << "card foot over the button";
        EXPECT_GE(list.y, next.y + next.height) << "last row under the button";
        EXPECT_GE(next.y, 0);
        if (size.asBuilt) {
            auto* at = b.world.Find("LeaderboardCard")->GetComponent<ui::RectTransform>();
            EXPECT_EQ(at->transform().localScale().x, 1.0f);
            EXPECT_EQ(at->anchoredPosition(), Vector2(0, 60));
        }
    }
    // The screen size outlives the test, so it is put back for the next one.
    Screen::SetSize(720, 1280);
}
