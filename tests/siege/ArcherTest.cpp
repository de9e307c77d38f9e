/*
 * Exercises the archer on a castle from choosing a target to the arrow's return to its pool.
 * Fighters near the castle enter its DamageblesInRange, the archer takes its target from those in
 * range, the bow aims once the battle has started, and events of the Shoot animation release the
 * arrows. Some tests call Fire directly to look at a single arrow, while others let the aiming and
 * the animation run by themselves. Rivals are placed a few units away to be in range and 30 or
 * more to be out of it.
 */
#include <gtest/gtest.h>

#include <set>

#include "fighters/Archer.h"
#include "fighters/BowWeapon.h"
#include "fighters/NearMissDedector.h"
#include "fighters/Projectile.h"
#include "platform/core/SimplePool.h"
#include "SiegeScene.h"

using namespace platform;
using namespace siegetest;

namespace {

// The Fire parameter moves the archer between the two states. Shoot loops, so its three events
// come round again for as long as Fire stays true.
const char* kArcherJson = R"({
  "name": "ArcherTest", "parameters": [{"name": "Fire", "type": "bool"}],
  "layers": [{"name": "Base", "default": "Idle", "states": [
    {"name": "Idle", "length": 1.5, "loop": true,
     "transitions": [{"to": "Shoot", "duration": 0.1, "conditions": [{"param": "Fire", "op": "true"}]}]},
    {"name": "Shoot", "length": 1.2, "loop": true,
     "events": [{"time": 0.1, "name": "DrawArrowFake"}, {"time": 0.6, "name": "ArrowAnimEvent"},
                {"time": 0.65, "name": "PlaceBackArrow"}],
     "transitions": [{"to": "Idle", "duration": 0.1, "conditions": [{"param": "Fire", "op": "false"}]}]}]}]})";

// The hero's castle stands at the origin with one archer under its first level model; each test
// adds the rivals it needs.
class Archers : public ::testing::Test {
protected:
    Archers() {
        arrow = Prefab("TestArrow", [](GameObject& root) {
            auto* box = root.AddComponent<BoxCollider>();
            box->SetTrigger(true);
            root.AddComponent<Projectile>()->collider = box;
        });
        hero = scene.MakeHero({0, 0, -30});
        castle = scene.MakeCastle(hero, {0, 0, 0}).castle;
        GameObject* a = world.Create("Archer", &castle->LevelModel(0)->transform());
        // Kept inactive until the animator, controller, bow and ammunition are assigned, so that
        // whatever runs on activation finds them in place.
        a->SetActive(false);
        archer = a->AddComponent<Archer>();
        archer->animator = a->AddComponent<Animator>();
        archer->animator->SetController(Controller(kArcherJson));
        GameObject* bowObj = world.Create("Bow", &a->transform());
        bowObj->transform().SetLocalPosition({0, 1, 0});
        bow = bowObj->AddComponent<BowWeapon>();
        bow->Ammo = arrow;
        GameObject* fake = world.Create("ArrowFake", &bowObj->transform());
        fake->SetActive(false);
        bow->ArrowFakeDraw = fake;
        archer->weapon = bow;
        a->SetActive(true);
    }

    // Arrows out of the pool right now.
    std::vector<Projectile*> Flying() {
        // Arrows resting in the pool stay in the engine's object list but are inactive, so being
        // active is what marks one as flying. ArrowFake has no Projectile and is not counted.
        std::vector<Projectile*> out;
        for (auto& g : world.engine().objects())
            if (g->activeInHierarchy())
                if (auto* p = g->GetComponent<Projectile>()) out.push_back(p);
        return out;
    }

    test::TestWorld world;
    SiegeScene scene{world};
    Prefab arrow;
    Hero* hero;
    Castle* castle;
    Archer* archer;
    BowWeapon* bow;
};

}  // namespace

TEST_F(Archers, TheChoiceBetweenFightersInRangeIsRandomNotTheNearest) {
    Enemy* nearer = scene.MakeRival("Nearer", {0, 0, 2});
    Enemy* farther = scene.MakeRival("Farther", {0, 0, 5});
    scene.gm->isStarted = true;
    world.Step(1);
    ASSERT_EQ(castle->DamageblesInRange.size(), 2u);
    EXPECT_EQ(archer->ReassignClosestEnemy(), nearer);
    std::set<IDamageable*> picked;
    // With two equally likely choices, 40 draws would all agree about once in 2 to the power of
    // 39, so the set practically has to hold both fighters.
    for (int i = 0; i < 40; ++i) {
        archer->ReassignEnemy();
        picked.insert(archer->TargetedEnemy.get());
    }
    EXPECT_EQ(picked, (std::set<IDamageable*>{nearer, farther}));
}

