// The world hands the proxy of a collider or body that left to the next one that enters,
// and queries fill lists the caller keeps. Nothing of the old owner, or of the list's old
// contents, may show through.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

struct Heard : Component {
    std::vector<std::string> log;
    std::vector<Collision> collisions;
    void OnTriggerEnter(Collider& o) override { log.push_back("enter:" + o.gameObject().name()); }
    void OnTriggerExit(Collider& o) override { log.push_back("exit:" + o.gameObject().name()); }
    void OnCollisionEnter(const Collision& c) override {
        log.push_back("collide:" + c.gameObject->name());
        collisions.push_back(c);
    }
};

class PhysicsReuseTest : public ::testing::Test {
protected:
    void SetUp() override { Layers::ResetMatrix(); }
    void TearDown() override { Layers::ResetMatrix(); }

    // `inactive`: set up before it enters the world, so that it takes a proxy as it is
    // (a setter called later would rebuild the shape anyway).
    GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, bool trigger = false,
                    bool inactive = false) {
        GameObject* g = world.Create(name);
        if (inactive) g->SetActive(false);
        g->transform().SetPosition(pos);
        auto* c = g->AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetTrigger(trigger);
        return g;
    }
    std::vector<std::string> Names(const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found) out.push_back(c ? c->gameObject().name() : "null");
        return out;
    }

    test::TestWorld world;
};

using Names_ = std::vector<std::string>;

// A big trigger sphere on its own layer, moving with a kinematic body, leaves; a small
// solid box without a body enters next (and takes its proxy): it is where and what it is.
TEST_F(PhysicsReuseTest, AColliderEnteringAfterAnotherLeftIsOnlyItself) {
    const int stones = Layers::NameToLayer("Stones");
    GameObject* zone = Box("Zone", {0, 0, 0}, {20, 4, 20}, true);
    auto* zoneHeard = zone->AddComponent<Heard>();

    GameObject* old = world.Create("Old");
    old->SetLayer(stones);
    old->transform().SetPosition({-5, 0, 0});
    auto* sphere = old->AddComponent<SphereCollider>();
    sphere->SetRadius(2);
    sphere->SetTrigger(true);
    old->AddComponent<Rigidbody>()->SetKinematic(true);
    GameObject* brick = Box("Brick", {-5, 0, 1.5f}, {0.4f, 0.4f, 0.4f});
    brick->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* brickHeard = brick->AddComponent<Heard>();
    world.StepSeconds(0.1);
    ASSERT_EQ(brickHeard->log, (Names_{"enter:Zone", "enter:Old"}));

    sphere->SetEnabled(false);
    EXPECT_EQ(brickHeard->log.back(), "exit:Old");
    GameObject* fresh = Box("Fresh", {5, 0, 0}, {1, 1, 1}, false, true);
    auto* freshBox = fresh->GetComponent<BoxCollider>();
    fresh->SetActive(true);
    world.StepSeconds(0.1);

    EXPECT_EQ(freshBox->attachedRigidbody(), nullptr) << "the old collider's body";
    EXPECT_EQ(brickHeard->log, (Names_{"enter:Zone", "enter:Old", "exit:Old"}))
        << "a solid static box does not touch a kinematic brick 10 m away";
    EXPECT_EQ(zoneHeard->log, (Names_{"enter:Old", "enter:Brick", "exit:Old", "enter:Fresh"}));

    const uint32_t all = Layers::Everything;
    const auto ignore = QueryTriggerInteraction::Ignore;
    // Solid (found while triggers are ignored), on the default layer, 1 m wide, at +5.
    EXPECT_TRUE(Physics::CheckSphere({5, 0, 0}, 0.1f, all, ignore));
    EXPECT_FALSE(Physics::CheckSphere({5, 0, 0}, 0.1f, Layers::Mask(stones), ignore));
    EXPECT_FALSE(Physics::CheckSphere({5, 0, 1.2f}, 0.1f, all, ignore)) << "the old sphere's size";
    EXPECT_FALSE(Physics::CheckSphere({-5, 0, 0}, 0.1f, Layers::Mask(stones), QueryTriggerInteraction::Collide))
        << "the old sphere is gone";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 5, 0}, math::Down, hit, 10, all, ignore));
    EXPECT_EQ(hit.collider, freshBox);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);

    // Enabled again, the old sphere takes a proxy too and is whole again.
    sphere->SetEnabled(true);
    world.StepSeconds(0.1);
    EXPECT_EQ(brickHeard->log.back(), "enter:Old");
    EXPECT_NE(sphere->attachedRigidbody(), nullptr);
    EXPECT_TRUE(Physics::CheckSphere({-5, 0, 1.8f}, 0.05f, Layers::Mask(stones), QueryTriggerInteraction::Collide));
}

