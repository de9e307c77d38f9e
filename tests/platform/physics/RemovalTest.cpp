// Taking objects out of the physics world costs their own pairs, not every pair: the
// pair cache and the dynamics world do it by index. These check that the simulation
// stays exactly what Bullet's own removal gives, and that the pairs of what leaves end.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/IndexedPairCache.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// A bare Bullet world with either pair cache and either world class.
template <class Cache, class World>
struct Rig {
    // The order of these members matters: the ones below take the address of those above, so the
    // config, dispatcher, cache, broadphase and solver must exist before the world that points at
    // them. Bodies come after the world and so are destroyed before it, which is why the
    // destructor has to take them out first.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    Cache cache;
    btDbvtBroadphase broadphase{&cache};
    btSequentialImpulseConstraintSolver solver;
    World world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape box{btVector3(0.3f, 0.15f, 0.15f)};
    btBoxShape floor{btVector3(50, 0.5f, 50)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::unique_ptr<btRigidBody> ground;

    Rig() {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Mass 0 makes the body static in Bullet, so it is absent from the list of moving bodies
        // that State() reads.
        btRigidBody::btRigidBodyConstructionInfo gi(0, nullptr, &floor);
        ground = std::make_unique<btRigidBody>(gi);
        // The floor is 0.5 in half height, so its top lies at y = 0. The transform is set before
        // the body is added, because adding it creates the broadphase box from that transform.
        ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        // -1 can't be mistaken for a brick, whose indices run from 0 to 89.
        ground->setUserIndex(-1);
        world.addRigidBody(ground.get());
        // Three piles of 30, each in six layers of five. Brick 44 is pile 1, k = 14: x = 3 + 0.55
        // * 4 = 5.2, y = 0.2 + 0.32 * 2 = 0.84, z = 0. Bricks are 0.6 wide but 0.55 apart, so
        // neighbours in a layer overlap from the start and give the cache plenty of pairs.
        for (int i = 0; i < 90; ++i) {
            btVector3 inertia;
            box.calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, &box, inertia);
            auto b = std::make_unique<btRigidBody>(ci);
            const int pile = i / 30, k = i % 30;
            b->setWorldTransform(btTransform(
                btQuaternion(0.1f * static_cast<float>(k % 3), 0, 0),
                btVector3(3.0f * static_cast<float>(pile) + 0.55f * static_cast<float>(k % 5),
                          0.2f + 0.32f * static_cast<float>(k / 5), 0.1f * static_cast<float>(k % 2))));
            b->setUserIndex(i);
            world.addRigidBody(b.get());
            bodies.push_back(std::move(b));
        }
    }
    // The world holds plain pointers, so every body must leave it before the vector frees them.
    // Those a test already removed are skipped.
    ~Rig() {
        for (auto& b : bodies)
            if (b->isInWorld()) world.removeRigidBody(b.get());
        world.removeRigidBody(ground.get());
    }
    // The body stays in the vector, so later indices remain valid and State() goes on reading its
    // last transform.
    void Remove(int i) { world.removeRigidBody(bodies[i].get()); }

    // Everything the next step depends on, in the order Bullet keeps it.
    std::string State() {
        // Raw bytes are compared, not values within a tolerance: one differing bit, or the same
        // pairs in another order, makes two states unequal. Indices stand in for pointers, which
        // would differ between two rigs.
        std::string s;
        auto add = [&s](const void* p, size_t n) { s.append(static_cast<const char*>(p), n); };
        const btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            const btBroadphasePair& p = pairs[i];
            int a = static_cast<btCollisionObject*>(p.m_pProxy0->m_clientObject)->getUserIndex();
            int b = static_cast<btCollisionObject*>(p.m_pProxy1->m_clientObject)->getUserIndex();
            add(&a, sizeof a);
            add(&b, sizeof b);
        }
        s += '|';
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            int a = dispatcher.getManifoldByIndexInternal(i)->getBody0()->getUserIndex();
            add(&a, sizeof a);
        }
        s += '|';
        const auto& moving = world.getNonStaticRigidBodies();
        for (int i = 0; i < moving.size(); ++i) {
            int u = moving[i]->getUserIndex();
            add(&u, sizeof u);
        }
        s += '|';
        for (auto& b : bodies) {
            const btTransform& t = b->getWorldTransform();
            add(&t.getOrigin(), sizeof(btVector3));
            const btQuaternion q = t.getRotation();
            add(&q, sizeof q);
        }
        return s;
    }
};

TEST(PhysicsRemoval, ByIndexTheSimulationIsExactlyBulletsOwn) {
    Rig<btHashedOverlappingPairCache, btDiscreteDynamicsWorld> plain;
    Rig<detail::IndexedPairCache, detail::DynamicsWorld> indexed;
    // Scrambled, several in some steps, one in others, while the piles fall and touch.
    const int order[] = {17, 3, 44, 45, 60, 0, 89, 29, 30, 31, 75, 12, 50, 51, 52, 53, 8, 66, 67, 1};
    int next = 0;
    for (int step = 0; step < 120; ++step) {
        // Removals start at step 20 and come every fourth step: one at 20, three at 24, one at 28,
        // and so on. The 20 entries run out at step 56, leaving the rest of the run to show any
        // late divergence.
        if (step >= 20 && step % 4 == 0 && next < static_cast<int>(std::size(order))) {
            const int many = step % 8 == 0 ? 3 : 1;
            for (int k = 0; k < many && next < static_cast<int>(std::size(order)); ++k, ++next) {
                plain.Remove(order[next]);
                indexed.Remove(order[next]);
            }
        }
        // With 0 substeps Bullet advances by exactly the time given, in a single step, without
        // interpolation.
        plain.world.stepSimulation(0.02f, 0, 0.02f);
        indexed.world.stepSimulation(0.02f, 0, 0.02f);
        // Checked after every step, so a failure names the first step at which the two part ways.
        ASSERT_EQ(plain.State(), indexed.State()) << "step " << step;
    }
    EXPECT_EQ(next, static_cast<int>(std::size(order)));
    EXPECT_GT(plain.cache.getNumOverlappingPairs(), 20);  // the piles did touch
}

