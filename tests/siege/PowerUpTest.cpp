/*
 * Checks the life of power-up items, from spawning through pick-up or expiry back to the pool,
 * under two different spawners, and the collector that passes bricks on to a fighter. A spawner
 * claims a free point for each item it places and gets the point and the count back when the item
 * is taken or expires. An item that has been taken shrinks for a moment before it is pooled, so
 * tests tell being active in the scene apart from isactive, which says whether it can still be
 * picked.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/core/SimplePool.h"
#include "SiegeScene.h"
#include "siege/Collectable.h"
#include "siege/CollectableManager.h"
#include "siege/CollectableManagerNew.h"
#include "siege/Collector.h"

using namespace platform;
using namespace siegetest;

namespace {

// The kind is captured by value because the builder runs later, whenever an instance is made.
Prefab Item(const std::string& name, Collectabletype type) {
    return Prefab(name, [type](GameObject& root) { root.AddComponent<Collectable>()->Ctype = type; });
}

class PowerUps : public ::testing::Test {
protected:
    // Items lying out (active), by kind.
    std::map<Collectabletype, int> Lying() {
        std::map<Collectabletype, int> out;
        for (auto& g : world.engine().objects())
            if (g->activeInHierarchy())
                if (auto* c = g->GetComponent<Collectable>()) ++out[c->Ctype];
        return out;
    }
    // Items that are shrinking away are still active and so are listed; tests that want only
    // pickable ones look at isactive as well.
    std::vector<Collectable*> LyingItems() {
        std::vector<Collectable*> out;
        for (auto& g : world.engine().objects())
            if (g->activeInHierarchy())
                if (auto* c = g->GetComponent<Collectable>()) out.push_back(c);
        return out;
    }
    // Points lie 5 apart along x, the first at x = 0, so an item's x tells which point it came
    // from.
    std::vector<Ref<GameObject>> Points(int n) {
        std::vector<Ref<GameObject>> out;
        for (int i = 0; i < n; ++i) {
            GameObject* p = world.Create("Spawn" + std::to_string(i));
            p->transform().SetPosition({static_cast<float>(i) * 5, 0, 0});
            out.emplace_back(p);
        }
        return out;
    }

    test::TestWorld world;
    SiegeScene scene{world};
};

}  // namespace

// The pick-up tells the spawner through OnBlow and the others through OnCollect, then empties
// OnCollect. A pooled item that kept its subscribers would report its next pick-up to those of its
// former life.
TEST_F(PowerUps, APickUpReleasesOnceShrinksBackIntoThePoolAndTellsWhoTookIt) {
    Hero* hero = scene.MakeHero();
    Prefab health = Item("Health", Collectabletype::Health);
    GameObject* g = SimplePool::Spawn(health, {1, 0.5f, 0}, math::Identity);
    auto* item = g->GetComponent<Collectable>();
    int released = 0;
    Actor* collector = nullptr;
    item->OnBlow = [&] { ++released; };
    item->OnCollect().Subscribe([&](Actor& a) { collector = &a; });

    item->BlowUp(*hero);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(collector, hero);
    EXPECT_TRUE(item->OnCollect().Empty());
    EXPECT_FALSE(item->isactive);  // it cannot be picked while it shrinks
    world.StepSeconds(0.1);
    EXPECT_TRUE(g->activeSelf());
    EXPECT_LT(g->transform().localScale().x, 1);
    // 0.25 s after the pick-up the item is back in the pool with its scale and isactive restored,
    // ready to be spawned again.
    world.StepSeconds(0.15);
    EXPECT_FALSE(g->activeSelf());
    EXPECT_TRUE(item->isactive);
    EXPECT_FLOAT_EQ(g->transform().localScale().x, 1);
    EXPECT_EQ(SimplePool::InactiveCount(health), 1);
}

// An item is placed only while the count would stay under the maximum: a maximum of 1 allows none
// and a maximum of 2 allows one. The pair stored for each prefab is the current count and the
// maximum.
TEST_F(PowerUps, PerKindLimitsKeepOneUnderTheMaximum) {
    auto* m = world.Create("Spawner")->AddComponent<CollectableManager>();
    m->HealthCollectable = Item("Health", Collectabletype::Health);
    m->SpeedCollectable = Item("Speed", Collectabletype::SpeedUp);
    m->maxHealth = 1;
    m->maxSpeed = 2;
    m->SpawningTransform = Points(4);
    world.Step(1);
    EXPECT_EQ(CollectableManager::singleton, m);
    EXPECT_TRUE(Lying().empty());
    scene.StartBattle();
    int most = 0;
    for (int f = 0; f < 120 * 60; ++f) {
        world.Step(1);
        auto lying = Lying();
        // Looking up a kind that is not lying out adds it to this local map with 0, so absent
        // kinds need no check.
        EXPECT_EQ(lying[Collectabletype::Health], 0);
        most = std::max(most, lying[Collectabletype::SpeedUp]);
    }
    EXPECT_EQ(most, 1);
    EXPECT_EQ(m->collectables[m->SpeedCollectable.id()], (std::pair<int, int>{1, 2}));
}

TEST_F(PowerUps, APickedItemFreesItsPointForTheNextOfAnyKind) {
    Hero* hero = scene.MakeHero();
    auto* m = world.Create("Spawner")->AddComponent<CollectableManager>();
    m->SpeedCollectable = Item("Speed", Collectabletype::SpeedUp);
    m->ShieldCollectable = Item("Shield", Collectabletype::Shield);
    m->maxSpeed = 3;
    m->maxshield = 3;
    m->SpawningTransform = Points(1);
    world.Step(1);
    scene.StartBattle();
    ASSERT_TRUE(world.StepUntil([&] { return !LyingItems().empty(); }, 120 * 20));
    world.StepSeconds(30);
    ASSERT_EQ(LyingItems().size(), 1u);  // one point: nothing else could come
    Collectable* first = LyingItems()[0];
    Vector3 spot = first->transform().position();
    first->BlowUp(*hero);
    // Waits for the taken item to finish shrinking; otherwise it would still be listed and the
    // next wait would end at once on the old item.
    world.StepSeconds(0.3);
    ASSERT_TRUE(world.StepUntil([&] { return !LyingItems().empty(); }, 120 * 20));
    EXPECT_NEAR(LyingItems()[0]->transform().position().x, spot.x, 1e-4f);
    EXPECT_NEAR(spot.y, 0.5f, 1e-4f);  // half a unit above the point
}

// Each successful call claims a point, even though nothing is placed. The first point lies at x =
// 0, so a caller must go by ok and not by the returned vector.
TEST_F(PowerUps, SpawnPosReportsWhenEveryPointIsTaken) {
    auto* m = world.Create("Spawner")->AddComponent<CollectableManager>();
    m->SpawningTransform = Points(2);
    world.Step(1);
    bool ok = false;
    m->SpawnPos(ok);
    EXPECT_TRUE(ok);
    m->SpawnPos(ok);
    EXPECT_TRUE(ok);
    Vector3 none = m->SpawnPos(ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(none, Vector3(0));
}

TEST_F(PowerUps, CyclingSpawnerKeepsTimeAndRestartsWhenFull) {
    auto* m = world.Create("Spawner")->AddComponent<CollectableManagerNew>();
    // A container holds the prefab, its maximum, its current count and the lifetime in seconds.
    // 100 s outlasts this test, so no item expires during it.
    m->containers.push_back({Item("Magnet", Collectabletype::Magnet), 5, 0, 100});
    m->SpawningTransform = Points(2);
    m->SpawnTime = 5;
    world.Step(1);
    scene.StartBattle();
    world.StepSeconds(4.9);
    EXPECT_EQ(LyingItems().size(), 0u);
    world.StepSeconds(0.2);
    EXPECT_EQ(LyingItems().size(), 1u);
    world.StepSeconds(5);
    EXPECT_EQ(LyingItems().size(), 2u);
    world.StepSeconds(10);  // every point taken: the attempts place nothing
    EXPECT_EQ(LyingItems().size(), 2u);
    EXPECT_EQ(m->containers[0].CurrentCount, 2);
    EXPECT_EQ(m->AvailablityList, (std::vector<bool>{false, false}));
}

// The first item comes at 5 s and is taken at 7.5 s. The next must miss its old time of 10 s and
// arrive between the checks at 12.7 s and 13.2 s.
TEST_F(PowerUps, APickUpStartsTheCountdownAgain) {
    Hero* hero = scene.MakeHero();
    auto* m = world.Create("Spawner")->AddComponent<CollectableManagerNew>();
    m->containers.push_back({Item("Shield", Collectabletype::Shield), 5, 0, 100});
    m->SpawningTransform = Points(3);
    m->SpawnTime = 5;
    world.Step(1);
    scene.StartBattle();
    world.StepSeconds(5.1);
    ASSERT_EQ(LyingItems().size(), 1u);
    world.StepSeconds(2.4);  // 7.5 s
    LyingItems()[0]->BlowUp(*hero);
    world.StepSeconds(0.5);
    EXPECT_EQ(m->containers[0].CurrentCount, 0);
    world.StepSeconds(4.7);  // 12.7 s: without the pick-up the next one would have come at 10
    EXPECT_EQ(LyingItems().size(), 0u);
    world.StepSeconds(0.5);  // a full 5 s counted from the pick-up
    EXPECT_EQ(LyingItems().size(), 1u);
}

// The item comes at 5 s and lives 10 s, so the checks at 14.8 s and 15.15 s bracket its end. Its
// point and count are released as soon as it starts to shrink, not when it has gone.
TEST_F(PowerUps, AnUnpickedItemExpiresAndFreesItsPoint) {
    Hero* hero = scene.MakeHero();
    auto* m = world.Create("Spawner")->AddComponent<CollectableManagerNew>();
    m->containers.push_back({Item("Speed", Collectabletype::SpeedUp), 2, 0, 10});
    m->SpawningTransform = Points(1);
    m->SpawnTime = 5;
    world.Step(1);
    scene.StartBattle();
    world.StepSeconds(5.1);
    ASSERT_EQ(LyingItems().size(), 1u);
    Collectable* item = LyingItems()[0];
    int released = 0;
    // Despite its name this counts pick-ups. It stays 0 because an expiring item tells nobody that
    // it was collected.
    item->OnCollect().Subscribe([&](Actor&) { ++released; });
    world.StepSeconds(9.7);  // 14.8 s
    EXPECT_TRUE(item->isactive);
    world.StepSeconds(0.35);  // its 10 s are up: it shrinks away
    EXPECT_FALSE(item->isactive);
    EXPECT_TRUE(m->AvailablityList[0]);
    EXPECT_EQ(m->containers[0].CurrentCount, 0);
    world.StepSeconds(0.25);
    EXPECT_FALSE(item->gameObject().activeSelf());
    EXPECT_EQ(released, 0);
    ASSERT_TRUE(world.StepUntil([&] { return !LyingItems().empty(); }, 120 * 6));
    // Picked before its time is up, an item is not expired afterwards.
    LyingItems()[0]->BlowUp(*hero);
    // Count and free point are compared with the pickable items after every step. An expiry left
    // over from the picked item would lower the count a second time or free a point that a later
    // item holds.
    for (int f = 0; f < 120 * 12; ++f) {
        world.Step(1);
        int lying = 0;
        for (Collectable* c : LyingItems()) lying += c->isactive;
        ASSERT_EQ(m->containers[0].CurrentCount, lying);
        ASSERT_EQ(m->AvailablityList[0], lying == 0);
    }
}

// An attempt may start at either kind and goes on to the other if the first is full. Items placed
// without going round get the 2 s lifetime and are gone after 3 s; those reached by going round
// stay.
TEST_F(PowerUps, OnlyTheFirstPassGivesItemsALifetime) {
    auto* m = world.Create("Spawner")->AddComponent<CollectableManagerNew>();
    m->containers.push_back({Item("Adder", Collectabletype::Adder), 12, 0, 2});
    m->containers.push_back({Item("Health", Collectabletype::Health), 0, 0, 2});  // always full
    m->SpawningTransform = Points(12);
    world.Step(1);
    for (int i = 0; i < 12; ++i) m->SpawnAttempt();
    ASSERT_EQ(m->containers[0].CurrentCount, 12);
    world.StepSeconds(3);
    // Started past the full kind, the attempt went round to the first: that item stays.
    int stayed = m->containers[0].CurrentCount;
    // Both bounds matter: 0 would mean every item expired, and 12 that none did.
    EXPECT_GT(stayed, 0);
    EXPECT_LT(stayed, 12);
    EXPECT_EQ(static_cast<int>(LyingItems().size()), stayed);
}

namespace {
// Replaces the fighter's own handling of a brick with a counter, so the test sees just the calls
// the collector makes.
struct CountingActor : Actor {
    int collected = 0;
    void Collect(Collider&, Block&) override { ++collected; }
};
}  // namespace

// A collider without a block is ignored, so two touches give one call. After the fighter's death
// even a brick is not passed on and the count stays at 1.
TEST_F(PowerUps, TheCollectorHandsBricksToALivingFighter) {
    auto* fighter = scene.Inactive("Fighter")->AddComponent<CountingActor>();
    auto* collector = world.Create("Collector")->AddComponent<Collector>();
    collector->Actor = fighter;
    Block* brick = scene.Brick();
    auto* brickCollider = brick->gameObject().AddComponent<BoxCollider>();
    GameObject* other = world.Create("Other");
    auto* otherCollider = other->AddComponent<BoxCollider>();
    collector->OnTriggerEnter(*otherCollider);
    collector->OnTriggerEnter(*brickCollider);
    EXPECT_EQ(fighter->collected, 1);
    fighter->isAlive = false;
    collector->OnTriggerEnter(*brickCollider);
    EXPECT_EQ(fighter->collected, 1);
}
