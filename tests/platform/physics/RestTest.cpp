// Bodies at rest cost nothing, yet must come back to life whenever something changes
// around them: what they lie on goes, something hits them, something moves into a zone.
#include <gtest/gtest.h>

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

struct ZoneLog : Component {
    std::vector<std::string> log;
    void OnTriggerEnter(Collider& o) override { log.push_back("enter:" + o.gameObject().name()); }
    void OnTriggerExit(Collider& o) override { log.push_back("exit:" + o.gameObject().name()); }
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(log.begin(), log.end(), entry));
    }
};

class PhysicsRestTest : public ::testing::Test {
protected:
    void SetUp() override { Layers::ResetMatrix(); }
    void TearDown() override { Layers::ResetMatrix(); }

    GameObject* Brick(const std::string& name, Vector3 pos, bool kinematic) {
        GameObject* g = world.Create(name);
        g->transform().SetPosition(pos);
        g->AddComponent<BoxCollider>()->SetSize({0.6f, 0.3f, 0.6f});
        g->AddComponent<Rigidbody>()->SetKinematic(kinematic);
        return g;
    }
    void Ground() {
        GameObject* g = world.Create("Ground");
        g->transform().SetPosition({0, -0.5f, 0});
        g->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
    }

    test::TestWorld world;
};

// Loose bricks asleep on lying (kinematic) ones, side by side, and what happens next.
TEST_F(PhysicsRestTest, ASleepingBrickWakesWhenItsSupportGoesOrItIsHit) {
    enum Change { SupportColliderOff, SupportObjectOff, SupportMadeLoose, HitFromAbove, Nothing, Count };
    Ground();
    GameObject* supports[Count];
    GameObject* tops[Count];
    for (int c = 0; c < Count; ++c) {
        const float x = 6.0f * static_cast<float>(c);
        supports[c] = world.Create("Support");
        supports[c]->transform().SetPosition({x, 0.45f, 0});
        supports[c]->AddComponent<BoxCollider>()->SetSize({0.6f, 0.9f, 0.6f});
        supports[c]->AddComponent<Rigidbody>()->SetKinematic(true);
        tops[c] = Brick("Top", {x, 1.06f, 0}, false);
    }
    auto asleep = [&] {
        for (GameObject* t : tops)
            if (!t->GetComponent<Rigidbody>()->IsSleeping()) return false;
        return true;
    };
    ASSERT_TRUE(world.StepUntil(asleep, 120 * 4));
    world.StepSeconds(0.5);
    ASSERT_TRUE(asleep()) << "nothing changed: they stay asleep";

    supports[SupportColliderOff]->GetComponent<BoxCollider>()->SetEnabled(false);
    supports[SupportObjectOff]->SetActive(false);
    // Let loose and pushed aside, as a heap is picked apart from below.
    auto* loose = supports[SupportMadeLoose]->GetComponent<Rigidbody>();
    loose->SetKinematic(false);
    loose->SetVelocity({4, 0, 0});
    Brick("Falling", {6.0f * static_cast<float>(HitFromAbove) + 0.25f, 2.5f, 0}, false);

    Vector3 before[Count];
    for (int c = 0; c < Count; ++c) before[c] = tops[c]->transform().position();
    auto* hit = tops[HitFromAbove]->GetComponent<Rigidbody>();
    EXPECT_TRUE(world.StepUntil([&] { return !hit->IsSleeping(); }, 120)) << "the hit woke it";
    world.StepSeconds(1.5);
    for (int c : {SupportColliderOff, SupportObjectOff, SupportMadeLoose}) {
        SCOPED_TRACE(c);
        const float y = tops[c]->transform().position().y;
        EXPECT_LT(y, 0.5f) << "it fell when its support went";
        EXPECT_GT(y, 0.1f) << "and landed on the ground, not in it";
    }
    EXPECT_GT(tops[HitFromAbove]->transform().position().y, 0.9f) << "still on its support";
    EXPECT_NEAR(tops[Nothing]->transform().position().y, before[Nothing].y, 1e-4f);
    EXPECT_TRUE(tops[Nothing]->GetComponent<Rigidbody>()->IsSleeping());
}

