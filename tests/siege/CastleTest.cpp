/*
 * Checks how a castle's brick count drives its level, label, bar, models, zones, range, ballista,
 * ranking and sound. Bricks poured by the owner raise StackCount and hits lower it; calculate
 * turns the count into castleIndex and its side effects, and EnableCastle then swaps models and
 * colliders, with the old model hidden about half a second later. Many tests set StackCount
 * directly and make those two calls in that order instead of pouring. World and scene are new for
 * each test, and time moves only when a test steps it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/variants/M_Events.h"
#include "battle_ui/AudioManager.h"
#include "battle_ui/ParticleManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "fighters/Archer.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/sdk/Sdk.h"
#include "platform/ui/Text.h"
#include "SiegeScene.h"
#include "siege/OnChangeComplete.h"
#include "support/MathAsserts.h"

using namespace platform;
using namespace siegetest;

namespace {

// The world is declared before the scene because the scene is built on a reference to it; members
// are destroyed in reverse order, so the scene also goes first.
class Castles : public ::testing::Test {
protected:
    test::TestWorld world;
    SiegeScene scene{world};
};

// Pours the owner's whole stack with the owner standing in the zone; returns the
// number of bricks poured when each new level was first shown.
std::vector<int> PourAll(test::TestWorld& world, Castle& castle, Actor& owner) {
    std::vector<int> reached;
    const int total = static_cast<int>(owner.BackStack.size());
    int shown = castle.castleIndex;
    castle.isActorInsideDropArea = true;
    // The level is compared before the stack is tested for empty, so a change that comes with the
    // last brick is still recorded. Poured bricks are the starting stack minus what is left: 167 -
    // 146 = 21. The step limit ends the wait if the stack never empties.
    world.StepUntil(
        [&] {
            if (castle.castleIndex != shown) {
                shown = castle.castleIndex;
                reached.push_back(total - static_cast<int>(owner.BackStack.size()));
            }
            return owner.BackStack.empty();
        },
        100000);
    if (castle.castleIndex != shown) reached.push_back(total);
    return reached;
}

}  // namespace

// A level's upper limit belongs to that level: 30 is still level 1 and 30.5 is level 2. The bar
// shows the count minus the limit below it, so 121 gives 121 - 120 = 1 of 60. The value is not
// clamped: 400 gives 150 on a bar of 80, and -20 stays -20. castleIndex counts from 0 and the
// label from 1.
TEST(CastleBands, CountsMapToLevelBarAndLabel) {
    struct Row {
        float count;
        int index;
        const char* label;
        float value, max;
        bool pulse;
    };
    const Row rows[] = {
        {0, 0, "1", 0, 30, true},         {30, 0, "1", 30, 30, true},       {30.5f, 1, "2", 0.5f, 40, true},
        {70, 1, "2", 40, 40, true},       {70.5f, 2, "3", 0.5f, 50, true},  {120, 2, "3", 50, 50, true},
        {121, 3, "4", 1, 60, true},       {180, 3, "4", 60, 60, true},      {181, 4, "5", 1, 70, true},
        {250, 4, "5", 70, 70, true},      {250.5f, 5, "6", 0.5f, 80, false}, {400, 5, "6", 150, 80, false},
        {-20, 0, "1", -20, 30, true},
    };
    for (const Row& r : rows) {
        Castle::Band b = Castle::LevelBand(r.count);
        EXPECT_EQ(b.castleIndex, r.index) << r.count;
        EXPECT_STREQ(b.label, r.label) << r.count;
        EXPECT_FLOAT_EQ(b.barValue, r.value) << r.count;
        EXPECT_FLOAT_EQ(b.barMax, r.max) << r.count;
        EXPECT_EQ(b.pulse, r.pulse) << r.count;
    }
}

// A hero's brick is worth 1.5. Twenty make exactly 30, which is still level 1, so the 21st (31.5)
// brings level 2; likewise 167 * 1.5 = 250.5 just passes 250. The rival's lower numbers fit a
// brick worth about 2.75: 11 make 30.25 and 91 make 250.25.
TEST_F(Castles, BricksNeededForEachLevelByHeroAndRival) {
    Hero* hero = scene.MakeHero();
    Enemy* rival = scene.MakeRival("Rival", {40, 0, 0});
    auto heroCastle = scene.MakeCastle(hero, {0, 0, 0});
    auto rivalCastle = scene.MakeCastle(rival, {40, 0, 0});
    scene.GiveBricks(*hero, 167);
    scene.GiveBricks(*rival, 91);
    scene.StartBattle();

    // No ballista is assigned to either castle: level 4 goes on without one.
    EXPECT_EQ(PourAll(world, *heroCastle.castle, *hero), (std::vector<int>{21, 47, 81, 121, 167}));
    EXPECT_EQ(PourAll(world, *rivalCastle.castle, *rival), (std::vector<int>{11, 26, 44, 66, 91}));
    EXPECT_FLOAT_EQ(heroCastle.castle->StackCount, 167 * 1.5f);
    EXPECT_EQ(heroCastle.castle->lvl->text, "6");
}

// The castle stands off the origin, so a brick left at a zero position would fail the last check.
// The pointer to the top brick is taken before the pour because the brick leaves BackStack on the
// first step; it stays usable since the block is pooled, not destroyed.
TEST_F(Castles, PouredBricksJumpInAndGoBackToThePool) {
    Hero* hero = scene.MakeHero();
    auto p = scene.MakeCastle(hero, {3, 0, 0});
    scene.GiveBricks(*hero, 2);
    Block* top = hero->BackStack.back().get();
    scene.StartBattle();
    p.castle->isActorInsideDropArea = true;
    world.Step(1);
    EXPECT_EQ(hero->BackStack.size(), 1u);  // the top brick goes first
    EXPECT_EQ(top->transform().parent(), &p.root->transform());
    EXPECT_EQ(top->state, BlockState::Flying);
    EXPECT_FALSE(scene.Pooled(top));
    // Long enough for the flight to end. Until then the brick is a child of the castle and not yet
    // in the pool, so it cannot be handed out again in mid-air.
    world.StepSeconds(0.55);
    EXPECT_TRUE(scene.Pooled(top));
    EXPECT_EQ(top->state, BlockState::Pooled);
    test::ExpectNear(top->transform().position(), p.root->transform().position(), 1e-3f);
}

TEST_F(Castles, PouringStopsOnTheFrameTheOwnerLeaves) {
    Hero* hero = scene.MakeHero();
    auto p = scene.MakeCastle(hero, {0, 0, 0});
    scene.GiveBricks(*hero, 10);
    scene.StartBattle();
    p.castle->isActorInsideDropArea = true;
    world.StepSeconds(0.3);
    // The check that some bricks have gone proves that pouring was under way; without it the later
    // comparisons would also pass for a castle that never took a brick.
    size_t left = hero->BackStack.size();
    EXPECT_LT(left, 10u);
    p.castle->isActorInsideDropArea = false;
    world.StepSeconds(0.5);
    EXPECT_EQ(hero->BackStack.size(), left);
    // A dead owner pours nothing even with the flag set.
    hero->isAlive = false;
    p.castle->isActorInsideDropArea = true;
    world.StepSeconds(0.5);
    EXPECT_EQ(hero->BackStack.size(), left);
}

// A hit takes 2 from the count. From 1.5 that would be -0.5, so it stops at 0; from 31 it gives
// 29, which crosses the limit of 30 and drops the castle to level 1.
TEST_F(Castles, HitsLowerTheCountButNeverBelowZero) {
    Hero* hero = scene.MakeHero();
    auto p = scene.MakeCastle(hero, {0, 0, 0}, 1.5f);
    Castle& c = *p.castle;
    c.GetDamage();
    EXPECT_FLOAT_EQ(c.StackCount, 0);
    c.StackCount = 31;
    c.calculate(false);
    c.EnableCastle(false);
    ASSERT_EQ(c.castleIndex, 1);
    // GetDamage works out the level and the label itself; no calculate call is needed after it.
    c.GetDamage();
    EXPECT_FLOAT_EQ(c.StackCount, 29);
    EXPECT_EQ(c.castleIndex, 0);
    EXPECT_EQ(c.lvl->text, "1");
    // Hits while the owner is dead are ignored.
    hero->isAlive = false;
    c.GetDamage();
    EXPECT_FLOAT_EQ(c.StackCount, 29);
}

namespace {
// Keeps the names in order of arrival, so a test can check both the text and how many events were
// sent.
struct DesignEvents : sdk::AnalyticsSdk {
    std::vector<std::string> names;
    void DesignEvent(const std::string& name) override { names.push_back(name); }
};
}  // namespace

// The castle starts at 30, the last count of level 1, so 31 is a level-up and the hit back to 29 a
// level-down. Only the first may add a name.
TEST_F(Castles, OnlyALevelUpOfTheHeroSendsTheUpgradeEvent) {
    DesignEvents events;
    sdk::Sdk::Use(nullptr, &events);
    world.Create("M_Events")->AddComponent<M_Events>();
    Hero* hero = scene.MakeHero();
    auto p = scene.MakeCastle(hero, {0, 0, 0}, 30);
    Castle& c = *p.castle;
    c.StackCount = 31;
    c.calculate(false);
    c.EnableCastle(false);
    // Gives a delayed event time to arrive. Its number is castleIndex, 1 here, while the castle's
    // label for the same level reads 2.
    world.StepSeconds(1.1);
    EXPECT_EQ(events.names, (std::vector<std::string>{"UpgradesInGame:LevelNumber_1"}));
    c.GetDamage();  // back to level 1
    ASSERT_EQ(c.castleIndex, 0);
    world.StepSeconds(1.1);
    EXPECT_EQ(events.names.size(), 1u);
    sdk::Sdk::Use(nullptr, nullptr);
}

// Above a count of 260 a pour adds 0.4 to the range on each axis, and a hit takes range away until
// the recorded starting scale is reached. At or below 260, still within level 6, neither happens.
// Without the lower bound, repeated hits at a high count would shrink the range past zero.
TEST_F(Castles, TheLevelSixRangeGrowsAndShrinksButNeverBelowItsStart) {
    Hero* hero = scene.MakeHero();
    auto p = scene.MakeCastle(hero, {0, 0, 0}, 259.5f);
    Castle& c = *p.castle;
    Transform& range = *c.ModelPart(5, 0);
    const Vector3 start = range.lossyScale();
    test::ExpectNear(c.RecordedRangeScale(5), start);

    c.StackCount = 261;
    c.calculate(false);  // a pour above 260
    test::ExpectNear(range.lossyScale(), start + Vector3(0.4f));
    EXPECT_NEAR(c.visualSpriteShape->Radius, c.nextsize.x, 1e-4f);

    c.GetDamage();  // 261 -> 259: nothing shrinks
    test::ExpectNear(range.lossyScale(), start + Vector3(0.4f));

    // The argument tells calculate whether the change came from a hit (true) or a pour (false).
    // This first hit removes the 0.4 gained above; the five that follow have nothing left to
    // remove.
    c.StackCount = 300;
    c.calculate(true);
    test::ExpectNear(range.lossyScale(), start);
    for (int i = 0; i < 5; ++i) c.calculate(true);  // hits at a large count
    test::ExpectNear(range.lossyScale(), start);
    EXPECT_GT(range.lossyScale().x, 0);
}

// The castle starts at 120, the top of level 3, so one more brings level 4 and with it the
// ballista.
TEST_F(Castles, LevelFourWakesTheBallistaOnce) {
    Hero* hero = scene.MakeHero();
    auto p = scene.MakeCastle(hero, {0, 0, 0}, 120);
    Balista* b = scene.MakeBalista(hero, p.castle, {5, 0, 0});
    Castle& c = *p.castle;
    ASSERT_FALSE(b->gameObject().activeSelf());
    c.StackCount = 121;
    c.calculate(false);
    EXPECT_TRUE(b->gameObject().activeSelf());
    EXPECT_TRUE(b->isInitialized);
    // The 7 stands for bricks already loaded. Falling to 119 and rising to 122 enters level 4 a
    // second time; setting the ballista up again then would lose them.
    b->StackCount = 7;  // loading under way
    c.StackCount = 119;
    c.calculate(true);
    c.StackCount = 122;
    c.calculate(false);
    EXPECT_EQ(b->StackCount, 7);
}

// A level may have fewer ballistas than fighters: such a castle goes through level 4 and
// its owner's death without one.
TEST_F(Castles, ACastleWithoutABallistaReachesLevelFourAndFallsNeutral) {
    Enemy* rival = scene.MakeRival("Rival", {0, 0, 8});
    auto p = scene.MakeCastle(rival, {0, 0, 0}, 119);
    // The castle goes into the rival's own list so that the rival's death can reach it.
    rival->Castles.emplace_back(p.castle);
    Castle& c = *p.castle;
    ASSERT_FALSE(c.Balista);
    c.StackCount = 121;
    c.calculate(false);
    c.EnableCastle(false);
    EXPECT_EQ(c.castleIndex, 3);
    rival->Die();
    world.StepSeconds(0.6);
    EXPECT_FLOAT_EQ(c.StackCount, Castle::NeutralStackCount);
    EXPECT_EQ(c.castleIndex, 0);
}

// A count of 100 lies between 70 and 120, so the castle starts its life at index 2. That makes the
// return to model 0 visible when the owner dies.
TEST_F(Castles, TheOwnersDeathMakesTheCastleNeutral) {
    Hero* hero = scene.MakeHero();
    auto p = scene.MakeCastle(hero, {0, 0, 0}, 100);
    Castle& c = *p.castle;
    Balista* b = scene.MakeBalista(hero, &c, {5, 0, 0});
    b->gameObject().SetActive(true);
    GameObject* archer = world.Create("Archer", &p.models[0]->transform());
    archer->AddComponent<Archer>();
    c.calculate(false);
    c.EnableCastle(false);
    // Lets the first swap finish, so model 0 is hidden before the death and its return below means
    // something.
    world.StepSeconds(0.6);
    ASSERT_EQ(c.castleIndex, 2);
    ASSERT_FALSE(p.models[0]->activeSelf());

    hero->isAlive = false;
    c.castleIndex = 0;  // as the owner's death sets it
    c.EnableCastle(true);
    c.EnableCastle(true);  // listed once however often it is told
    EXPECT_EQ(c.castleIndex, 0);
    EXPECT_FLOAT_EQ(c.StackCount, Castle::NeutralStackCount);
    EXPECT_EQ(c.lvl->text, "1");
    EXPECT_TRUE(c.RebuildPopUp->activeSelf());
    EXPECT_FALSE(b->gameObject().activeSelf());
    EXPECT_TRUE(p.models[0]->activeSelf());
    EXPECT_FALSE(archer->activeSelf());  // a neutral castle does not shoot
    EXPECT_FALSE(p.models[2]->activeSelf());
    ASSERT_EQ(scene.level->NeutralizedCastles.size(), 1u);
    EXPECT_EQ(scene.level->NeutralizedCastles[0].get(), &c);
    // Part 0 of a model is its range and part 1 its drop zone. The drop zone has to follow the
    // fallback to model 0, or bricks would be taken at the zone of a hidden model.
    EXPECT_EQ(c.Dropcollider.get(), c.ModelPart(0, 1)->gameObject().GetComponent<SphereCollider>());
    // Waits past the swap's delay: a late hiding of the old model must not take away the one now
    // in use.
    world.StepSeconds(0.6);
    EXPECT_TRUE(p.models[0]->activeSelf());
    c.GetDamage();
    EXPECT_FLOAT_EQ(c.StackCount, Castle::NeutralStackCount);
}

// The state of the change (previous index, colliders) is final when EnableCastle returns, while
// the look lags behind: the new model pops and the old one stays shown for about half a second.
// Code that runs right after the call can therefore use the new colliders at once.
TEST_F(Castles, ALevelChangeSwapsModelsColliderAndRingsAndPopsTheNewModel) {
    Hero* hero = scene.MakeHero();
    auto p = scene.MakeCastle(hero, {0, 0, 0}, 30, true);
    Castle& c = *p.castle;
    world.Step(1);
    // Taken before the change, because the pop has to bring the model back to exactly this scale.
    const Vector3 modelScale = p.models[1]->transform().localScale();
    c.StackCount = 31;
    c.calculate(false);
    c.EnableCastle(false);
    EXPECT_EQ(c.previousCastleIndex, 1);
    EXPECT_FALSE(c.StateChanging);  // the change completes within the call
    EXPECT_EQ(c.ActiveCollider.get(), c.ModelPart(1, 0)->gameObject().GetComponent<SphereCollider>());
    EXPECT_EQ(c.Dropcollider.get(), c.ModelPart(1, 1)->gameObject().GetComponent<SphereCollider>());
    // The outgoing model plays the change animation, not the incoming one.
    EXPECT_EQ(p.models[0]->GetComponent<Animator>()->GetCurrentAnimatorStateInfo().name, "Change");
    EXPECT_TRUE(world.StepUntil(
        [&] { return math::Distance(p.models[1]->transform().localScale(), modelScale) > 1e-3f; }, 30));  // pops
    // This wait and the next come on top of the steps spent until the pop was seen.
    world.StepSeconds(0.2);
    EXPECT_TRUE(p.models[0]->activeSelf());  // both shown while it changes
    EXPECT_TRUE(p.models[1]->activeSelf());
    world.StepSeconds(0.35);
    EXPECT_FALSE(p.models[0]->activeSelf());
    EXPECT_TRUE(p.models[1]->activeSelf());
    test::ExpectNear(p.models[1]->transform().localScale(), modelScale, 1e-4f);
    // The rings and their holder end at the size of the new range.
    test::ExpectNear(c.visualSprite->transform().lossyScale(), c.ModelPart(1, 0)->lossyScale(), 1e-3f);
    EXPECT_NEAR(p.ring->Radius, c.nextsize.x, 1e-4f);
    EXPECT_NEAR(p.ring2->Radius, c.nextsize.x, 1e-4f);
    // The line width is the outline size divided by the radius, so it has to be worked out again
    // whenever a ring grows or shrinks.
    EXPECT_NEAR(p.ring->lineWidth(), p.ring->OutlineSize / p.ring->Radius, 1e-5f);
}

// With a mesh listed for each model, a change pops only that look: the walls, the
// navigation footprint and the zones keep their size through it.
TEST_F(Castles, APopMovesTheLookNotTheWallsOrTheZones) {
    Hero* hero = scene.MakeHero();
    auto p = scene.MakeCastle(hero, {0, 0, 0}, 30);
    Castle& c = *p.castle;
    std::vector<GameObject*> meshes;
    for (GameObject* model : p.models) {
        GameObject* mesh = world.Create("Mesh", &model->transform());
        c.castleMeshes.emplace_back(mesh->AddComponent<MeshRenderer>());
        meshes.push_back(mesh);
    }
    world.Step(1);
    c.StackCount = 31;
    c.calculate(false);
    c.EnableCastle(false);
    // Sampled on every step because a pop ends where it began: a single check at the end would
    // miss both the pop itself and a passing change of the walls or zones.
    bool popped = false;
    for (int i = 0; i < 40; ++i) {
        world.Step(1);
        popped = popped || math::Distance(meshes[1]->transform().localScale(), math::One) > 1e-3f;
        test::ExpectNear(p.models[1]->transform().localScale(), math::One, 1e-6f);
        test::ExpectNear(c.ModelPart(1, 0)->localScale(), Vector3(RangeOf(1)), 1e-6f);
        test::ExpectNear(c.ModelPart(1, 1)->localScale(), Vector3(DropOf(1)), 1e-6f);
    }
    EXPECT_TRUE(popped);
    world.StepSeconds(0.5);
    test::ExpectNear(meshes[1]->transform().localScale(), math::One, 1e-4f);
}

// The first change goes from model 0 to model 2, and 0.2 s later, before its delayed hiding is
// due, the second goes to model 1. Whatever the first left pending must neither hide model 1 nor
// leave model 0 or 2 shown.
TEST_F(Castles, TwoChangesWithinTheSwapEndOnTheNewestModel) {
    Hero* hero = scene.MakeHero();
    auto p = scene.MakeCastle(hero, {0, 0, 0}, 30);
    Castle& c = *p.castle;
    c.StackCount = 71;  // level 3
    c.calculate(false);
    c.EnableCastle(false);
    world.StepSeconds(0.2);
    c.StackCount = 50;  // back to level 2
    c.calculate(true);
    c.EnableCastle(false);
    world.StepSeconds(0.8);
    for (int i = 0; i < Castle::LevelCount; ++i) EXPECT_EQ(p.models[i]->activeSelf(), i == 1) << i;
}

// EnableCastle is never called here. The level is set while previousCastleIndex still names the
// old one, and the end of the animation has to notice the difference and do the swap.
TEST_F(Castles, TheChangeHookFinishesAChangeLeftOpen) {
    Hero* hero = scene.MakeHero();
    auto p = scene.MakeCastle(hero, {0, 0, 0}, 0, true);
    Castle& c = *p.castle;
    world.Step(1);
    // A scene sets the level itself and plays the model's change animation.
    c.castleIndex = 2;
    p.models[0]->GetComponent<Animator>()->Play("Change");
    world.StepSeconds(0.6);
    EXPECT_EQ(c.previousCastleIndex, 2);
    EXPECT_TRUE(p.models[2]->activeSelf());
    EXPECT_EQ(c.Dropcollider.get(), c.ModelPart(2, 1)->gameObject().GetComponent<SphereCollider>());
    // A finished change is left alone when the animation ends later.
    c.Dropcollider.Reset();
    p.models[2]->GetComponent<Animator>()->Play("Change");
    world.StepSeconds(0.6);
    EXPECT_FALSE(c.Dropcollider);
}

// The event is raised once per change of the list: the near rival enters (1), the far one enters
// (2), the near one leaves (3) and the far one dies in range (4). Steps without a change raise
// nothing, so a listener need not compare lists itself.
TEST_F(Castles, RangeListHoldsLivingRivalsOnly) {
    Hero* hero = scene.MakeHero({0, 0, 0});
    Enemy* near = scene.MakeRival("Near", {3, 0, 0});
    Enemy* far = scene.MakeRival("Far", {30, 0, 0});
    auto p = scene.MakeCastle(hero, {0, 0, 0});
    scene.MakeCastle(near, {40, 0, 40});  // castles are never listed
    Castle& c = *p.castle;
    int raised = 0;
    c.OnEnemiesChanged.Subscribe([&] { ++raised; });

    world.Step(2);
    EXPECT_TRUE(c.DamageblesInRange.empty());  // nothing before the battle starts
    // Only the flag is set, which is enough for the castle to start looking for rivals on the next
    // step.
    scene.gm->isStarted = true;
    world.Step(1);
    ASSERT_EQ(c.DamageblesInRange.size(), 1u);
    EXPECT_EQ(c.DamageblesInRange[0].get(), near);
    EXPECT_EQ(raised, 1);

    far->transform().SetPosition({2, 0, 2});
    world.Step(1);
    EXPECT_EQ(c.DamageblesInRange.size(), 2u);
    near->transform().SetPosition({50, 0, 0});
    world.Step(1);
    ASSERT_EQ(c.DamageblesInRange.size(), 1u);
    EXPECT_EQ(c.DamageblesInRange[0].get(), far);
    far->isAlive = false;
    world.Step(1);
    EXPECT_TRUE(c.DamageblesInRange.empty());
    EXPECT_EQ(raised, 4);
    world.Step(3);
    EXPECT_EQ(raised, 4);  // quiet while nothing changes
}

// Seen from the origin along +z, Left is about 80 degrees off and Ahead about 7, so Ahead must
// come first. The call reorders DamageblesInRange itself and returns its first entry, or null when
// the list is empty.
TEST_F(Castles, SortByAngleFromAReference) {
    Hero* hero = scene.MakeHero();
    Enemy* left = scene.MakeRival("Left", {-3, 0, 0.5f});
    Enemy* ahead = scene.MakeRival("Ahead", {0.5f, 0, 4});
    auto p = scene.MakeCastle(hero, {0, 0, 0});
    Castle& c = *p.castle;
    GameObject* eye = world.Create("Eye");  // looking along +z
    EXPECT_EQ(c.SortListToClosestAngle(eye->transform()), nullptr);
    scene.gm->isStarted = true;
    world.Step(1);
    ASSERT_EQ(c.DamageblesInRange.size(), 2u);
    EXPECT_EQ(c.SortListToClosestAngle(eye->transform()), ahead);
    EXPECT_EQ(c.DamageblesInRange[1].get(), left);
}

TEST_F(Castles, OnScreenByAnyCornerOfTheCurrentModel) {
    Hero* hero = scene.MakeHero();
    auto p = scene.MakeCastle(hero, {0, 0, 0});
    Castle& c = *p.castle;
    EXPECT_FALSE(c.IsOnScreen());  // no camera
    GameObject* camObj = world.Create("Camera");
    camObj->AddComponent<Camera>();
    camObj->transform().SetPosition({0, 10, -20});
    camObj->transform().LookAt(Vector3(0, 0, 0));
    EXPECT_TRUE(c.IsOnScreen());
    camObj->transform().LookAt(Vector3(0, 10, -40));  // looking away
    EXPECT_FALSE(c.IsOnScreen());
}

// A count of 100 is level 3 and a count of 0 still counts as level 1, giving 4; raising the second
// castle to 40 makes it level 2, giving 5. calculate alone updates the row, with no EnableCastle
// call.
TEST_F(Castles, RankingLevelIsTheSumOfTheOwnersCastleLevels) {
    Hero* hero = scene.MakeHero();
    GameObject* row = scene.Inactive("Row");
    auto* name = world.Create("Name", &row->transform())->AddComponent<ui::Text>();
    auto* levelText = world.Create("Level", &row->transform())->AddComponent<ui::Text>();
    hero->leaderBoardElements.emplace(name, levelText);
    auto first = scene.MakeCastle(hero, {0, 0, 0}, 100);
    auto second = scene.MakeCastle(hero, {30, 0, 0}, 0);
    first.castle->calculate(false);
    EXPECT_EQ(levelText->text, "4");  // level 3 + level 1
    second.castle->StackCount = 40;
    second.castle->calculate(false);
    EXPECT_EQ(levelText->text, "5");
}

// The owned castle is the control: its archer stays on, so the idle one is off because its castle
// has no owner and not because archers start hidden.
TEST_F(Castles, ACastleThatStartsNeutralHasNobodyOnItsWalls) {
    Hero* hero = scene.MakeHero();
    auto neutral = scene.MakeCastle(nullptr, {0, 0, 0}, Castle::NeutralStackCount);
    auto owned = scene.MakeCastle(hero, {30, 0, 0});
    GameObject* idle = world.Create("Archer", &neutral.models[0]->transform());
    idle->AddComponent<Archer>();
    GameObject* manned = world.Create("Archer", &owned.models[0]->transform());
    manned->AddComponent<Archer>();
    scene.StartBattle();
    EXPECT_FALSE(idle->activeSelf());
    EXPECT_TRUE(manned->activeSelf());
}

// A capture is seen and heard: the model pops with smoke; the player hears its own
// captures (and the ones on screen), once per capture.
TEST_F(Castles, ACaptureIsSeenAndHeard) {
    world.engine().AddSystem<AudioSystem>(AudioSettings{true});
    auto* audio = world.Create("AudioManager")->AddComponent<AudioManager>();
    // 4800 samples at 48000 a second last 0.1 s, so the clip is over well before the one-second
    // wait below ends.
    std::vector<float> tone(4800, 0.25f);
    auto clip = std::make_shared<AudioClip>("capture", 48000, 1, tone);
    audio->AllAudioTypes = {{AudioType::CastleUpgrade3, clip, 1, nullptr}};
    auto* fx = world.Create("ParticleManager")->AddComponent<ParticleManager>();
    int smoke = 0;
    // The builder runs for each smoke instance made, which makes the counter a count of pops. It
    // holds a reference, so the loop can set it back to 0.
    fx->Smoke = Prefab("TestSmoke", [&smoke](GameObject&) { ++smoke; });
    fx->BuildMap();
    Hero* hero = scene.MakeHero();
    Enemy* rival = scene.MakeRival("Rival", {0, 0, 30});
    for (Actor* captor : {static_cast<Actor*>(hero), static_cast<Actor*>(rival)}) {
        SCOPED_TRACE(captor->gameObject().name());
        smoke = 0;
        auto p = scene.MakeCastle(nullptr, {0, 0, 0}, Castle::NeutralStackCount);
        Castle& c = *p.castle;
        world.Step(1);
        c.StackCount = -1;  // handed bricks, not there yet
        // Below zero the castle is still neutral, so this step must not count as a capture. The
        // move from -1 to 0.5 with an owner set is what does.
        c.calculate(false);
        EXPECT_EQ(smoke, 0);
        c.ActorBelong = captor;  // as the captor's hand-over does at a count of 0
        c.StackCount = 0.5f;
        c.calculate(false);
        c.EnableCastle(false);
        EXPECT_EQ(smoke, 1);
        // There is no camera in this world, so IsOnScreen is false and the rival's capture stays
        // silent; the hero's is heard regardless.
        EXPECT_EQ(audio->IsPlaying(AudioType::CastleUpgrade3), captor == hero);
        world.StepSeconds(1);
        c.StackCount = 3;
        c.calculate(false);  // later pours are no capture
        EXPECT_EQ(smoke, 1);
        EXPECT_FALSE(audio->IsPlaying(AudioType::CastleUpgrade3));
    }
}
