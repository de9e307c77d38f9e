/*
 * Checks how prefabs build object trees and how SimplePool recycles them. Most tests instantiate
 * or spawn the small Tower tree, whose probes write their callbacks into a Journal, and then
 * compare journal lines, poses and the engine's object count. Each journal is declared before its
 * TestWorld, so it is destroyed after the world and the probes that point to it.
 */
#include <gtest/gtest.h>

#include "support/MathAsserts.h"

#include "Journal.h"
#include "platform/core/Prefab.h"
#include "platform/core/SimplePool.h"
#include "support/TestWorld.h"

using namespace platform;
using coretest::Journal;
using coretest::Probe;

namespace {

using test::ExpectNear;

// Records, at Awake, whether the whole tree (a child named "Barrel") was already there.
class SeesTree : public Component {
public:
    bool sawBarrel = false;
    int awakes = 0;
    void Awake() override {
        ++awakes;
        sawBarrel = transform().Find("Turret/Barrel") != nullptr;
    }
};

// Builds three objects, root, Turret and Barrel, which is why one new copy raises the object count
// by 3. The factory keeps the raw journal pointer, so the journal must outlive every use of the
// prefab.
Prefab Tower(Journal* j) {
    return Prefab("Tower", [j](GameObject& root) {
        const size_t before = j->lines.size();
        root.AddComponent<SeesTree>();
        root.AddComponent<Probe>(j, "root");
        GameObject* turret = GameObject::Create("Turret", &root.transform());
        turret->transform().SetLocalPosition({0, 2, 0});
        turret->AddComponent<Probe>(j, "turret");
        GameObject::Create("Barrel", &turret->transform())->transform().SetLocalPosition({0, 0, 1});
        // Checked inside the factory, where AddComponent and Create have already run: a wake-up at
        // that point would have added a line.
        EXPECT_EQ(j->lines.size(), before) << "nothing wakes while the tree is built";
    });
}

TEST(Prefab, AwakeRunsOnceTheWholeTreeIsBuiltAndPlaced) {
    Journal j;
    test::TestWorld w;
    GameObject* g = Instantiate(Tower(&j), Vector3{10, 0, 0}, math::Euler(0, 90, 0));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->name(), "Tower");
    auto* s = g->GetComponent<SeesTree>();
    EXPECT_TRUE(s->sawBarrel);
    EXPECT_EQ(s->awakes, 1);
    // The root comes before its child, and each object finishes Awake and OnEnable before the next
    // one starts.
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"root:Awake", "root:OnEnable", "turret:Awake", "turret:OnEnable"}));
    ExpectNear(g->transform().position(), {10, 0, 0});
    // Barrel: 2 up and 1 along the tower's forward, which faces +x.
    ExpectNear(g->transform().Find("Turret/Barrel")->position(), {11, 2, 0});
    EXPECT_TRUE(g->activeInHierarchy());
}

TEST(Prefab, WorldPoseBelowAParentAndLocalPoseWithoutOne) {
    Journal j;
    test::TestWorld w;
    GameObject* base = w.Create("Base");
    base->transform().SetPosition({0, 5, 0});
    base->transform().SetLocalScale({2, 2, 2});
    // The pose given here is in world space in spite of the parent. With the base at (0, 5, 0) and
    // scale 2, world (1, 1, 1) means a local position of (0.5, -2, 0.5).
    GameObject* placed = Instantiate(Tower(&j), Vector3{1, 1, 1}, math::Identity, &base->transform());
    EXPECT_EQ(placed->transform().parent(), &base->transform());
    ExpectNear(placed->transform().position(), {1, 1, 1});
    // Without a pose the copy sits at the parent's origin, so its world position is the base's own
    // (0, 5, 0).
    GameObject* local = Instantiate(Tower(&j), &base->transform());
    ExpectNear(local->transform().localPosition(), {0, 0, 0});
    ExpectNear(local->transform().position(), {0, 5, 0});
}

TEST(Prefab, InstantiatingBelowAnInactiveParentDefersAwake) {
    Journal j;
    test::TestWorld w;
    GameObject* hidden = w.Create("Hidden");
    hidden->SetActive(false);
    GameObject* g = Instantiate(Tower(&j), &hidden->transform());
    EXPECT_FALSE(g->activeInHierarchy());
    EXPECT_TRUE(j.lines.empty());
    // Activating the parent is what wakes the copy; until then the journal stays empty.
    hidden->SetActive(true);
    EXPECT_TRUE(j.Has("turret:Awake"));
}