TEST_F(Archers, ALostTargetIsRememberedAndTheNextOneTaken) {
    Enemy* leaves = scene.MakeRival("Leaves", {2, 0, 0});
    // Turned 90 degrees about y, the rival faces +x, which is the direction expected in
    // LastTargetForward after it is lost.
    leaves->transform().SetRotation(math::Euler(0, 90, 0));
    Enemy* comes = scene.MakeRival("Comes", {0, 0, 30});
    scene.gm->isStarted = true;
    world.Step(1);
    ASSERT_EQ(archer->TargetedEnemy.get(), leaves);
    leaves->transform().SetPosition({20, 0, 0});
    world.Step(2);
    EXPECT_EQ(archer->TargetedEnemy.get(), nullptr);
    // The remembered spot is where the target stood when it was dropped, 20, not its last place
    // inside the range, 2.
    EXPECT_NEAR(archer->LastTargetPos.x, 20, 1e-4f);
    EXPECT_NEAR(archer->LastTargetForward.x, 1, 1e-4f);
    comes->transform().SetPosition({0, 0, 4});
    world.Step(1);
    EXPECT_EQ(archer->TargetedEnemy.get(), comes);
    // The archer turns towards its target.
    world.StepSeconds(1);
    // The target is straight along +z from the archer; 0.99 allows about 8 degrees of error.
    EXPECT_GT(math::Dot(archer->transform().forward(), math::Forward), 0.99f);
}

TEST_F(Archers, EveryArrowCarriesTheOwnerOfTheCastleWhenItIsFired) {
    Enemy* target = scene.MakeRival("Target", {0, 0, 4});
    Enemy* captor = scene.MakeRival("Captor", {0, 0, 50});
    world.Step(1);
    archer->TargetedEnemy = target;
    bow->Fire();
    std::vector<Projectile*> first = Flying();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->actorBelong.get(), hero);
    EXPECT_EQ(first[0]->weapon.get(), bow);
    world.StepSeconds(0.45);
    EXPECT_TRUE(Flying().empty());  // back in the pool after 0.4 s

    castle->ActorBelong = captor;  // the castle changes hands
    // One of these may be the arrow that carried the hero a moment ago, so the owner has to be
    // written at every shot and not just when the arrow is made.
    for (int i = 0; i < 2; ++i) bow->Fire();  // the pooled arrows, whichever comes out
    std::vector<Projectile*> second = Flying();
    ASSERT_EQ(second.size(), 2u);
    for (Projectile* p : second) EXPECT_EQ(p->actorBelong.get(), captor);
    size_t arrows = 0;
    for (auto& g : world.engine().objects()) arrows += g->GetComponent<Projectile>() != nullptr;
    // Counts active and resting arrows together: after three shots the total is still the
    // preloaded number.
    EXPECT_EQ(arrows, static_cast<size_t>(BowWeapon::PreloadedArrows));  // none made anew
}

TEST_F(Archers, AnArrowLandsAheadOfWhereTheTargetFaces) {
    Enemy* target = scene.MakeRival("Target", {0, 0, 4});
    target->transform().SetRotation(math::Euler(0, 90, 0));  // facing +x, across the line of fire
    world.Step(1);
    // The landing spot is held to a range rather than a point, so several shots are checked
    // against the same bounds.
    for (int shot = 0; shot < 8; ++shot) {
        // The archer may have turned since the last shot; facing +z again keeps the line of fire,
        // and with it the bounds on x and z, the same.
        archer->transform().SetRotation(math::Identity);  // looking along +z, at the target
        archer->TargetedEnemy = target;
        bow->Fire();
        ASSERT_EQ(Flying().size(), 1u);
        Projectile* p = Flying()[0];
        // Late enough for the arrow to be at its landing spot, yet before it goes back to the pool
        // at 0.4 s.
        world.StepSeconds(0.36);
        Vector3 at = p->transform().position();
        EXPECT_GE(at.x, -0.2f - 1e-3f);
        EXPECT_LE(at.x, BowWeapon::RivalLead + 1e-3f);
        EXPECT_GE(at.z, 4 - 0.2f - 1e-3f);
        EXPECT_LE(at.z, 4 + 1.5f + 1e-3f);
        EXPECT_NEAR(at.y, 0, 1e-3f);
        // Brings the wait to 0.46 s, past the arrow's 0.4 s, so the next round again finds exactly
        // one flying.
        world.StepSeconds(0.1);
    }
    // Without a target it shoots at the last known spot with the widest lead.
    archer->TargetedEnemy.Reset();
    archer->LastTargetPos = {0, 0, 10};
    archer->LastTargetForward = {1, 0, 0};
    archer->transform().SetRotation(math::Identity);
    bow->Fire();
    ASSERT_EQ(Flying().size(), 1u);
    Projectile* p = Flying()[0];
    world.StepSeconds(0.36);
    EXPECT_LE(p->transform().position().x, BowWeapon::LostTargetLead + 1e-3f);
    EXPECT_GE(p->transform().position().z, 10 - 0.2f - 1e-3f);
}