// One brick kept moving must not keep the bricks it touches awake (Bullet sleeps whole
// islands of touching bodies at once); the one it moves over still carries it.
TEST_F(PhysicsRestTest, ABrickAtRestSleepsWhileTheBrickOnItKeepsSliding) {
    Ground();
    GameObject* below = world.Create("Below");
    below->transform().SetPosition({0, 0.15f, 0});
    below->AddComponent<BoxCollider>()->SetSize({3, 0.3f, 1});
    auto* belowBody = below->AddComponent<Rigidbody>();
    belowBody->SetMass(5);
    GameObject* slider = Brick("Slider", {-1.0f, 0.46f, 0}, false);
    auto* sliderBody = slider->GetComponent<Rigidbody>();
    world.StepSeconds(0.5);
    bool belowSlept = false;
    for (int i = 0; i < 60; ++i) {  // half a second of sliding across the top
        sliderBody->SetVelocity({2, 0, 0});
        world.Step();
        belowSlept = belowSlept || belowBody->IsSleeping();
    }
    EXPECT_TRUE(belowSlept);
    EXPECT_FALSE(sliderBody->IsSleeping());
    EXPECT_GT(slider->transform().position().y, 0.4f) << "the sleeping one still holds it up";
    EXPECT_GT(slider->transform().position().x, -0.2f);
}

// Slow motion is damped away at rest, but never what gravity adds to a body let go.
TEST_F(PhysicsRestTest, ABodyLetGoAtRestInTheAirFallsAtGravitysPace) {
    GameObject* held = Brick("Held", {0, 5, 0}, true);
    auto* rb = held->GetComponent<Rigidbody>();
    world.StepSeconds(1.0);  // held long enough for a kinematic body to count as resting
    rb->SetKinematic(false);
    const float y0 = held->transform().position().y;
    world.StepSeconds(0.5);
    const float fallen = y0 - held->transform().position().y;
    EXPECT_NEAR(fallen, 0.5f * 9.81f * 0.25f, 0.15f);
}

// Zones that never move meet what moves into them, whatever moves it, and keep what
// sleeps inside them.
TEST_F(PhysicsRestTest, AStillZoneHearsBodiesMovedOrFallingIntoItAndKeepsSleepersInside) {
    Ground();
    GameObject* zone = world.Create("Zone");
    zone->transform().SetPosition({0, 1, 0});
    auto* box = zone->AddComponent<BoxCollider>();
    box->SetSize({3, 2, 3});
    box->SetTrigger(true);
    auto* log = zone->AddComponent<ZoneLog>();
    GameObject* lying = Brick("Lying", {8, 0.15f, 0}, true);
    GameObject* dropped = Brick("Dropped", {-0.5f, 3, 0}, false);
    auto* droppedBody = dropped->GetComponent<Rigidbody>();
    world.StepSeconds(1.0);  // long enough for the zone to count as settled in the broadphase
    ASSERT_TRUE(world.StepUntil([&] { return droppedBody->IsSleeping(); }, 120 * 4));
    EXPECT_EQ(log->Count("enter:Dropped"), 1);
    world.StepSeconds(1.0);
    EXPECT_EQ(log->Count("exit:Dropped"), 0) << "a sleeper inside stays inside";

    lying->transform().SetPosition({0.8f, 0.15f, 0});
    world.StepSeconds(0.1);
    EXPECT_EQ(log->Count("enter:Lying"), 1);
    lying->transform().SetPosition({8, 0.15f, 0});
    world.StepSeconds(0.1);
    EXPECT_EQ(log->Count("exit:Lying"), 1);
    // Set again where it already is: nothing to hear.
    for (int i = 0; i < 10; ++i) {
        lying->transform().SetPosition({8, 0.15f, 0});
        world.Step();
    }
    EXPECT_EQ(log->Count("enter:Lying"), 1);
    EXPECT_EQ(log->Count("exit:Lying"), 1);
}

}  // namespace
