/*
 * Builds a scrolling level map from a few recycled list entries and checks how islands look, when
 * they animate, where the map opens and how far it scrolls. The Map struct wires everything on an
 * inactive root and then wakes it for a few frames, so the list is filled before a test looks at
 * it. Tests find islands by level number, because an entry shows other levels after a scroll. The
 * experience bar test uses only the menu world, and the test of the opening scroll range uses a
 * bare LevelMap.
 */
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "map/IslandContainer.h"
#include "map/LevelMap.h"
#include "map/LevelMapIsland.h"
#include "map/XPLevelBar.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WorldText.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

// A map of `entries` list entries of `perEntry` islands, each with `dots` path dots.
struct Map {
    // The level goes into the user data before the map wakes, so it decides which islands are
    // shown and which one is current.
    Map(int level, int entries = 4, int perEntry = 4, int dots = 3) : menu(level) {
        GameObject* root = menu.world->Create("LevelMap");
        root->SetActive(false);
        map = root->AddComponent<LevelMap>();
        map->UserDataManager = menu.users.get();
        map->OpenLimit = 1e6f;  // the shipped map opens on any level
        // Each slot gets an object of its own. All share the name M, so tests tell them apart by
        // pointer.
        for (auto* m :
             {&map->IslandBackMaterial_00, &map->IslandBackMaterial_01, &map->IslandCurrentMaterial_00,
              &map->IslandCurrentMaterial_01, &map->IslandNextMaterial_00, &map->IslandNextMaterial_01})
            *m = std::make_shared<Material>("M");
        GameObject* content = menu.world->Create("Content", &root->transform());
        map->Content = content;
        // The factory keeps its own copy of this reference, since it is called after the
        // constructor has returned.
        Ref<GameObject> parent(root);
        map->CloudPrefab = [parent] { return GameObject::Create("Cloud", &parent->transform()); };
        auto mesh = Mesh::Box();
        for (int e = 0; e < entries; ++e) {
            auto* c = menu.world->Create("Entry", &content->transform())->AddComponent<IslandContainer>();
            for (int i = 0; i < perEntry; ++i) {
                GameObject* g = menu.world->Create("Island", &c->transform());
                auto* island = g->AddComponent<LevelMapIsland>();
                // Places the islands 25 apart in their entry: 20, 45, 70 and 95, which fits the
                // entry height of 115 checked in the last test.
                island->spotY = 20.0f + 25.0f * static_cast<float>(i);
                island->Map = map;
                auto draw = [&](const char* name) {
                    auto* r = menu.world->Create(name, &g->transform())->AddComponent<MeshRenderer>();
                    r->SetMesh(mesh);
                    return r;
                };
                island->MeshRenderer_00 = draw("Body");
                island->MeshRenderer_01 = draw("Top");
                island->Circle = menu.world->Create("Circle", &g->transform());
                island->LevelNumberText =
                    menu.world->Create("Number", &g->transform())->AddComponent<WorldText>();
                // The number of dots matters beyond looks: the delays of the current island grow
                // with it.
                for (int d = 0; d < dots; ++d)
                    island->PathPoints.emplace_back(menu.world->Create("Dot", &g->transform()));
                c->LevelMapIslands.emplace_back(island);
            }
            map->entries.emplace_back(c);
        }
        root->SetActive(true);
        menu.world->Step(4);
    }
    // Finds the island now showing a level, or null if none does. Inactive islands are skipped, as
    // they may still carry a number from earlier use.
    LevelMapIsland* island(int level) {
        for (auto& e : map->entries)
            for (auto& i : e->LevelMapIslands)
                if (i->LevelNumber == level && i->gameObject().activeInHierarchy()) return i.get();
        return nullptr;
    }
    MenuWorld menu;
    LevelMap* map = nullptr;
};

}  // namespace