TEST_F(Archers, ReenablingTheBowAddsNoSecondHandlerOrRoutine) {
    Destroy(archer->animator.get());  // no shots: only the aiming routine comes and goes
    scene.MakeRival("Target", {0, 0, 3});
    world.Step(1);
    // Taken with the bow already enabled, so a handler left behind by any of the three switches
    // below would raise the count.
    const size_t handlers = scene.gm->OnGameStart.Count();
    for (int i = 0; i < 3; ++i) {
        bow->SetEnabled(false);
        bow->SetEnabled(true);
    }
    EXPECT_EQ(scene.gm->OnGameStart.Count(), handlers);
    scene.StartBattle();
    EXPECT_TRUE(bow->isAiming());
    world.Step(2);
    ASSERT_TRUE(archer->TargetedEnemy);
    // The baseline includes the running aiming routine. If disabling left it alive, each round
    // would add one more.
    const size_t routines = world.engine().routineCount();
    for (int i = 0; i < 3; ++i) {
        bow->SetEnabled(false);
        EXPECT_FALSE(bow->isAiming());
        // The start signal is not sent again: a bow enabled during a battle has to take up aiming
        // without it.
        bow->SetEnabled(true);
        world.Step(1);
    }
    EXPECT_TRUE(bow->isAiming());
    EXPECT_EQ(world.engine().routineCount(), routines);
}

TEST_F(Archers, ABowEnabledBeforeTheStartAimsOnlyAfterIt) {
    Enemy* target = scene.MakeRival("Target", {0, 0, 3});
    castle->DamageblesInRange.emplace_back(target);  // listed, so the archer keeps it
    archer->TargetedEnemy = target;
    world.StepSeconds(2);
    ASSERT_EQ(archer->TargetedEnemy.get(), target);
    // Having a target is not enough; before the start signal the bow neither aims nor sets Fire.
    EXPECT_FALSE(archer->animator->GetBool("Fire"));
    EXPECT_FALSE(bow->isAiming());
    scene.StartBattle();
    EXPECT_TRUE(world.StepUntil([&] { return archer->animator->GetBool("Fire"); }, 150));
}

TEST_F(Archers, InRangeRivalsAreShotThroughTheAnimationEvents) {
    Enemy* rival = scene.MakeRival("Rival", {0, 0, 30});
    scene.StartBattle();
    world.StepSeconds(1);
    EXPECT_EQ(archer->TargetedEnemy.get(), nullptr);
    EXPECT_TRUE(Flying().empty());
    rival->transform().SetPosition({0, 0, 4});
    std::set<Projectile*> seen;
    // Arrows are looked for after every step because each flies for only 0.4 s; a single look at
    // the end could miss them all.
    for (int i = 0; i < 120 * 4; ++i) {
        world.Step(1);
        for (Projectile* p : Flying()) {
            seen.insert(p);
            EXPECT_EQ(p->actorBelong.get(), hero);
        }
    }
    EXPECT_EQ(archer->TargetedEnemy.get(), rival);
    EXPECT_FALSE(seen.empty());
    // The rival leaves: the archer stops and the bow turns back to rest.
    rival->transform().SetPosition({0, 0, 60});
    world.StepSeconds(2);
    EXPECT_EQ(archer->TargetedEnemy.get(), nullptr);
    EXPECT_FALSE(bow->isAiming());
    EXPECT_FALSE(archer->animator->GetBool("Fire"));
}

TEST_F(Archers, NoCastleShootsOnceTheHeroIsDefeated) {
    // A Ref turns empty when its object is destroyed, which the raw bow pointer cannot show. That
    // pointer must not be used after the step below.
    Ref<BowWeapon> ref(bow);
    hero->OnPlayerDie.Invoke();
    world.Step(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(archer->weapon);
}

TEST_F(Archers, ANearMissIsReportedWhereTheArrowLeft) {
    auto* detector = world.Create("NearMiss")->AddComponent<NearMissDedector>();
    std::vector<Vector3> reported;
    detector->OnNearMiss.Subscribe([&](Vector3 at) { reported.push_back(at); });
    GameObject* shot = SimplePool::Spawn(arrow, {1, 2, 3}, math::Identity);
    GameObject* stone = world.Create("Stone");
    // The stone leaves first and carries no Projectile, so the single report expected below has to
    // come from the arrow.
    detector->OnTriggerExit(*stone->AddComponent<BoxCollider>());
    detector->OnTriggerExit(*shot->GetComponent<BoxCollider>());
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NEAR(reported[0].z, 3, 1e-4f);
}