TEST(Prefab, AThrowingFactoryIsLoggedAndLeavesNothing) {
    test::TestWorld w;
    test::LogCapture logs;
    const size_t before = w.engine().objectCount();
    Prefab broken("Broken", [](GameObject& root) {
        // Created before the throw, so cleaning up has to remove this child as well as the root.
        // The count is compared without a step in between, so both must be gone when Instantiate
        // returns.
        GameObject::Create("part", &root.transform());
        throw std::runtime_error("missing mesh");
    });
    EXPECT_EQ(Instantiate(broken), nullptr);
    EXPECT_TRUE(logs.Contains("missing mesh"));
    EXPECT_EQ(w.engine().objectCount(), before);
    // A default-constructed prefab has nothing to build and also yields null.
    EXPECT_EQ(Instantiate(Prefab()), nullptr);
}

TEST(Prefab, RegistryFindsByName) {
    Prefab p = Prefab::Register("TestBrick", [](GameObject&) {});
    EXPECT_EQ(Prefab::Find("TestBrick"), p);
    EXPECT_FALSE(Prefab::Find("NoSuchBrick").valid());
    Prefab::Unregister("TestBrick");
    EXPECT_FALSE(Prefab::Find("TestBrick").valid());
}

// ---------------------------------------------------------------- SimplePool

TEST(SimplePool, PreloadSpawnReusesDespawnDeactivates) {
    Journal j;
    test::TestWorld w;
    Prefab tower = Tower(&j);
    SimplePool::Preload(tower, 2);
    EXPECT_EQ(SimplePool::InactiveCount(tower), 2);
    // Counted after the preload, so the six objects of the two pooled copies are already included.
    const size_t made = w.engine().objectCount();

    GameObject* a = SimplePool::Spawn(tower, {1, 0, 0}, math::Identity);
    GameObject* b = SimplePool::Spawn(tower, {2, 0, 0}, math::Euler(0, 90, 0));
    EXPECT_EQ(w.engine().objectCount(), made) << "spawns come from the pool";
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->activeInHierarchy());
    ExpectNear(b->transform().position(), {2, 0, 0});
    ExpectNear(b->transform().forward(), {1, 0, 0});
    EXPECT_EQ(SimplePool::InactiveCount(tower), 0);

    SimplePool::Despawn(a);
    // If the second call stored the object again, the count below would be 2 and two later spawns
    // could share one object.
    SimplePool::Despawn(a);  // twice is harmless
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_EQ(SimplePool::InactiveCount(tower), 1);
    // a is the one copy in the pool, so the spawn has to return it.
    EXPECT_EQ(SimplePool::Spawn(tower, {0, 0, 0}, math::Identity), a);
    EXPECT_TRUE(a->activeInHierarchy());

    GameObject* c = SimplePool::Spawn(tower, {3, 0, 0}, math::Identity);  // pool empty: a new copy
    EXPECT_EQ(w.engine().objectCount(), made + 3);
    ExpectNear(c->transform().position(), {3, 0, 0});
    // Awake ran once per copy, never again on reuse.
    EXPECT_EQ(j.Count("root:Awake"), 3);
}

TEST(SimplePool, DespawningAnObjectFromNoPoolDestroysIt) {
    test::TestWorld w;
    // A Ref turns false once its object is destroyed, where a raw pointer would dangle.
    Ref<GameObject> loose = w.Create("loose");
    SimplePool::Despawn(loose.get());
    w.Step(1);
    EXPECT_FALSE(loose);
}

TEST(SimplePool, PooledCopiesDestroyedWithTheirSceneAreSkipped) {
    Journal j;
    test::TestWorld w;
    auto& sm = w.engine().scenes();
    sm.Register("Game", 2, nullptr);
    sm.Register("Meta", 1, nullptr);
    ASSERT_TRUE(sm.LoadScene("Game"));
    w.Step(1);
    Prefab tower = Tower(&j);
    // Preloaded while Game is the active scene, so these copies go away when Meta replaces it.
    SimplePool::Preload(tower, 2);
    ASSERT_TRUE(sm.LoadScene("Meta"));
    w.Step(1);
    EXPECT_EQ(SimplePool::InactiveCount(tower), 0);
    // Taken after the switch, so the rise of 3 is exactly one whole new Tower.
    const size_t before = w.engine().objectCount();
    GameObject* g = SimplePool::Spawn(tower, {0, 0, 0}, math::Identity);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->scene(), &sm.GetActiveScene());
    EXPECT_EQ(w.engine().objectCount(), before + 3) << "a fresh copy, not a dead one";
}

}  // namespace