// Level 1 starts at 100 and each later level at twice the one before, so level n starts at 100 x
// 2^(n-1). With 300 the level is 2, which runs from 200 to 400, and the fill is 100 / 200 = 0.5.
// One million lies above 819200, the start of level 14.
TEST(XPLevelBar, ReadsADoublingScale) {
    struct Case {
        int xp, level;
        float fill;
    } cases[] = {
        {0, 0, 0},       {50, 0, 0.5f},  {99, 0, 0.99f}, {100, 1, 0},
        {199, 1, 0.99f}, {300, 2, 0.5f}, {400, 3, 0},    {1000000, 14, (1000000 - 819200) / 819200.0f}};
    for (const auto& c : cases) {
        const auto r = XPLevelBar::Read(c.xp);
        EXPECT_TRUE(r.known);
        EXPECT_EQ(r.level, c.level) << c.xp;
        EXPECT_NEAR(r.fill, c.fill, 1e-5f) << c.xp;
    }
    MenuWorld m;
    m.users->UserData.Progress.XP = 300;
    auto* bar = m.world->Create("Bar")->AddComponent<XPLevelBar>();
    bar->userDataManager = m.users.get();
    bar->LvlText = m.world->Create("Text")->AddComponent<ui::Text>();
    bar->Bar = m.world->Create("Fill")->AddComponent<ui::Image>();
    m.world->Step();
    EXPECT_EQ(bar->LvlText->text, "2");
    EXPECT_FLOAT_EQ(bar->Bar->fillAmount, 0.5f);

    // With no experience at all the badge shows the player's level, not a lasting 0.
    m.users->UserData.Progress.XP = 0;
    // The saved level is 3 while 0 experience reads as level 0, so the text shows which of the two
    // was used.
    m.users->UserData.Progress.SetLevel(3);
    auto* fresh = m.world->Create("Bar2")->AddComponent<XPLevelBar>();
    fresh->userDataManager = m.users.get();
    fresh->LvlText = m.world->Create("Text2")->AddComponent<ui::Text>();
    fresh->Bar = m.world->Create("Fill2")->AddComponent<ui::Image>();
    // A value left from before, so the 0 checked below must have been written by the bar.
    fresh->Bar->fillAmount = 0.7f;
    m.world->Step();
    EXPECT_EQ(fresh->LvlText->text, "3");
    EXPECT_FLOAT_EQ(fresh->Bar->fillAmount, 0.0f);
}

TEST(LevelMap, IslandsLookByTheirPlaceAgainstTheCurrentLevel) {
    using S = LevelMapIsland::State;
    // The first argument is the island's level and the second the current one; only the level
    // directly below the current one counts as last played.
    EXPECT_EQ(LevelMapIsland::StateOf(6, 5), S::Ahead);
    EXPECT_EQ(LevelMapIsland::StateOf(5, 5), S::Current);
    EXPECT_EQ(LevelMapIsland::StateOf(4, 5), S::LastPlayed);
    EXPECT_EQ(LevelMapIsland::StateOf(3, 5), S::Passed);

    Map m(6);
    // Long enough for the dots, the top piece and the circle to finish, so the checks see resting
    // values.
    m.menu.world->StepSeconds(3);
    // With level 6 current, the cases are one island ahead, the current one, the last played and
    // one passed earlier. The last two share a look once the animation is over.
    struct Case {
        int level;
        bool circle, dots;
        Material* body;
        float topY;
    } cases[] = {{7, false, false, m.map->IslandBackMaterial_00.get(), LevelMapIsland::TopDownY},
                 {6, true, false, m.map->IslandCurrentMaterial_00.get(), LevelMapIsland::TopUpY},
                 {5, false, true, m.map->IslandNextMaterial_00.get(), LevelMapIsland::TopDownY},
                 {2, false, true, m.map->IslandNextMaterial_00.get(), LevelMapIsland::TopDownY}};
    for (const auto& c : cases) {
        LevelMapIsland* i = m.island(c.level);
        ASSERT_NE(i, nullptr) << c.level;
        EXPECT_EQ(i->LevelNumberText->text, std::to_string(c.level));
        EXPECT_EQ(i->Circle->activeSelf(), c.circle) << c.level;
        EXPECT_FLOAT_EQ(i->Circle->transform().localScale().x, 1) << c.level;
        for (auto& d : i->PathPoints) {
            EXPECT_EQ(d->activeSelf(), c.dots) << c.level;
            EXPECT_NEAR(d->transform().localScale().x, 1, 1e-3f) << c.level;
        }
        EXPECT_EQ(i->MeshRenderer_00->sharedMaterial().get(), c.body) << c.level;
        EXPECT_NEAR(i->MeshRenderer_01->transform().localPosition().y, c.topY, 1e-3f) << c.level;
    }
}

// Runs without dots and with three, as the delays depend on them: 0.2 and 0.75 seconds without,
// 0.35 and 0.9 with three.
TEST(LevelMap, TheCurrentIslandRisesAfterItsPathHasGrown) {
    for (int dots : {0, 3}) {
        Map m(6, 4, 4, dots);
        LevelMapIsland* current = m.island(6);
        ASSERT_NE(current, nullptr);
        // The last played island's dots grow from nothing, one after another.
        if (dots) {
            LevelMapIsland* last = m.island(5);
            // After the few frames of the constructor the first dot has begun to grow and the
            // third has not, which shows the staggered start.
            EXPECT_GT(last->PathPoints[0]->transform().localScale().x, 0.01f);
            EXPECT_LT(last->PathPoints[2]->transform().localScale().x, 0.01f);
        }
        EXPECT_FLOAT_EQ(current->topPieceDelay(), dots * 0.05f + 0.2f);
        EXPECT_FLOAT_EQ(current->circleDelay(), dots * 0.05f + 0.75f);
        // Stops just short of the rise. The 0.1 kept back also has to cover the frames the
        // constructor has already run.
        m.menu.world->StepSeconds(current->topPieceDelay() - 0.1);
        EXPECT_NEAR(current->MeshRenderer_01->transform().localPosition().y, LevelMapIsland::TopDownY, 1e-3f);
        EXPECT_NEAR(current->Circle->transform().localScale().x, 0, 1e-3f);
        m.menu.world->StepSeconds(2.5);
        EXPECT_NEAR(current->MeshRenderer_01->transform().localPosition().y, LevelMapIsland::TopUpY, 1e-3f);
    }
}

