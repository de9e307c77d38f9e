/*
 * Checks where battle labels and panels end up on screen. The plate rules are first tried alone on
 * plain boxes, then in a running battle where fighters, a castle and a ballista are moved to
 * chosen pixels and their labels read back after some steps. A camera looking straight down links
 * the two, since ground points and screen points convert both ways. The win panel is measured at
 * several screen sizes. Screen size is global state, so it is set before a battle starts and put
 * back to 720 by 1280 at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "UIManagerFixture.h"
#include "battle_ui/PlateLayout.h"
#include "content/battle/FighterBuilder.h"
#include "content/palette/Palette.h"
#include "fighters/HealthBarBehaviour.h"
#include "platform/render/Camera.h"
#include "platform/render/WorldBar.h"
#include "platform/render/WorldText.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "siege/Balista.h"

using namespace platform;
using Box = PlateLayout::Box;

namespace {

ui::Rect RectOf(BattleScreens& s, const char* name) {
    GameObject* g = s.w().Find(name);
    auto* rt = g ? g->GetComponent<ui::RectTransform>() : nullptr;
    return rt ? rt->screenRect() : ui::Rect{};
}

bool Inside(const ui::Rect& inner, float width, float height) {
    return inner.x >= 0 && inner.y >= 0 && inner.x + inner.width <= width && inner.y + inner.height <= height;
}

// One free axis is enough, and shared edges count as apart because the comparisons include
// equality.
bool Apart(const ui::Rect& a, const ui::Rect& b) {
    return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
}

// Takes 120 steps to the second and drops any fraction of a step: 0.1 seconds is 12 steps.
void StepSeconds(BattleScreens& s, float seconds) {
    s.w().Step(static_cast<int>(seconds * 120));
}

}  // namespace

// Boxes are left, bottom, right, top, with y growing upwards; the calls use a gap of 2 and a cap
// of 50. A box rises until its bottom is 2 above the top of what it overlaps: bottom 5 against top
// 20 gives 20 + 2 - 5 = 17. In the heap the third box clears the first, meets the second at its
// raised top of 42, and so ends with its bottom at 44, a lift of 42.
TEST(PlateLayoutRules, SeparateLiftsEachPlateClearOfTheOnesBeforeIt) {
    struct Case {
        const char* what;
        std::vector<Box> boxes;
        std::vector<float> lifts;
        // How many boxes at the front of the list are obstacles that stay put, even when they
        // overlap one another.
        size_t fixed = 0;
    };
    const std::vector<Case> cases{
        {"apart: nothing moves", {{0, 0, 100, 20}, {200, 0, 300, 20}}, {0, 0}},
        {"side by side, touching only: nothing moves", {{0, 0, 100, 20}, {100, 5, 200, 25}}, {0, 0}},
        {"one on the other: the second goes above the first", {{0, 0, 100, 20}, {10, 5, 110, 25}}, {0, 17}},
        {"a heap of three stacks up", {{0, 0, 100, 20}, {0, 0, 100, 20}, {5, 2, 105, 22}}, {0, 22, 42}},
        // The third clears the second where it now is, then the first is no longer in its way.
        {"a lift into a third plate goes on over it",
         {{0, 0, 100, 20}, {0, 10, 100, 30}, {0, 2, 100, 22}},
         {0, 12, 42}},
        {"the cap holds a lift",
         {{0, 0, 100, 20}, {0, 0, 100, 20}, {0, 0, 100, 20}, {0, 0, 100, 20}},
         {0, 22, 44, 50}},
        {"a fixed label: the first plate goes over it", {{0, 0, 100, 20}, {10, 5, 110, 25}}, {0, 17}, 1},
        {"fixed labels on one another stay put, the plate clears both",
         {{0, 0, 100, 20}, {0, 10, 100, 30}, {0, 5, 100, 25}},
         {0, 0, 27},
         2},
        {"a plate clear of the fixed label does not move", {{0, 0, 100, 20}, {0, 30, 100, 50}}, {0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at -1 so that a lift left unwritten shows as a mismatch, even where 0 is
        // expected.
        std::vector<float> lifts(c.boxes.size(), -1.0f);
        PlateLayout::Separate(c.boxes, lifts, 2, 50, c.fixed);
        for (size_t i = 0; i < lifts.size(); ++i) EXPECT_NEAR(lifts[i], c.lifts[i], 1e-4f) << "plate " << i;
    }
}

// A box drops until its top is 4 below the lowest HUD piece that shares its columns. Top 1170
// under an edge at 1150 gives 1170 - 1146 = 24; with both pieces overhead the edge at 1000
// decides, 1130 - 996 = 134. Meeting a side exactly is not an overlap.
TEST(PlateLayoutRules, DropBelowClearsOnlyTheHudPiecesOverTheBox) {
    // Two pieces hanging from the top of a 1280-pixel screen: a narrow one and a wide one.
    const std::vector<ui::Rect> hud{{300, 1150, 120, 130}, {500, 1000, 220, 280}};
    struct Case {
        const char* what;
        Box box;
        float drop;
    };
    const std::vector<Case> cases{
        {"well below", {300, 900, 420, 930}, 0},
        {"under the narrow one", {320, 1140, 400, 1170}, 24},
        {"under both: the lower one decides", {400, 1100, 520, 1130}, 134},
        {"beside both", {0, 1200, 120, 1230}, 0},
        {"touching the narrow one's side only", {180, 1200, 300, 1230}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(PlateLayout::DropBelow(c.box, hud, 4), c.drop, 1e-4f);
    }
}

// The game's own plates on the fighters and a castle, a camera looking straight down on
// them, and the HUD of the running battle.
class PlateScene : public ::testing::Test {
protected:
    // The size is set before StartBattle, so HUD rects and camera projections share the same 720
    // by 1280 pixels.
    PlateScene() : s(3) {
        Screen::SetSize(720, 1280);
        s.StartBattle();
        GameObject* eye = s.w().Create("MainCamera");
        eye->SetTag("MainCamera");
        cam = eye->AddComponent<Camera>();
        eye->transform().SetPosition({0, 20, 0});
        eye->transform().SetRotation(math::Euler(90, 0, 0));
        for (size_t i = 0; i < 3; ++i) {
            Enemy* rival = s.rivalsMade[i];
            rival->gameObject().SetActive(true);
            rival->healthBarBehaviour =
                FighterBuilder::BuildBar(&rival->transform(), {0, 2.3f, 0}, Palette::Good, "Rival");
        }
        Castle* castle = s.castles[0];
        castle->gameObject().SetActive(true);
        // The 4 units up to the bar and the 0.5 up to the level label are used again as numbers in
        // the tests below, so they have to change together.
        bar = FighterBuilder::BuildBar(&castle->transform(), {0, 4, 0}, Palette::Good, "", {110, 14});
        auto* label = s.w().Create("LevelLabel", &bar->transform())->AddComponent<WorldText>();
        label->text = "2";
        label->size = 26;
        label->offset = {0, 0.5f, 0};
        castle->StackBar = bar;
        castle->lvl = label;
    }
    ~PlateScene() override { Screen::SetSize(720, 1280); }

    // The ground point drawn at screen height `y` (pixels, from the bottom) on the centre line.
    Vector3 Ground(float y, float x = 360) { return cam->ScreenToWorldPoint({x, y, 20}); }
    Vector3 ToScreen(const Vector3& world) { return cam->WorldToScreenPoint(world); }
    // Follows the fill and not the fighter, so a lifted plate shows up as a changed screen point.
    Vector3 BarOf(Actor& a) { return ToScreen(a.healthBarBehaviour->fill->worldPosition()); }

    BattleScreens s;
    Camera* cam = nullptr;
    HealthBarBehaviour* bar = nullptr;
};

TEST_F(PlateScene, FightersTogetherGetTheirPlatesLiftedApartAndBackWhenTheyPart) {
    Enemy &a = *s.rivalsMade[0], &b = *s.rivalsMade[1], &far = *s.rivalsMade[2];
    a.transform().SetPosition(Ground(500));
    // Only 10 pixels across and 3 up from the first rival, so their plates would overlap. The
    // third rival and the castle stand well to the sides.
    b.transform().SetPosition(Ground(503, 370));
    far.transform().SetPosition(Ground(500, 100));
    s.castles[0]->transform().SetPosition(Ground(200, 600));
    StepSeconds(s, 1);
    // The full height of a plate at this screen size, where the scale factor is 1. Bars at least
    // this far apart leave room for both plates.
    const float plate = (PlateLayout::PlateBelow + PlateLayout::PlateAbove) * 1280 / 1280.0f;
    EXPECT_GE(std::abs(BarOf(a).y - BarOf(b).y), plate);
    // Each plate keeps its bar, numbers and name together.
    for (Actor* f : {&a, &b}) {
        HealthBarBehaviour& h = *f->healthBarBehaviour;
        EXPECT_NEAR(ToScreen(h.HealthText->worldPosition()).y, BarOf(*f).y, 0.5f);
        EXPECT_NEAR(ToScreen(h.NameText->worldPosition()).x, BarOf(*f).x, 0.5f);
    }
    // One standing alone stays where its builder put it.
    EXPECT_NEAR(far.healthBarBehaviour->fill->offset.x, 0, 1e-5f);
    EXPECT_NEAR(far.healthBarBehaviour->fill->offset.z, 0, 1e-5f);
    // 0.42 is the name's height as built, so this shows that no lift was added to it.
    EXPECT_NEAR(far.healthBarBehaviour->NameText->offset.y, 0.42f, 1e-5f);

    // Parted: both plates glide back onto their fighters.
    b.transform().SetPosition(Ground(500, 620));
    StepSeconds(s, 1);
    for (Actor* f : {&a, &b}) {
        EXPECT_NEAR(math::Magnitude(f->healthBarBehaviour->fill->offset), 0, 1e-3f);
        EXPECT_NEAR(f->healthBarBehaviour->NameText->offset.y, 0.42f, 1e-3f);
    }
}

TEST_F(PlateScene, ACastleBarStaysBelowTheHudWhileTheCastleShowsAndHidesBehindIt) {
    // Keeps the rivals' plates away from the castle's bar, so that only the HUD can move it.
    for (Enemy* r : s.rivalsMade) r->transform().SetPosition(Ground(300, 100));
    ASSERT_TRUE(s.Active("InGameUI"));
    const ui::Rect clock = RectOf(s, "Clock");
    Castle& castle = *s.castles[0];
    WorldBar* fill = bar->fill.get();
    WorldText* label = castle.lvl.get();

    struct Case {
        const char* what;
        float footY;  // pixels from the bottom, on the clock's column
        bool shown;
        bool dropped;
    };
    // The same castle goes through the rows in order, so the last one shows that dropping and
    // hiding are both undone.
    const std::vector<Case> cases{
        {"mid screen: as built", 640, true, false},
        {"just below the clock: the bar is held under it", clock.y - 30, true, true},
        {"behind the clock: out of sight with its castle", clock.y + 20, false, false},
        {"off the top", 1400, false, false},
        {"back in the middle: as built again", 640, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        castle.transform().SetPosition(Ground(c.footY, clock.center().x));
        StepSeconds(s, 0.1f);
        EXPECT_EQ(fill->enabled(), c.shown);
        EXPECT_EQ(label->enabled(), c.shown);
        // Offsets are compared for visible bars only; a hidden one is judged by its enabled state
        // alone.
        if (!c.shown) continue;
        const Vector3 labelAt = ToScreen(label->worldPosition());
        if (c.dropped) {
            EXPECT_GT(math::Magnitude(fill->offset), 0.01f);
            // The label on top of the bar clears the clock; the bar and label move as one.
            EXPECT_LT(labelAt.y + PlateLayout::CastleAbove * 0.5f, clock.y);
            EXPECT_NEAR(label->offset.y - fill->offset.y, 0.5f, 1e-3f);
        } else {
            EXPECT_NEAR(math::Magnitude(fill->offset), 0, 1e-5f);
            EXPECT_NEAR(label->offset.y, 0.5f, 1e-5f);
        }
    }
}

TEST_F(PlateScene, AFighterPlateOnACastleBarGoesOverItAndTheBarStaysPut) {
    Castle& castle = *s.castles[0];
    castle.transform().SetPosition(Ground(200, 600));
    Enemy& a = *s.rivalsMade[0];
    s.rivalsMade[1]->transform().SetPosition(Ground(300, 100));
    s.rivalsMade[2]->transform().SetPosition(Ground(300, 620));
    a.transform().SetPosition(Ground(600));
    // Lets the rival's plate settle with nothing near it, so the position read next is the
    // unlifted one.
    StepSeconds(s, 0.5f);
    // The castle stands where its bar is drawn right on the rival's plate.
    const Vector3 plateAt = BarOf(a);
    // The bar hangs 4 units above the castle's origin, so that height is taken off the point that
    // projects onto the plate. Shifting it 10 pixels sideways still leaves the two overlapping.
    castle.transform().SetPosition(cam->ScreenToWorldPoint({plateAt.x - 10, plateAt.y, plateAt.z}) -
                                   Vector3(0, 4, 0));
    StepSeconds(s, 1);
    const Vector3 barAt = ToScreen(bar->fill->worldPosition());
    // The checks after this depend on the bar really being on the plate's old spot. It acts like a
    // fixed label in the Separate cases: the fighter's plate gives way, not the bar.
    ASSERT_NEAR(barAt.y, plateAt.y, 1.0f);
    EXPECT_NEAR(math::Magnitude(bar->fill->offset), 0, 1e-5f);
    // The rival's plate (bar and name) now sits wholly above the castle's bar and level label.
    const Vector3 label = ToScreen(castle.lvl->worldPosition());
    const Vector3 rivalBar = BarOf(a);
    // Compares the plate's lower edge with the top of whichever is higher, bar or label, allowing
    // half a pixel of slack.
    EXPECT_GE(rivalBar.y - PlateLayout::PlateBelow,
              std::max(barAt.y, label.y) + PlateLayout::CastleAbove - 0.5f);
    EXPECT_NEAR(rivalBar.x, plateAt.x, 0.5f);

    // The castle away again: the plate comes back down onto its fighter.
    castle.transform().SetPosition(Ground(200, 600));
    StepSeconds(s, 1);
    EXPECT_NEAR(math::Magnitude(a.healthBarBehaviour->fill->offset), 0, 1e-3f);
}

// A ballista has a single text and no bar, so the text's own offset carries the drop and its
// enabled state the hiding.
TEST_F(PlateScene, ABallistaCountStaysBelowTheHudWhileTheBallistaShows) {
    for (Enemy* r : s.rivalsMade) r->transform().SetPosition(Ground(300, 100));
    const ui::Rect board = RectOf(s, "Leaderboard");
    GameObject* root = s.w().Create("Balista", &s.level->transform());
    auto* ballista = root->AddComponent<Balista>();
    GameObject* node = s.w().Create("LoadLabel", &root->transform());
    node->transform().SetLocalPosition({0, 2.4f, 0});
    auto* count = node->AddComponent<WorldText>();
    count->text = "11/20";
    count->size = 22;
    ballista->tmp = count;

    struct Case {
        const char* what;
        float footY;
        bool shown;
        bool dropped;
    };
    // board.y is the leaderboard's lower edge. A ballista 30 pixels below it keeps its count,
    // pushed down; one 20 pixels above it loses the count until it comes back.
    const std::vector<Case> cases{
        {"mid screen: as built", 640, true, false},
        {"just below the leaderboard: held under it", board.y - 30, true, true},
        {"behind the leaderboard: out of sight with it", board.y + 20, false, false},
        {"back in the middle", 640, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root->transform().SetPosition(Ground(c.footY, board.center().x));
        StepSeconds(s, 0.1f);
        EXPECT_EQ(count->enabled(), c.shown);
        if (!c.shown) continue;
        const Vector3 at = ToScreen(count->worldPosition());
        if (c.dropped)
            EXPECT_LT(at.y + PlateLayout::CastleAbove * 0.5f, board.y);
        else
            EXPECT_NEAR(math::Magnitude(count->offset), 0, 1e-5f);
    }
}

// The unlock panel opens over the win card: the victory ribbon goes with it, clear of the
// panel's card, the coins and the buttons, all on screen, on phones of several shapes and on
// 3:4 tablets, where the card and its buttons also keep clear of the bottom edge.
TEST(WinPanelLayout, TheVictoryRibbonStaysInViewAboveTheUnlockCard) {
    struct Size {
        int w, h;
    };
    for (Size size : {Size{720, 1280}, Size{540, 960}, Size{1080, 1920}, Size{1080, 2340}, Size{1170, 2532},
                      Size{960, 1280}, Size{1536, 2048}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        // Set before the battle is built so that the screens are laid out for this size; a new
        // BattleScreens per size carries nothing over.
        Screen::SetSize(size.w, size.h);
        BattleScreens s(1);
        s.StartBattle();
        s.gm->StartRoutine(s.gm->WinGame());
        // Allows up to 720 steps, six seconds, for both canvases to open. The further second lets
        // them settle before positions are measured.
        ASSERT_TRUE(s.w().StepUntil([&] { return s.Active("WinUI") && s.Active("UnlockCanvas"); }, 120 * 6));
        StepSeconds(s, 1);
        const float W = static_cast<float>(size.w), H = static_cast<float>(size.h);
        GameObject* ribbon = s.w().Find("WinCard_Ribbon");
        ASSERT_NE(ribbon, nullptr);
        ASSERT_TRUE(ribbon->activeInHierarchy());
        // The ribbon is named after the win card but has to hang under the unlock panel by now, so
        // that it shows and hides with that panel.
        EXPECT_TRUE(ribbon->transform().IsChildOf(s.w().Find("UnlockCanvas")->transform()));
        const ui::Rect r = RectOf(s, "WinCard_Ribbon");
        EXPECT_TRUE(Inside(r, W, H));
        for (const char* other :
             {"UnlockContainer", "UnlockRibbon", "UnlockCoinPill", "NextButton", "WinHomeButton"}) {
            SCOPED_TRACE(other);
            EXPECT_TRUE(Apart(r, RectOf(s, other)));
            EXPECT_TRUE(Inside(RectOf(s, other), W, H));
        }
        for (const char* low : {"UnlockContainer", "NextButton", "WinHomeButton"}) {
            SCOPED_TRACE(low);
            // Leaves 3% of the height free at the bottom: 38.4 pixels at 1280, 61.44 at 2048.
            EXPECT_GE(RectOf(s, low).y, 0.03f * H);
        }
        // Drawn over the panel's dim, not under it.
        std::vector<ui::GraphicEntry> drawn;
        ui::CollectGraphics(drawn);
        // Entries come in draw order, so a higher index is painted later. -1 means not found: the
        // ASSERT catches that for the dim, and a missing face fails the comparison after it.
        int dim = -1, face = -1;
        for (size_t i = 0; i < drawn.size(); ++i) {
            const std::string& n = drawn[i].graphic->gameObject().name();
            if (n == "UnlockCanvas") dim = static_cast<int>(i);
            if (n == "WinCard_RibbonFace") face = static_cast<int>(i);
        }
        ASSERT_GE(dim, 0);
        EXPECT_GT(face, dim);
        // The buttons still take a click where they are drawn.
        EXPECT_EQ(ui::EventSystem::FindHandler<ui::IPointerClickHandler>(
                      ui::EventSystem::Get().Raycast(RectOf(s, "NextButton").center())),
                  s.w().Find("NextButton"));
    }
    Screen::SetSize(720, 1280);
}
