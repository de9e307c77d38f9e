/*
 * Runs the opponent search screen on the manual clock and checks what is visible at each point of
 * its timeline. Make builds a level with hidden rivals and castles, wires the screen and steps
 * until it reports a connection. A test then starts one of the two routines, LookForOnlinePlayers
 * or SetupMeta, and steps through it. Both reveal the rivals one at a time, and the names they are
 * given are read back from FakeNames and the text rows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/Level.h"
#include "fighters/Enemy.h"
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "siege/Castle.h"
#include "support/TestWorld.h"
#include "tournament/FakeNames.h"
#include "tournament/SearchingPlayers.h"

using namespace platform;

namespace {

// A level with hidden rivals and home castles, and the search screen with its five rows.
class Search : public ::testing::Test {
protected:
    // Has to be called once at the start of a test, since the pointers below are null until then.
    // The expectations at its end run in the calling test.
    void Make(int rivals) {
        // The names are static and would outlast a test, so they are reset before anything is
        // built.
        FakeNames::Reset();
        GameObject* levelObject = world.Create("Level");
        // The level stays off until its rivals and castles are linked, and is switched on in one
        // go.
        levelObject->SetActive(false);
        level = levelObject->AddComponent<Level>();
        for (int i = 0; i < rivals; ++i) {
            GameObject* c = world.Create("Castle" + std::to_string(i), &levelObject->transform());
            c->SetActive(false);
            auto* castle = c->AddComponent<Castle>();
            GameObject* r = world.Create("Rival" + std::to_string(i), &levelObject->transform());
            // Rival and castle have a flag of their own, so switching the level on later does not
            // reveal them.
            r->SetActive(false);
            auto* rival = r->AddComponent<Enemy>();
            // The link is made in both directions: the rival lists its castle and the castle names
            // the rival as its owner. The tests expect the two to appear together.
            rival->Castles.push_back(castle);
            castle->ActorBelong = rival;
            level->Enemies.push_back(rival);
            rivalObjects.push_back(r);
            castleObjects.push_back(c);
        }
        levelObject->SetActive(true);

        GameObject* screen = world.Create("SearchingPlayers");
        screen->AddComponent<ui::RectTransform>();
        auto* group = screen->AddComponent<ui::CanvasGroup>();
        // Starts away from 1, so the check for full opacity further down proves that the screen
        // changed it.
        group->alpha = 0.3f;
        GameObject* header = world.Create("HeaderRect", &screen->transform());
        auto* headerRect = header->AddComponent<ui::RectTransform>();
        GameObject* headerText = world.Create("HeaderTmp", &header->transform());
        headerText->AddComponent<ui::RectTransform>();
        auto* headerTmp = headerText->AddComponent<ui::Text>();
        GameObject* listRectObject = world.Create("ListRect", &screen->transform());
        auto* listRect = listRectObject->AddComponent<ui::RectTransform>();
        list = world.Create("List", &listRectObject->transform());
        list->AddComponent<ui::RectTransform>();
        // The component is added before its references exist; they are filled in below before the
        // first frame is stepped.
        search = screen->AddComponent<SearchingPlayers>();
        for (int i = 0; i < SearchingPlayers::RowCount; ++i) {
            GameObject* row = world.Create("Row" + std::to_string(i), &list->transform());
            row->AddComponent<ui::RectTransform>();
            search->AISearchingNames[static_cast<size_t>(i)] = row->AddComponent<ui::Text>();
        }
        search->HeaderTmp = headerTmp;
        search->HeaderRect = headerRect;
        search->ListRect = listRect;
        search->CanvasGroup = group;
        tap = world.Create("Taptostart", &screen->transform());
        search->Taptostart = tap;
        // Started: the screen is fully shown; a second later the connection is reported.
        world.StepSeconds(1.05);
        EXPECT_EQ(group->alpha, 1.0f);
        EXPECT_EQ(headerTmp->text, "Succesfully connected");
        EXPECT_FALSE(list->activeSelf());
        EXPECT_TRUE(tap->activeSelf());  // the menu-world variants never ask for a tap
    }
    // Reads the object's own flag and not that of its parents, so it tells exactly whether this
    // rival was switched on.
    bool Shown(int i) { return rivalObjects[static_cast<size_t>(i)]->activeSelf(); }
    bool CastleShown(int i) { return castleObjects[static_cast<size_t>(i)]->activeSelf(); }
    const std::string& Row(int i) { return search->AISearchingNames[static_cast<size_t>(i)]->text; }

    test::TestWorld world;
    Level* level = nullptr;
    SearchingPlayers* search = nullptr;
    GameObject* list = nullptr;
    GameObject* tap = nullptr;
    std::vector<GameObject*> rivalObjects, castleObjects;
};

}  // namespace

TEST_F(Search, ThePlainFlowNamesTheRivalsOneByOneAndEndsOnMatchFound) {
    Make(3);
    int done = 0, booted = 0;
    search->Onbootcompleted.Subscribe([&] { ++booted; });
    search->StartRoutine(search->LookForOnlinePlayers([&] { ++done; }));
    // This extra frame starts the routine and puts each later check one frame, 1/120 s, past the
    // moment it looks at.
    world.Step();
    EXPECT_FALSE(tap->activeSelf());
    world.StepSeconds(0.25);
    EXPECT_TRUE(list->activeSelf());
    EXPECT_EQ(search->HeaderTmp->text, "Looking for online players...");
    EXPECT_FALSE(Shown(0));
    // This brings the time to 0.25 + 0.4 = 0.65 s, when the first rival and its castle are due and
    // the second pair is still hidden.
    world.StepSeconds(0.4);
    EXPECT_TRUE(Shown(0));
    EXPECT_TRUE(CastleShown(0));
    EXPECT_FALSE(Shown(1));
    EXPECT_FALSE(CastleShown(1));
    // Two more reveals of 0.4 s each reach 1.45 s. The header already announces the match, but the
    // callback waits another 0.25 s.
    world.StepSeconds(0.8);
    EXPECT_TRUE(Shown(2));
    EXPECT_EQ(search->HeaderTmp->text, "Match Found !");
    EXPECT_EQ(done, 0);
    // 0.25 + 0.4 x 3 + 0.25 seconds after the start.
    world.StepSeconds(0.25);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(booted, 1);
    EXPECT_TRUE(search->finished());

    const auto& pool = FakeNames::fakePlayerNameArray();
    for (int i = 0; i < 3; ++i) {
        const std::string& name = FakeNames::FakeAINames[static_cast<size_t>(i)];
        // The last pool entry is left out of the search because it is not drawn, so a rival
        // carrying it would fail here.
        EXPECT_NE(std::find(pool.begin(), pool.end() - 1, name), pool.end() - 1) << name;
        // The rows are numbered from 2: the first rival reads "2. " and its name.
        EXPECT_EQ(Row(i), std::to_string(i + 2) + ". " + name);
    }
    // Three rivals use three of the five rows; the rest must stay empty.
    EXPECT_TRUE(Row(3).empty());
    EXPECT_TRUE(Row(4).empty());
    EXPECT_TRUE(FakeNames::FakeAINames[3].empty());

    // The screen slides away and stops taking touches; the event fired once and is gone.
    EXPECT_FALSE(search->CanvasGroup->blocksRaycasts);
    // Long enough for the slide to finish, after which the positions must equal their targets
    // exactly.
    world.StepSeconds(1.1);
    EXPECT_EQ(search->HeaderRect->anchoredPosition().y, SearchingPlayers::HeaderAwayY);
    EXPECT_EQ(search->ListRect->anchoredPosition().y, SearchingPlayers::ListAwayY);
    EXPECT_TRUE(search->Onbootcompleted.Empty());
}

TEST_F(Search, TheMenuWorldFlowHidesTheHeaderAndCallsBackAtTheEnd) {
    Make(2);
    int done = 0;
    search->StartRoutine(search->SetupMeta([&] { ++done; }));
    world.Step();
    EXPECT_FALSE(search->HeaderRect->gameObject().activeSelf());
    // The list appears between 0.9 s and 1.05 s. From there the checks follow in steps of 0.25 s:
    // first rival, second rival, then the callback.
    world.StepSeconds(0.9);
    EXPECT_FALSE(list->activeSelf());
    world.StepSeconds(0.15);
    EXPECT_TRUE(list->activeSelf());
    EXPECT_FALSE(Shown(0));
    world.StepSeconds(0.25);
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Shown(1));
    world.StepSeconds(0.25);
    EXPECT_TRUE(Shown(1));
    EXPECT_TRUE(CastleShown(1));
    EXPECT_EQ(done, 0);
    world.StepSeconds(0.25);
    EXPECT_EQ(done, 1);
}

TEST_F(Search, ASixthRivalIsRevealedWithoutARowOrAName) {
    Make(6);
    // Capturing starts after Make, so the message has to come from the routine itself.
    test::LogCapture logs;
    bool done = false;
    search->StartRoutine(search->SetupMeta([&] { done = true; }));
    // The limit is 600 frames, or 5 s, so a routine that does not finish fails the test instead of
    // hanging it.
    ASSERT_TRUE(world.StepUntil([&] { return done; }, 120 * 5));
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(Shown(i)) << i;
    // The rivals with a row have used up the places for names; the sixth only leaves a line in the
    // log.
    for (const auto& name : FakeNames::FakeAINames) EXPECT_FALSE(name.empty());
    EXPECT_TRUE(logs.Contains("has no row"));
}