// On level 6 the map opens on island 5, the last played, and the scroll may go 100 past that
// place.
TEST(LevelMap, OpensOnTheLastPlayedIslandAndLimitsTheScrollJustPastIt) {
    Map m(6);
    LevelMapIsland* last = m.island(5);
    ASSERT_NE(last, nullptr);
    m.menu.world->Step(3);
    const float open = m.map->OpenPositionFor(last->listY);
    EXPECT_EQ(m.map->selectedLevelMapIsland.get(), last);
    EXPECT_FLOAT_EQ(m.map->PageOpenPositionY, open);
    EXPECT_FLOAT_EQ(m.map->PageLimit, open + 100);
    EXPECT_FLOAT_EQ(m.map->contentY, open);
    ASSERT_TRUE(m.map->Cloud);
    EXPECT_EQ(m.map->Cloud->transform().parent(), &last->transform());
    EXPECT_TRUE(m.map->Cloud->activeSelf());
    // Dragging ahead stops at the limit; dragging back is free.
    m.map->Drag(500);
    m.menu.world->Step();
    EXPECT_FLOAT_EQ(m.map->contentY, m.map->PageLimit);
    m.map->Drag(-150);
    m.menu.world->Step();
    // Counted from the limit and not from the 500 dragged before, so the part of a drag beyond the
    // limit is dropped.
    EXPECT_FLOAT_EQ(m.map->contentY, m.map->PageLimit - 150);
}

// The opening place is listY - 30 held between 0 and 450: 100 gives 70, 10 would give -20 and
// becomes 0, and 5000 ends at 450.
TEST(LevelMap, TheOpeningScrollIsClampedToItsRange) {
    LevelMap map;
    struct Case {
        float listY, open;
    } cases[] = {{10, 0}, {30, 0}, {100, 70}, {480, 450}, {5000, 450}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(map.OpenPositionFor(c.listY), c.open) << c.listY;
}

// No level was played before the first, so island 1 takes the place of the last played one, and
// the limit is 80 past it instead of 100.
TEST(LevelMap, OnLevelOneTheCloudGoesToTheFirstIsland) {
    Map m(1);
    m.menu.world->Step(3);
    LevelMapIsland* first = m.island(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m.map->selectedLevelMapIsland.get(), first);
    EXPECT_FLOAT_EQ(m.map->PageLimit, m.map->OpenPositionFor(first->listY) + 80);
    EXPECT_EQ(m.map->Cloud->transform().parent(), &first->transform());
}

// Four entries serve the whole list by being refilled. With four islands each, level 40 falls on
// entry (40 - 1) / 4 = 9, counted from 0.
TEST(LevelMap, ScrollingRefillsTheEntriesAndPullsGrowTheList) {
    Map m(40, 4);
    m.menu.world->Step(3);
    // Level 40 is on entry 9: the recycled entries show the ones around it.
    LevelMapIsland* current = m.island(40);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->state(), LevelMapIsland::State::Current);
    // Lifts the limit that would otherwise stop the long drag just past the current level.
    m.map->PageLimit = 1e9f;
    m.map->Drag(2000);
    m.menu.world->Step();
    // Entries are 115 high, so 2000 is a little over 17 of them: 17 x 4 levels further on is level
    // 108.
    EXPECT_NE(m.island(40 + 4 * 17), nullptr);
    // Gone, because the entry that showed it has been given to other levels.
    EXPECT_EQ(m.island(40), nullptr);

    const size_t before = m.map->_list.size();
    // Either pull adds 25 entries, and the heights must grow with the list or the two would no
    // longer match by index.
    m.map->OnPullItem(1);
    EXPECT_EQ(m.map->_list.size(), before + 25);
    EXPECT_EQ(m.map->_heights.back(), 115);
    m.map->OnPullItem(0);
    EXPECT_EQ(m.map->_heights.size(), before + 50);
    EXPECT_EQ(m.map->OnHeightItem(0), 115);
}
