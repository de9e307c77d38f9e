/*
 * Follows a ballista from its first brick to its shots. Bricks jump over from the hero's back: ten
 * build it, the next ten pile up as ammunition and activate it, and later ones add more shots. As
 * the world steps, it picks a castle of a living rival as its target, and Fire sends off the top
 * brick of the pile. Several tests call Fire themselves to control the moment of the shot; one
 * attaches an animator and lets aiming and animation lead to it.
 */
#include <gtest/gtest.h>

#include "battle_ui/ParticleManager.h"
#include "SiegeScene.h"
#include "support/MathAsserts.h"

using namespace platform;
using namespace siegetest;

namespace {

// Fire names two things here: the bool parameter that brings the ballista into the Shot state, and
// the event at 0.5 inside that state which calls its Fire method.
const char* kBalistaJson = R"({
  "name": "BalistaTest", "parameters": [{"name": "Fire", "type": "bool"}],
  "layers": [{"name": "Base", "default": "Idle", "states": [
    {"name": "Idle", "length": 1, "loop": true,
     "transitions": [{"to": "Shot", "duration": 0, "conditions": [{"param": "Fire", "op": "true"}]}]},
    {"name": "Shot", "length": 0.8, "loop": true, "events": [{"time": 0.5, "name": "Fire"}],
     "transitions": [{"to": "Idle", "duration": 0, "conditions": [{"param": "Fire", "op": "false"}]}]}]}]})";

// One hero and one rival with a castle each, and a ballista at the hero's own position, so bricks
// given to him start loading without any movement.
class Ballistas : public ::testing::Test {
protected:
    Ballistas() {
        auto* fx = world.Create("ParticleManager")->AddComponent<ParticleManager>();
        fx->EmptyPopUp = Prefab("TestEmpty", [](GameObject&) {});
        fx->FuseBomb = Prefab("TestBurst", [](GameObject&) {});
        fx->Smoke = Prefab("TestSmoke", [](GameObject&) {});
        fx->BuildMap();
        hero = scene.MakeHero({10, 0, 0});
        // The hero's castle is the larger one, 130 against 50, so a target chosen by size alone,
        // without regard to the owner, would be this one.
        home = scene.MakeCastle(hero, {0, 0, 0}, 130).castle;
        rival = scene.MakeRival("Rival", {0, 0, 40});
        rivalCastle = scene.MakeCastle(rival, {0, 0, 40}, 50).castle;
        balista = scene.MakeBalista(hero, home, {10, 0, 0});
        balista->gameObject().SetActive(true);
        balista->Initialize();
        scene.StartBattle();
    }

    // Loads n bricks with the hero standing at the ballista and the joystick let go.
    void Load(int n) {
        // Load(0) just waits for bricks the hero already carries, which lets a test note them
        // before they leave his back.
        scene.GiveBricks(*hero, n);
        world.StepUntil([&] { return hero->BackStack.empty(); }, 20000);
        world.StepSeconds(0.6);  // the last jump lands
    }

    test::TestWorld world;
    SiegeScene scene{world};
    Hero* hero;
    Castle* home;
    Enemy* rival;
    Castle* rivalCastle;
    Balista* balista;
};

}  // namespace

TEST_F(Ballistas, TheFirstTenBricksBuildItAndLeaveTheGame) {
    scene.GiveBricks(*hero, 10);
    std::vector<Block*> first;
    for (auto& b : hero->BackStack) first.push_back(b.get());
    Load(0);
    // Building bricks are counted but not kept: the count is 10 while the pile is empty.
    EXPECT_EQ(balista->StackCount, 10);
    EXPECT_EQ(balista->tmp->text, "10/20");
    EXPECT_TRUE(balista->Stack.empty());
    for (Block* b : first) EXPECT_TRUE(scene.Pooled(b));
    EXPECT_FALSE(balista->isActiveted);

    Load(1);
    ASSERT_EQ(balista->Stack.size(), 1u);
    Block* piled = balista->Stack[0].get();
    EXPECT_EQ(piled->transform().parent(), &balista->StackRig->transform());
    // The height follows the place in the pile, not the number delivered: the eleventh brick is
    // the first one piled, hence the factor 1.
    test::ExpectNear(piled->transform().localPosition(), {0, hero->StackOffset * 1 * 2.1f, 0}, 1e-3f);
    EXPECT_EQ(piled->state, BlockState::Loaded);
    EXPECT_EQ(balista->tmp->text, "11/20");
}