// A dynamic body leaves mid-fall; the next body made takes its proxy and starts from its
// own object's pose, with its own collider only; the old colliders turn static.
TEST_F(PhysicsReuseTest, ABodyEnteringAfterAnotherLeftStartsFromItsOwnState) {
    Box("Ground", {0, -0.5f, 0}, {100, 1, 100});
    GameObject* falling = Box("Falling", {-10, 5, 0}, {1, 1, 1});
    auto* oldBody = falling->AddComponent<Rigidbody>();
    world.StepSeconds(0.5);
    ASSERT_LT(falling->transform().position().y, 4.5f);
    oldBody->SetEnabled(false);
    const Vector3 frozenAt = falling->transform().position();

    GameObject* next = Box("Next", {10, 0.5f, 0}, {1, 1, 1}, false, true);
    auto* heard = next->AddComponent<Heard>();
    auto* body = next->AddComponent<Rigidbody>();
    next->SetActive(true);
    EXPECT_EQ(math::Magnitude(body->velocity()), 0.0f);
    world.StepSeconds(1.0);

    EXPECT_EQ(falling->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    EXPECT_EQ(next->GetComponent<BoxCollider>()->attachedRigidbody(), body);
    EXPECT_EQ(falling->transform().position(), frozenAt) << "static now: nothing moves it";
    EXPECT_NEAR(next->transform().position().x, 10.0f, 0.05f);
    EXPECT_NEAR(next->transform().position().y, 0.5f, 0.05f) << "rests where it was put";
    // Its collision with the ground is heard once, with contacts under it, not under the old body.
    ASSERT_EQ(heard->log, (Names_{"collide:Ground"}));
    ASSERT_FALSE(heard->collisions[0].contacts.empty());
    for (const ContactPoint& p : heard->collisions[0].contacts) {
        EXPECT_NEAR(p.point.x, 10.0f, 0.6f);
        EXPECT_NEAR(p.point.y, 0.0f, 0.1f);
    }
}

// Contact lists of delivered collisions are used again: each collision gets only its own points.
TEST_F(PhysicsReuseTest, ReusedContactListsHoldOnlyTheirOwnCollisionsPoints) {
    Box("Ground", {0, -0.5f, 0}, {100, 1, 100});
    std::vector<Heard*> heard;
    for (int round = 0; round < 3; ++round) {
        const float x = -20.0f + 20.0f * static_cast<float>(round);
        GameObject* g = Box("Drop" + std::to_string(round), {x, 0.7f, 0}, {1, 1, 1}, false, true);
        heard.push_back(g->AddComponent<Heard>());
        g->AddComponent<Rigidbody>();
        g->SetActive(true);
        world.StepSeconds(0.5);
        ASSERT_EQ(heard.back()->log, (Names_{"collide:Ground"}));
        for (const ContactPoint& p : heard.back()->collisions[0].contacts) EXPECT_NEAR(p.point.x, x, 0.6f);
        g->SetActive(false);  // its collider's and body's proxies go back
    }
}

TEST_F(PhysicsReuseTest, OverlapIntoACallersListEmptiesItFirstAndMatchesTheReturnedList) {
    GameObject* a = Box("A", {0, 0, 0}, {1, 1, 1});
    Box("B", {0.8f, 0, 0}, {1, 1, 1});
    Box("T", {-0.8f, 0, 0}, {1, 1, 1}, true);
    Box("Far", {10, 0, 0}, {1, 1, 1});
    const uint32_t all = Layers::Everything;
    const auto collide = QueryTriggerInteraction::Collide;

    std::vector<Collider*> kept{nullptr, a->GetComponent<Collider>(), nullptr};
    Physics::OverlapSphere({0, 0, 0}, 1.0f, kept, all, collide);
    EXPECT_EQ(Names(kept), (Names_{"A", "B", "T"})) << "oldest first, nothing of before";
    EXPECT_EQ(kept, Physics::OverlapSphere({0, 0, 0}, 1.0f, all, collide));
    Physics::OverlapSphere({0, 0, 0}, 1.0f, kept, all, QueryTriggerInteraction::Ignore);
    EXPECT_EQ(Names(kept), (Names_{"A", "B"}));
    Physics::OverlapSphere({0, 50, 0}, 1.0f, kept);
    EXPECT_TRUE(kept.empty());

    // The fixed-size form stores what fits, oldest first, and leaves the rest of the array alone.
    std::array<Collider*, 2> two{};
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1.0f, two, all, collide), 2);
    EXPECT_EQ(Names({two.begin(), two.end()}), (Names_{"A", "B"}));
    std::array<Collider*, 4> four{};
    four.fill(a->GetComponent<Collider>());
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0.8f, 0, 0}, 0.2f, four, all, collide), 1);
    EXPECT_EQ(Names({four.begin(), four.end()}), (Names_{"B", "A", "A", "A"}));
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 50, 0}, 1.0f, four), 0);
}

}  // namespace
