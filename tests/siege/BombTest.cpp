/*
 * Takes a fuse bomb through its whole life in a stepped test world and checks a ballistic launch
 * against the equations of motion. The bomb test builds its bomb by hand, activates it once its
 * fields are set, then steps time to points on either side of each expected change, so the checks
 * depend on their order and on the summed times. The launch test needs no stepping: it puts the
 * returned velocity and time back into the formula for constant gravity.
 */
#include <gtest/gtest.h>

#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "SiegeScene.h"
#include "siege/FuseBomb.h"
#include "siege/LaunchSystem.h"
#include "support/MathAsserts.h"

using namespace platform;
using namespace siegetest;

namespace {

// Gravity is off, so a velocity gained in the bomb test comes from the blast.
Rigidbody* Body(test::TestWorld& world, Vector3 at) {
    GameObject* g = world.Create("Body");
    g->transform().SetPosition(at);
    g->AddComponent<BoxCollider>();
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    return rb;
}

}  // namespace

TEST(FuseBombs, LightsGlowsThenBlowsNearbyBodiesAway) {
    test::TestWorld world;
    Rigidbody* nearBody = Body(world, {2, 0, 0});
    Rigidbody* farBody = Body(world, {12, 0, 0});

    GameObject* g = world.Create("Bomb");
    // The bomb stays inactive until its fields are filled; the times below count from the later
    // SetActive(true).
    g->SetActive(false);
    GameObject* spark = world.Create("Spark", &g->transform());
    spark->SetActive(false);
    GameObject* ring = world.Create("Ring", &g->transform());
    auto* body = world.Create("Body", &g->transform())->AddComponent<MeshRenderer>();
    body->SetSharedMaterials({std::make_shared<Material>("Stone"), std::make_shared<Material>("Glow")});
    auto* trigger = g->AddComponent<SphereCollider>();
    trigger->SetTrigger(true);
    trigger->SetEnabled(false);
    auto* bomb = g->AddComponent<FuseBomb>();
    bomb->domb = spark;
    bomb->ring = ring;
    bomb->Collider = trigger;
    bomb->MeshRenderer = body;
    // One body, at 2 units, is inside this radius; the other, at 12, is well outside.
    bomb->radius = 5;
    bomb->powerForce = 400;
    g->transform().SetRotation(math::Euler(0, 0, 30));
    g->SetActive(true);
    // The burst destroys the bomb, so its end is read through this reference; g and its components
    // must not be used afterwards.
    Ref<GameObject> ref(g);

    // Checks at 0.9 s and 1.1 s bracket the moment the trigger and the spark come on.
    world.StepSeconds(0.9);
    EXPECT_FALSE(trigger->enabled());
    EXPECT_FALSE(spark->activeSelf());
    test::ExpectSameRotation(ring->transform().rotation(), math::Identity);  // the marker keeps facing up
    world.StepSeconds(0.2);
    EXPECT_TRUE(trigger->enabled());
    EXPECT_TRUE(spark->activeSelf());
    world.StepSeconds(2.8);  // 3.9 s: glowing, not yet burst
    ASSERT_TRUE(ref);
    Color glow = body->MaterialForSlot(1)->GetColor("_EmissionColor");
    EXPECT_NEAR(glow.r, bomb->EmissionBlowColor.r, 0.05f);
    EXPECT_NEAR(glow.g, bomb->EmissionBlowColor.g, 0.05f);
    EXPECT_NEAR(math::Magnitude(nearBody->velocity()), 0, 1e-4f);
    world.StepSeconds(0.3);
    EXPECT_FALSE(ref);
    world.StepSeconds(0.1);
    EXPECT_GT(nearBody->velocity().x, 0.1f);  // pushed away from the bomb
    EXPECT_NEAR(math::Magnitude(farBody->velocity()), 0, 1e-4f);
}

TEST(LaunchSystems, TheArcMeetsTheTargetAfterItsTime) {
    test::TestWorld world;
    GameObject* ball = world.Create("Ball");
    ball->transform().SetPosition({1, 2, 3});
    const float g = -9.81f;
    const Vector3 target{9, 0.5f, -4};
    LaunchSystem::LaunchData d = LaunchSystem::CalculateLaunchData(target, ball->transform(), 3, g);
    const Vector3 v = d.initialVelocity;
    const float t = d.timeToTarget;
    // With a rise of 3 the upward speed is about 7.67; climbing takes 0.78 s and falling 4.5 units
    // 0.96 s, so t is about 1.74 s.
    Vector3 landed = ball->transform().position() + v * t + Vector3(0, 0.5f * g * t * t, 0);
    test::ExpectNear(landed, target, 1e-3f);
    // The top of the arc is _h above the start.
    float tTop = -v.y / g;
    EXPECT_NEAR(v.y * tTop + 0.5f * g * tTop * tTop, 3, 1e-3f);
    // Without a gravity argument the physics settings' is used.
    LaunchSystem::LaunchData fromSettings = LaunchSystem::CalculateLaunchData(target, ball->transform(), 3);
    float settings = LaunchSystem::Gravity().y;
    ASSERT_LT(settings, 0);
    // The climb of 3 plus the fall from the top at 2 + 3 = 5 down to 0.5.
    EXPECT_NEAR(fromSettings.timeToTarget,
                std::sqrt(-2 * 3 / settings) + std::sqrt(2 * (target.y - 2 - 3) / settings), 1e-4f);
}