TEST_F(Ballistas, TheTwentiethBrickActivatesItWithTenShotsPiled) {
    Load(20);
    EXPECT_TRUE(balista->isActiveted);
    // Activation takes the ten building bricks off the count, 20 to 10, so from here on it equals
    // the shots in the pile. The label still shows the full build.
    EXPECT_EQ(balista->StackCount, 10);
    EXPECT_EQ(balista->Stack.size(), 10u);
    EXPECT_EQ(balista->tmp->text, "20/20");
    EXPECT_FALSE(balista->renderers[0]->gameObject().activeSelf());  // the loading marker goes
    Load(3);
    EXPECT_EQ(balista->StackCount, 13);
    EXPECT_EQ(balista->tmp->text, "13/20");  // the label counts on past the build
    test::ExpectNear(balista->Stack.back()->transform().localPosition(), {0, hero->StackOffset * 13 * 2.1f, 0},
                     1e-3f);
}

TEST_F(Ballistas, TargetIsTheBiggestCastleOfALivingRival) {
    Enemy* second = scene.MakeRival("Second", {40, 0, 0});
    Castle* secondCastle = scene.MakeCastle(second, {40, 0, 0}, 50).castle;
    world.Step(1);
    EXPECT_EQ(balista->ToCastle.get(), rivalCastle);  // equal counts: the first in fighter order
    // Castle counts are fractional, and half a brick more is enough to change the target.
    secondCastle->StackCount = 50.5f;
    world.Step(1);
    EXPECT_EQ(balista->ToCastle.get(), secondCastle);
    second->isAlive = false;
    world.Step(1);
    EXPECT_EQ(balista->ToCastle.get(), rivalCastle);
    rival->isAlive = false;
    world.Step(1);
    EXPECT_EQ(balista->ToCastle.get(), nullptr);  // the owner alone: nothing to shoot at
    // A dead owner leaves the ballista without a target even though a living rival still has a
    // castle.
    hero->isAlive = false;
    rival->isAlive = true;
    world.Step(1);
    EXPECT_EQ(balista->ToCastle.get(), nullptr);
}

TEST_F(Ballistas, ShootingTheLastBrickShowsTheEmptyEffectOncePerEmptying) {
    Load(20);
    world.Step(1);
    ASSERT_EQ(balista->ToCastle.get(), rivalCastle);
    // Nine of the ten shots leave one brick, so the effect must not have appeared yet.
    for (int i = 0; i < 9; ++i) balista->Fire();
    EXPECT_FALSE(balista->EmptyPopUp);
    balista->Fire();
    EXPECT_EQ(balista->StackCount, 0);
    EXPECT_TRUE(balista->Stack.empty());
    ASSERT_TRUE(balista->EmptyPopUp);
    GameObject* shown = balista->EmptyPopUp.get();
    test::ExpectNear(shown->transform().position(), balista->transform().position() + Vector3(0, 3, 0));
    // Nothing may be created by a shot from an empty pile, so the number of objects has to stay
    // the same.
    size_t objects = world.engine().objectCount();
    balista->isShooting = true;
    balista->Fire();  // nothing left: nothing flies, the shot state still resets
    EXPECT_FALSE(balista->isShooting);
    EXPECT_EQ(world.engine().objectCount(), objects);
    world.StepSeconds(2);
    EXPECT_FALSE(shown->activeSelf());  // it hides itself once played

    Load(1);
    EXPECT_EQ(balista->StackCount, 1);
    balista->Fire();
    EXPECT_EQ(balista->StackCount, 0);
    EXPECT_EQ(balista->EmptyPopUp.get(), shown);  // kept and shown again
    EXPECT_TRUE(shown->activeSelf());
}