TEST(PhysicsRemoval, TheCacheListsEachProxysPairsThroughAddsAndRemovals) {
    Rig<detail::IndexedPairCache, detail::DynamicsWorld> rig;
    for (int step = 0; step < 40; ++step) rig.world.stepSimulation(0.02f, 0, 0.02f);
    for (int i : {5, 6, 7, 40}) rig.Remove(i);
    for (int step = 0; step < 5; ++step) rig.world.stepSimulation(0.02f, 0, 0.02f);
    for (auto& b : rig.bodies) {
        btBroadphaseProxy* proxy = b->getBroadphaseHandle();
        // Bullet clears the handle of a body taken out of the world, so the four removed ones have
        // no proxy to ask about.
        if (!proxy) continue;
        int counted = 0;
        const btBroadphasePairArray& pairs = rig.cache.getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i)
            counted += pairs[i].m_pProxy0 == proxy || pairs[i].m_pProxy1 == proxy;
        // The cache's own count must match a full scan of the pair array.
        EXPECT_EQ(rig.cache.PairCountOf(proxy), counted) << b->getUserIndex();
    }
}

// At the engine's level: many bricks on a trigger go in one frame; the trigger hears
// one exit for each, and the pairs of the rest stay.
struct ExitCounter : Component {
    int exits = 0;
    void OnTriggerExit(Collider&) override { ++exits; }
};

TEST(PhysicsRemoval, ManyBricksLeavingInOneFrameEndExactlyTheirPairs) {
    test::TestWorld w;
    GameObject* zone = w.Create("Zone");
    auto* trigger = zone->AddComponent<BoxCollider>();
    trigger->SetSize({20, 2, 20});
    trigger->SetTrigger(true);
    auto* counter = zone->AddComponent<ExitCounter>();
    std::vector<GameObject*> bricks;
    for (int i = 0; i < 40; ++i) {
        GameObject* g = w.Create("Brick" + std::to_string(i));
        // Two rows of 20, with x from -8 to 7.2, all inside the zone. Bricks 0.6 wide stand 0.8
        // apart and so never touch each other: each has one pair, with the zone.
        g->transform().SetPosition({-8.0f + 0.8f * static_cast<float>(i % 20), 0.5f, i < 20 ? -2.0f : 2.0f});
        g->AddComponent<BoxCollider>()->SetSize({0.6f, 0.3f, 0.3f});
        g->AddComponent<Rigidbody>()->SetKinematic(true);
        bricks.push_back(g);
    }
    w.Step(6);
    ASSERT_EQ(PhysicsWorld::Get().contactPairCount(), 40);
    for (int i = 0; i < 40; ++i) {
        // Ten are destroyed and ten deactivated, so both ways of leaving fall in the same frame
        // and 20 bricks stay.
        if (i % 4 == 0) {
            Destroy(bricks[i]);
        } else if (i % 4 == 1) {
            bricks[i]->SetActive(false);
        }
    }
    w.Step(1);
    EXPECT_EQ(counter->exits, 20);
    EXPECT_EQ(PhysicsWorld::Get().contactPairCount(), 20);
    // The 20 remaining bricks and the zone itself.
    EXPECT_EQ(PhysicsWorld::Get().colliderCount(), 21);
    w.Step(6);
    EXPECT_EQ(counter->exits, 20);  // none twice, none for the bricks that stayed
    // The deactivated come back and are found again.
    for (int i = 1; i < 40; i += 4) bricks[i]->SetActive(true);
    w.Step(6);
    // The 20 that stayed plus the ten reactivated; the destroyed ones don't return.
    EXPECT_EQ(PhysicsWorld::Get().contactPairCount(), 30);
}

TEST(PhysicsRemoval, ABodyAddedOrRemovedTakesOrGivesBackTheCollidersBelowIt) {
    test::TestWorld w;
    GameObject* ground = w.Create("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    GameObject* holder = w.Create("Holder");
    holder->transform().SetPosition({0, 3, 0});
    // The collider sits on a child with no body of its own, so it can only attach to one further
    // up.
    GameObject* part = w.Create("Part", &holder->transform());
    auto* box = part->AddComponent<BoxCollider>();
    box->SetSize({1, 1, 1});
    w.Step(2);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    auto* rb = holder->AddComponent<Rigidbody>();
    w.Step(1);
    EXPECT_EQ(box->attachedRigidbody(), rb);
    w.Step(120);  // fell onto the ground with its body
    // The box reaches 0.5 below the holder and the ground's top is at y = 0, so it rests near y =
    // 0.5, down from 3.
    EXPECT_LT(holder->transform().position().y, 1.0f);
    Engine::Get().DestroyImmediate(rb);
    w.Step(1);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    // The ground has a collider but no Rigidbody, so it doesn't count here.
    EXPECT_EQ(PhysicsWorld::Get().bodyCount(), 0);
}

}  // namespace