TEST_F(Ballistas, AShotLandsOnTheCastleItWasFiredAtThoughTheTargetChanged) {
    Enemy* second = scene.MakeRival("Second", {40, 0, 0});
    // Ten bricks against 50 keep this castle from being the target until its count is raised
    // during the flight.
    Castle* secondCastle = scene.MakeCastle(second, {40, 0, 0}, 10).castle;
    Load(20);
    world.Step(1);
    ASSERT_EQ(balista->ToCastle.get(), rivalCastle);
    Block* shot = balista->Stack.back().get();
    balista->Fire();
    world.StepSeconds(0.3);
    secondCastle->StackCount = 80;  // the ballista turns to another castle mid-flight
    world.Step(1);
    ASSERT_EQ(balista->ToCastle.get(), secondCastle);
    world.StepSeconds(1);
    // One hit takes 2 from the castle, 50 to 48, and it is the castle aimed at when the brick was
    // fired.
    EXPECT_FLOAT_EQ(rivalCastle->StackCount, 48);
    EXPECT_FLOAT_EQ(secondCastle->StackCount, 80);
    EXPECT_TRUE(scene.Pooled(shot));
    EXPECT_FALSE(shot->gameObject().activeSelf());
}

TEST_F(Ballistas, AShotThatLandsNowhereGoesBackToThePool) {
    Load(20);
    world.Step(1);
    ASSERT_EQ(balista->ToCastle.get(), rivalCastle);
    rivalCastle->Dropcollider->SetRadius(0.1f);  // too small a zone to land in
    // Taken before firing, because Fire removes the last brick from the pile.
    Block* shot = balista->Stack.back().get();
    balista->Fire();
    world.StepSeconds(0.5);
    rival->isAlive = false;  // the target dies while the brick flies
    world.StepSeconds(0.6);
    EXPECT_EQ(balista->ToCastle.get(), nullptr);
    EXPECT_TRUE(scene.Pooled(shot));
    EXPECT_EQ(shot->state, BlockState::Pooled);
    EXPECT_FLOAT_EQ(rivalCastle->StackCount, 50);
    // Each brick is in one place only.
    for (auto& b : balista->Stack) EXPECT_NE(b.get(), shot);
    for (auto& b : scene.level->ActiveBlocks) EXPECT_NE(b.get(), shot);
}

TEST_F(Ballistas, AimsTwoSecondsThenTheShotAnimationFires) {
    balista->animator = balista->gameObject().AddComponent<Animator>();
    balista->animator->SetController(Controller(kBalistaJson));
    // Shown again with its animator, as the castle shows it at level 4.
    GameObject& g = balista->gameObject();
    // The fixture had already activated the ballista without this animator, so it is switched off
    // and on and initialized again to start with it.
    g.SetActive(false);
    g.SetActive(true);
    balista->Initialize();
    Load(20);
    float before = rivalCastle->StackCount;
    world.StepSeconds(1.5);
    EXPECT_FLOAT_EQ(rivalCastle->StackCount, before);  // still aiming
    EXPECT_TRUE(world.StepUntil([&] { return rivalCastle->StackCount < before; }, 600));
    // The first hit comes after a single shot: one of the ten bricks is gone.
    EXPECT_EQ(balista->StackCount, 9);
    // It turned towards the target on the way.
    Vector3 toTarget = math::Normalized(rivalCastle->transform().position() - balista->transform().position());
    // A dot product of 0.9 allows about 25 degrees, so the turn need not be complete.
    EXPECT_GT(math::Dot(balista->transform().forward(), toTarget), 0.9f);
}

TEST_F(Ballistas, NoAmmunitionNoShot) {
    Load(20);
    while (balista->StackCount > 0) balista->Fire();
    // Longer than the two seconds of aiming, so a loaded ballista would have begun a shot by now.
    world.StepSeconds(2.5);
    EXPECT_FALSE(balista->isShooting);
    Load(1);
    world.StepSeconds(2.2);
    // Fire clears this flag, so true means a shot has begun and has not been released yet.
    EXPECT_TRUE(balista->isShooting);
}
