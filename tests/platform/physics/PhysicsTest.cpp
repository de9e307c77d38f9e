/*
 * Builds small scenes of colliders, bodies and character controllers, steps them, and checks
 * positions, query results and contact callbacks. The fixture's helpers place boxes, balls and a
 * ground, and Recorder components log callbacks by object name so that whole sequences can be
 * compared. Most tests change the scene, step the world and then read; a few read without a step
 * to prove that a change shows at once. The layer matrix is global, so the fixture resets it
 * before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Writes down every contact callback its object receives.
struct Recorder : Component {
    std::vector<std::string> log;
    std::vector<Collision> collisions;
    std::vector<ControllerColliderHit> hits;
    // Makes the object destroy itself from inside its own trigger callback. The entry is logged
    // first, so the log still shows what set it off.
    bool destroySelfOnEnter = false;
    void OnTriggerEnter(Collider& o) override {
        log.push_back("enter:" + o.gameObject().name());
        if (destroySelfOnEnter) Destroy(&gameObject());
    }
    void OnTriggerExit(Collider& o) override { log.push_back("exit:" + o.gameObject().name()); }
    void OnCollisionEnter(const Collision& c) override {
        // Logs the object the other collider sits on, which may be a child of the object that owns
        // the body.
        log.push_back("collide:" + c.gameObject->name());
        collisions.push_back(c);
    }
    void OnControllerColliderHit(const ControllerColliderHit& h) override { hits.push_back(h); }
    // Matches whole entries only, so both the kind of event and the full object name must be
    // equal.
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(log.begin(), log.end(), entry));
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { Layers::ResetMatrix(); }
    void TearDown() override { Layers::ResetMatrix(); }

    // Makes a collider without a body, so it stays put unless a test moves it or adds a Rigidbody.
    GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, bool trigger = false) {
        GameObject* g = world.Create(name);
        g->transform().SetPosition(pos);
        auto* c = g->AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetTrigger(trigger);
        return g;
    }
    // Centred at -0.5 with height 1, so its top is at y = 0 and a resting object's centre height
    // equals half its own height.
    GameObject* Ground() { return Box("Ground", {0, -0.5f, 0}, {100, 1, 100}); }
    GameObject* Ball(const std::string& name, Vector3 pos, float radius = 0.5f) {
        GameObject* g = world.Create(name);
        g->transform().SetPosition(pos);
        g->AddComponent<SphereCollider>()->SetRadius(radius);
        g->AddComponent<Rigidbody>();
        return g;
    }

    test::TestWorld world;
};

TEST_F(PhysicsTest, BodyFallingThroughTriggerEntersAndExitsOnce) {
    // The zone spans y from 4.5 to 5.5, so a ball of radius 0.3 overlaps it between 5.8 and 4.2.
    // Falling from 10 it passes through once, and both sides must hear exactly one enter and one
    // exit.
    GameObject* zone = Box("Zone", {0, 5, 0}, {4, 1, 4}, true);
    auto* zoneRec = zone->AddComponent<Recorder>();
    GameObject* ball = Ball("Ball", {0, 10, 0}, 0.3f);
    auto* ballRec = ball->AddComponent<Recorder>();
    world.StepSeconds(3);
    EXPECT_LT(ball->transform().position().y, 0);
    EXPECT_EQ(zoneRec->log, (std::vector<std::string>{"enter:Ball", "exit:Ball"}));
    EXPECT_EQ(ballRec->log, (std::vector<std::string>{"enter:Zone", "exit:Zone"}));
}

TEST_F(PhysicsTest, ContactsReachTheBodyObjectWhenTheColliderSitsOnAChild) {
    Ground()->AddComponent<Recorder>();
    GameObject* parent = world.Create("Crate");
    parent->transform().SetPosition({0, 3, 0});
    parent->AddComponent<Rigidbody>();
    auto* parentRec = parent->AddComponent<Recorder>();
    // Only the child has a collider and only the parent has a body. A contact must reach both
    // recorders, while the ground sees the child's name.
    GameObject* child = world.Create("CrateShell", &parent->transform());
    child->AddComponent<BoxCollider>();
    auto* childRec = child->AddComponent<Recorder>();
    world.StepSeconds(2);
    auto* groundRec = world.Find("Ground")->GetComponent<Recorder>();
    EXPECT_EQ(groundRec->Count("collide:CrateShell"), 1);
    EXPECT_EQ(childRec->Count("collide:Ground"), 1);
    EXPECT_EQ(parentRec->Count("collide:Ground"), 1);
    ASSERT_EQ(childRec->collisions.size(), 1u);
    // Falling 2.5 m onto the ground is a real knock, pushing the crate up.
    EXPECT_GT(childRec->collisions[0].impulse.y, 1.0f);
    // The ground has no body, so the crate's side gets null here. In the ground's record the body
    // is the parent's, although the collider that touched is the child's.
    EXPECT_EQ(childRec->collisions[0].rigidbody, nullptr);
    ASSERT_EQ(groundRec->collisions.size(), 1u);
    EXPECT_EQ(groundRec->collisions[0].rigidbody, parent->GetComponent<Rigidbody>());
    EXPECT_NEAR(parent->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, LayerMatrixFiltersContactsAndChangesTakeEffectAtOnce) {
    const int stones = Layers::NameToLayer("Stones");
    const int ground = Layers::NameToLayer("Ground");
    // Switches off only this pair of layers. The second ball keeps its default layer and so still
    // lands, as a control for the first.
    Layers::SetCollision(stones, ground, false);
    GameObject* floor = Ground();
    floor->SetLayer(ground);
    GameObject* a = Ball("Ghost", {0, 2, 0});
    a->SetLayer(stones);
    GameObject* b = Ball("Solid", {3, 2, 0});
    world.StepSeconds(1.5);
    EXPECT_LT(a->transform().position().y, -1.0f) << "a stone passes through the ground";
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.05f);

    // The resting ball leaves the ground's layers: it drops at once.
    b->SetLayer(stones);
    // The ball was at rest and has to start falling again without any push, so the layer change
    // alone must end its support.
    world.StepSeconds(0.5);
    EXPECT_LT(b->transform().position().y, 0.0f);
}

TEST_F(PhysicsTest, DroppedBoxComesToRestAndSleeps) {
    Ground();
    GameObject* brick = world.Create("Brick");
    brick->transform().SetPosition({0, 2, 0});
    // Tilted on all three axes, so the brick lands on a corner or edge and has to tip over before
    // it can settle.
    brick->transform().SetEulerAngles({20, 30, 10});
    brick->AddComponent<BoxCollider>()->SetSize({0.6f, 0.3f, 0.3f});
    auto* rb = brick->AddComponent<Rigidbody>();
    EXPECT_FALSE(rb->IsSleeping());
    // Allows at most 480 steps, which is 4 s at 120 steps a second.
    EXPECT_TRUE(world.StepUntil([&] { return rb->IsSleeping(); }, 120 * 4));
    EXPECT_LT(math::Magnitude(rb->velocity()), 0.05f);
    const float y = brick->transform().position().y;
    // The bounds accept whichever face it ends up on: lying flat the centre is at 0.15, standing
    // on end at 0.3.
    EXPECT_GT(y, 0.1f);
    EXPECT_LT(y, 0.35f);
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
}

// Runs the same spill for the sleep test and the determinism test. Start positions, turns and
// velocities come from the index alone, with no random numbers, so two runs can be compared
// exactly. Positions come back in creation order, and allAsleep must point to a bool, as it is
// written without a check.
std::vector<Vector3> SpillStack(test::TestWorld& world, double seconds, bool* allAsleep) {
    GameObject* ground = world.Create("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
    std::vector<Rigidbody*> bodies;
    // A carried stack of 20 spilled at once: tossed outward, each a little turned.
    for (int i = 0; i < 20; ++i) {
        // Bricks start 0.35 apart in height, a little more than their thickness of 0.3, from y = 1
        // up to 7.65 for the last one.
        const float fi = static_cast<float>(i);
        GameObject* b = world.Create("Brick");
        b->transform().SetPosition(
            {0.1f * static_cast<float>(i % 3), 1.0f + 0.35f * fi, 0.1f * static_cast<float>(i % 2)});
        b->transform().SetEulerAngles({0, 29.0f * fi, 3.0f * static_cast<float>(i % 3)});
        b->AddComponent<BoxCollider>()->SetSize({0.6f, 0.3f, 0.3f});
        auto* rb = b->AddComponent<Rigidbody>();
        // Each brick goes sideways at 1.5, with the direction turning by 0.9 radians from one to
        // the next, so the stack bursts apart in all directions.
        rb->SetVelocity({1.5f * std::cos(0.9f * fi), 1.0f, 1.5f * std::sin(0.9f * fi)});
        bodies.push_back(rb);
    }
    world.StepSeconds(seconds);
    *allAsleep = true;
    std::vector<Vector3> out;
    // One brick still awake is enough to turn the result false.
    for (auto* rb : bodies) {
        *allAsleep = *allAsleep && rb->IsSleeping();
        out.push_back(rb->transform().position());
    }
    return out;
}

TEST_F(PhysicsTest, SpilledStackSleepsWithinAFewSeconds) {
    bool asleep = false;
    SpillStack(world, 3.0, &asleep);
    EXPECT_TRUE(asleep);
}

// Does not use the fixture, since it needs two separate worlds, so it resets the layer matrix
// itself.
TEST(PhysicsDeterminism, SameSceneGivesTheSameResult) {
    Layers::ResetMatrix();
    bool asleep = false;
    std::vector<Vector3> first, second;
    {
        // The block ends this world before the second is created, so both runs start from nothing.
        test::TestWorld world;
        first = SpillStack(world, 1.0, &asleep);
    }
    {
        test::TestWorld world;
        second = SpillStack(world, 1.0, &asleep);
    }
    ASSERT_EQ(first.size(), second.size());
    // Compared without a tolerance: the same scene must give identical positions, not just close
    // ones.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
}

TEST_F(PhysicsTest, ExplosionPushesNearbyBodiesOutwardAndUp) {
    Ground();
    std::vector<Rigidbody*> near;
    // Balls of radius 0.5 placed at y = 0.5 already rest on the ground, 1.5 from the centre of the
    // blast.
    for (Vector3 p : {Vector3{1.5f, 0.5f, 0}, Vector3{-1.5f, 0.5f, 0}, Vector3{0, 0.5f, 1.5f}}) {
        near.push_back(Ball("Near", p)->GetComponent<Rigidbody>());
    }
    // At 20 units it lies well outside the blast radius of 5. It gets the same call as the others
    // and must stay still.
    auto* far = Ball("Far", {20, 0.5f, 0})->GetComponent<Rigidbody>();
    world.StepSeconds(0.5);
    for (auto* rb : near) rb->AddExplosionForce(8, {0, 0.5f, 0}, 5, 1, ForceMode::Impulse);
    far->AddExplosionForce(8, {0, 0.5f, 0}, 5, 1, ForceMode::Impulse);
    world.StepSeconds(0.1);
    for (auto* rb : near) {
        // The outward direction is taken from where the body is now and flattened, so the dot
        // product below is its horizontal speed away from the centre.
        Vector3 out = math::Normalized(Vector3{rb->position().x, 0, rb->position().z});
        Vector3 v = rb->velocity();
        EXPECT_GT(math::Dot(Vector3{v.x, 0, v.z}, out), 1.0f);
        EXPECT_GT(v.y, 0.5f);
    }
    EXPECT_LT(math::Magnitude(far->velocity()), 0.01f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndFallsOnceDynamic) {
    Ground();
    GameObject* brick = Box("Brick", {0, 3, 0}, {0.5f, 0.5f, 0.5f});
    auto* rb = brick->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    world.StepSeconds(0.5);
    // Half a second without falling shows that gravity does not act on a kinematic body.
    EXPECT_FLOAT_EQ(brick->transform().position().y, 3.0f);
    brick->transform().SetPosition({2, 4, 0});
    world.StepSeconds(0.1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 10, 0}, math::Down, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Brick");
    // The brick's centre is at 4 and its half height is 0.25. Hitting it at 4.25 shows that the
    // collider moved along with the transform.
    EXPECT_NEAR(hit.point.y, 4.25f, 0.01f);
    rb->SetKinematic(false);
    world.StepSeconds(1.5);
    // It must fall from the place it was moved to, so x stays at 2 while y comes to rest at half
    // its height.
    EXPECT_NEAR(brick->transform().position().y, 0.25f, 0.05f);
    EXPECT_NEAR(brick->transform().position().x, 2.0f, 0.05f);
}

// A brick picked up loses its collider and rides on its carrier; let go, it gets them back
// and must fall from where it was carried to, not from where it was picked up.
TEST_F(PhysicsTest, CarriedBrickWithoutColliderFallsFromWhereItIsLetGo) {
    Ground();
    GameObject* carrier = world.Create("Carrier");
    carrier->transform().SetPosition({0, 2, 0});
    GameObject* brick = Box("Brick", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    auto* rb = brick->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    world.StepSeconds(0.2);
    // The collider goes off before the brick is attached, so during the carry the body has no
    // shape and only its transform moves.
    brick->GetComponent<BoxCollider>()->SetEnabled(false);
    brick->transform().SetParent(&carrier->transform());
    brick->transform().SetLocalPosition({0, 0.5f, 0});
    for (int i = 1; i <= 120; ++i) {
        // Ends at x = 0.05 * 120 = 6, with the brick riding 0.5 above the carrier.
        carrier->transform().SetPosition({0.05f * static_cast<float>(i), 2, 0});
        world.Step();
    }
    EXPECT_NEAR(rb->position().x, 6.0f, 1e-4f) << "a carried body is where its transform is";
    RaycastHit hit;
    // The ray stops at y = 1, past the brick at 2.5 but short of the ground at 0. A hit could
    // therefore only come from a brick whose collider is still active.
    EXPECT_FALSE(Physics::Raycast({6, 10, 0}, math::Down, hit, 9.0f)) << "nothing to hit while carried";
    // Detached first, so the brick keeps its carried world position, then given its collider back,
    // and only then made dynamic. Falling begins with a shape in place to land on.
    brick->transform().SetParent(nullptr);
    brick->GetComponent<BoxCollider>()->SetEnabled(true);
    rb->SetKinematic(false);
    world.StepSeconds(1.5);
    EXPECT_NEAR(brick->transform().position().x, 6.0f, 0.05f);
    EXPECT_NEAR(brick->transform().position().y, 0.25f, 0.05f);
    // This ray has no length limit given and could reach the ground, so the name check shows that
    // the brick is back on top of it.
    ASSERT_TRUE(Physics::Raycast({6, 10, 0}, math::Down, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Brick");
}

TEST_F(PhysicsTest, DisablingAColliderOrObjectEndsItsOverlapsWithExits) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* zoneRec = zone->AddComponent<Recorder>();
    GameObject* a = Box("A", {0, 0, 0}, {1, 1, 1});
    a->AddComponent<Rigidbody>()->SetKinematic(true);
    GameObject* b = Box("B", {1, 0, 0}, {1, 1, 1});
    b->AddComponent<Rigidbody>()->SetKinematic(true);
    world.StepSeconds(0.1);
    EXPECT_EQ(zoneRec->Count("enter:A"), 1);
    EXPECT_EQ(zoneRec->Count("enter:B"), 1);

    a->GetComponent<BoxCollider>()->SetEnabled(false);
    // There is no step after switching the collider off: the exit must arrive within the call
    // itself. The same holds for SetActive below.
    EXPECT_EQ(zoneRec->Count("exit:A"), 1);
    b->SetActive(false);
    EXPECT_EQ(zoneRec->Count("exit:B"), 1);
    // Later steps must not report the same exits a second time.
    world.StepSeconds(0.2);
    EXPECT_EQ(zoneRec->Count("exit:A"), 1);
    EXPECT_EQ(zoneRec->Count("exit:B"), 1);

    // Back on: a fresh overlap, entered once.
    a->GetComponent<BoxCollider>()->SetEnabled(true);
    world.StepSeconds(0.2);
    // The log is never cleared, so 2 means one new enter after the first.
    EXPECT_EQ(zoneRec->Count("enter:A"), 2);
}

TEST_F(PhysicsTest, MovedStaticTriggerFindsRestingBricks) {
    Ground();
    // A lying brick (kinematic) and a dropped one that has gone to sleep.
    GameObject* lying = Box("Lying", {5, 0.15f, 0}, {0.6f, 0.3f, 0.3f});
    lying->AddComponent<Rigidbody>()->SetKinematic(true);
    GameObject* dropped = Box("Dropped", {10, 0.5f, 0}, {0.6f, 0.3f, 0.3f});
    auto* droppedBody = dropped->AddComponent<Rigidbody>();
    // The test needs a sleeping body, so it stops here if the brick never settles, instead of
    // going on with an awake one.
    ASSERT_TRUE(world.StepUntil([&] { return droppedBody->IsSleeping(); }, 120 * 4));
    // A fighter without a body carries its collect trigger across both.
    GameObject* fighter = world.Create("Fighter");
    auto* collect = fighter->AddComponent<SphereCollider>();
    collect->SetTrigger(true);
    auto* rec = fighter->AddComponent<Recorder>();
    // Moves from x = 0 to 15 in steps of 0.1, passing the brick at 5 and the one at 10. Neither of
    // them moves, so the overlaps have to be found from the trigger's side.
    for (int i = 0; i <= 150; ++i) {
        fighter->transform().SetPosition({0.1f * static_cast<float>(i), 0.45f, 0});
        world.Step();
    }
    EXPECT_EQ(rec->Count("enter:Lying"), 1);
    EXPECT_EQ(rec->Count("exit:Lying"), 1);
    EXPECT_EQ(rec->Count("enter:Dropped"), 1);
    EXPECT_EQ(rec->Count("exit:Dropped"), 1);
    // The trigger stays in contact with the ground for the whole walk, so a second enter would
    // mean the overlap had been dropped and found again.
    EXPECT_EQ(rec->Count("enter:Ground"), 1) << "the ground is a collider like any other";
}

TEST_F(PhysicsTest, ObjectDestroyedInsideItsCallbackIsSafe) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* zoneRec = zone->AddComponent<Recorder>();
    zoneRec->destroySelfOnEnter = true;
    // The pick-ups sit at x = 0, 0.5 and 1, all within the zone's reach of 2, so several overlaps
    // begin together while the first callback already destroys the zone.
    for (int i = 0; i < 3; ++i) {
        GameObject* g = Box("Pickup" + std::to_string(i), {0.5f * i, 0, 0}, {0.5f, 0.5f, 0.5f});
        g->AddComponent<Rigidbody>()->SetKinematic(true);
        g->AddComponent<Recorder>();
    }
    world.StepSeconds(0.2);
    EXPECT_EQ(world.Find("Zone"), nullptr);
    // Each pick-up heard the zone arrive and then leave with its destruction.
    for (int i = 0; i < 3; ++i) {
        auto* rec = world.Find("Pickup" + std::to_string(i))->GetComponent<Recorder>();
        // Not every pick-up has to hear the zone, since it may be gone before their turn. What
        // must hold is that each enter is matched by an exit.
        EXPECT_LE(rec->Count("enter:Zone"), 1);
        EXPECT_EQ(rec->Count("enter:Zone"), rec->Count("exit:Zone"));
    }
}

TEST_F(PhysicsTest, LiveRadiusChangeStartsAnOverlap) {
    GameObject* fighter = world.Create("Fighter");
    auto* collect = fighter->AddComponent<SphereCollider>();
    collect->SetTrigger(true);
    collect->SetRadius(0.5f);
    auto* rec = fighter->AddComponent<Recorder>();
    // The near face is at x = 1.3, out of reach for a radius of 0.5 and well inside a radius of 2.
    GameObject* brick = Box("Brick", {1.5f, 0, 0}, {0.4f, 0.4f, 0.4f});
    brick->AddComponent<Rigidbody>()->SetKinematic(true);
    world.StepSeconds(0.1);
    EXPECT_TRUE(rec->log.empty());
    // Nothing moves in this test, so the enter and the later exit can come only from the change of
    // radius.
    collect->SetRadius(2);
    world.StepSeconds(0.1);
    EXPECT_EQ(rec->log, (std::vector<std::string>{"enter:Brick"}));
    collect->SetRadius(0.5f);
    world.StepSeconds(0.1);
    EXPECT_EQ(rec->log, (std::vector<std::string>{"enter:Brick", "exit:Brick"}));
}

TEST_F(PhysicsTest, WorldScaleAppliesToShapes) {
    GameObject* root = world.Create("Root");
    root->transform().SetLocalScale({2, 2, 2});
    GameObject* ball = world.Create("Ball", &root->transform());
    ball->transform().SetLocalPosition({1, 0, 0});          // world x = 2
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);  // world radius 1
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 0, 0}, math::Left, hit));
    // The ball's right edge is at 2 + 1 = 3. With the scale back at 1, centre and radius both
    // halve, which gives 1 + 0.5.
    EXPECT_NEAR(hit.point.x, 3.0f, 0.01f);
    root->transform().SetLocalScale({1, 1, 1});
    ASSERT_TRUE(Physics::Raycast({10, 0, 0}, math::Left, hit));
    EXPECT_NEAR(hit.point.x, 1.5f, 0.01f);
}

TEST_F(PhysicsTest, BodyGrowingOnTheGroundRestsOnItsNewSize) {
    Ground();
    GameObject* brick = Box("Brick", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    auto* rb = brick->AddComponent<Rigidbody>();
    world.StepSeconds(0.5);
    for (int i = 1; i <= 24; ++i) {  // scale up over 0.2 s
        // Goes from just above 1 to 2, so the brick ends 1 unit tall. Its lower face grows into
        // the ground with each change, and the body must be pushed up to a centre height of 0.5.
        float s = 1 + static_cast<float>(i) / 24.0f;
        brick->transform().SetLocalScale({s, s, s});
        world.Step();
    }
    world.StepSeconds(1.5);
    EXPECT_NEAR(brick->transform().position().y, 0.5f, 0.05f);
    // The body must also settle again, so the size change may not leave it jittering.
    EXPECT_TRUE(rb->IsSleeping());
}

// Scale tweens change a shape every frame; the world must follow each step, for the
// children of a body (offsets grow with it) as for a zone alone.
TEST_F(PhysicsTest, ScaleChangesEveryFrameMoveChildrenAndZones) {
    GameObject* crate = world.Create("Crate");
    crate->AddComponent<Rigidbody>()->SetKinematic(true);
    GameObject* shell = world.Create("Shell", &crate->transform());
    shell->transform().SetLocalPosition({1, 0, 0});
    shell->AddComponent<BoxCollider>();
    GameObject* zone = world.Create("Zone");
    zone->transform().SetPosition({0, 0, 10});
    auto* sphere = zone->AddComponent<SphereCollider>();
    sphere->SetTrigger(true);
    sphere->SetRadius(0.5f);
    auto* rec = zone->AddComponent<Recorder>();
    // Its near face is at x = 1.3, while the zone's radius starts at 0.5, so there is no overlap
    // yet.
    GameObject* brick = Box("Brick", {1.5f, 0, 10}, {0.4f, 0.4f, 0.4f});
    brick->AddComponent<Rigidbody>()->SetKinematic(true);
    world.Step();
    // Returns -1 on a miss, a value none of the checks expect, so a miss fails the comparison. The
    // ray runs along z = 0 and does not meet the zone or the brick at z = 10.
    auto hitX = [] {
        RaycastHit hit;
        return Physics::Raycast({10, 0, 0}, math::Left, hit) ? hit.point.x : -1.0f;
    };
    EXPECT_NEAR(hitX(), 1.5f, 0.01f);
    for (int i = 1; i <= 12; ++i) {
        const float s = 1 + static_cast<float>(i) / 12.0f;
        crate->transform().SetLocalScale(Vector3(s));
        // Grows to a factor of 4, so the radius goes from 0.5 to 2 and reaches the brick along the
        // way.
        zone->transform().SetLocalScale(Vector3(s * s));
        world.Step();
    }
    EXPECT_NEAR(hitX(), 3.0f, 0.01f);  // the child's centre at 2, its half size 1
    // A single enter over twelve changes of size: reshaping the zone must not end the overlap and
    // start it again.
    EXPECT_EQ(rec->log, (std::vector<std::string>{"enter:Brick"}));
    crate->transform().SetLocalScale(Vector3(0.5f));
    zone->transform().SetLocalScale(Vector3(1));
    world.StepSeconds(0.1);  // a fixed step or more
    // At half scale the child's centre is at 0.5 and its half size is 0.25.
    EXPECT_NEAR(hitX(), 0.75f, 0.01f);
    EXPECT_EQ(rec->log, (std::vector<std::string>{"enter:Brick", "exit:Brick"}));
}

TEST_F(PhysicsTest, EachShapeIsWhereItsSettingsPutIt) {
    struct Case {
        // Serves as the object's name as well as the failure text, so the name check shows that
        // the ray met the shape of this case.
        const char* what;
        std::function<void(GameObject*)> make;
        // Half the extent along x plus any offset. The off-centre box gives 2 + 0.5, the capsule
        // along x gives 4 / 2, and the rotated box has its length of 3 turned from z to x, which
        // gives 1.5.
        float expectedX;  // where a ray coming down the x axis from +20 meets it
    } cases[] = {
        {"box",
         [](GameObject* g) {
             g->AddComponent<BoxCollider>()->SetSize({3, 1, 1});
         },
         1.5f},
        {"box off centre",
         [](GameObject* g) {
             auto* b = g->AddComponent<BoxCollider>();
             b->SetCenter({2, 0, 0});
         },
         2.5f},
        {"sphere", [](GameObject* g) { g->AddComponent<SphereCollider>()->SetRadius(0.8f); }, 0.8f},
        {"upright capsule", [](GameObject* g) { g->AddComponent<CapsuleCollider>()->SetHeight(4); }, 0.5f},
        {"capsule along x",
         [](GameObject* g) {
             auto* c = g->AddComponent<CapsuleCollider>();
             c->SetHeight(4);
             c->SetDirection(0);
         },
         2.0f},
        {"rotated box",
         [](GameObject* g) {
             g->transform().SetEulerAngles({0, 90, 0});
             g->AddComponent<BoxCollider>()->SetSize({1, 1, 3});
         },
         1.5f},
    };
    for (auto& c : cases) {
        GameObject* g = world.Create(c.what);
        c.make(g);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({20, 0, 0}, math::Left, hit)) << c.what;
        EXPECT_EQ(hit.collider->gameObject().name(), c.what);
        EXPECT_NEAR(hit.point.x, c.expectedX, 0.01f) << c.what;
        // Each shape sits at the origin, so it has to be gone before the next ray is cast.
        Destroy(g);
        world.Step();
    }
}

TEST_F(PhysicsTest, ContinuousCollisionStopsFastBodiesAtThinWalls) {
    // The first pass shows that the shot really does go through without continuous collision.
    // Otherwise the second pass would prove nothing.
    for (bool continuous : {false, true}) {
        GameObject* wall = Box("Wall", {0, 0, 5}, {10, 10, 0.1f});
        GameObject* shot = Box("Shot", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
        auto* rb = shot->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetContinuousCollision(continuous);
        // In 0.2 s the shot would cover 30 units, and the wall at z = 5 is only 0.1 thick. Gravity
        // is off, so the path stays straight.
        rb->SetVelocity({0, 0, 150});
        world.StepSeconds(0.2);
        if (continuous)
            EXPECT_LT(shot->transform().position().z, 5.0f);
        else
            EXPECT_GT(shot->transform().position().z, 5.0f)
                << "without it the shot tunnels (the case it is for)";
        Destroy(wall);
        Destroy(shot);
        world.Step();
    }
}

// Disables its object's collider in the fixed step after it is armed.
struct Vanisher : Component {
    // Cleared when the collider is switched off, so it works once each time it is armed. The test
    // also reads it to confirm that the fixed step really ran.
    bool armed = false;
    void FixedUpdate() override {
        if (!armed) return;
        armed = false;
        GetComponent<BoxCollider>()->SetEnabled(false);
    }
};

TEST_F(PhysicsTest, ColliderGoneBeforeItsEnterWasHeardIsHeardNeitherWay) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto* rec = zone->AddComponent<Recorder>();
    GameObject* visitor = Box("Visitor", {10, 0, 0}, {1, 1, 1});
    visitor->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* vanisher = visitor->AddComponent<Vanisher>();
    world.StepSeconds(0.1);
    // The visitor is put inside the zone and loses its collider in the next fixed step, before the
    // zone has heard of it. An enter or a lone exit would both be wrong.
    visitor->transform().SetPosition({0, 0, 0});
    vanisher->armed = true;
    world.StepSeconds(0.2);
    // The message is evaluated only on failure, when the log has at least one entry, so front() is
    // not called on an empty log.
    EXPECT_TRUE(rec->log.empty()) << rec->log.front();
    EXPECT_FALSE(vanisher->armed);
}

TEST_F(PhysicsTest, QueriesHonourMasksAndTriggerChoice) {
    const int stones = Layers::NameToLayer("Stones");
    // The three boxes cover z from 1.5 to 2.5, 3.5 to 4.5 and 5.5 to 6.5. The distances and radii
    // below are chosen against these faces and gaps.
    GameObject* near = Box("Near", {0, 0, 2}, {1, 1, 1});
    GameObject* trig = Box("Trigger", {0, 0, 4}, {1, 1, 1}, true);
    GameObject* far = Box("Far", {0, 0, 6}, {1, 1, 1});
    far->SetLayer(stones);
    (void)near;
    (void)trig;
    const uint32_t all = Layers::Everything;
    const uint32_t onlyStones = Layers::Mask(stones);
    auto names = [](const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (auto& h : hits) out.push_back(h.collider->gameObject().name());
        return out;
    };
    using V = std::vector<std::string>;
    const auto ignore = QueryTriggerInteraction::Ignore;
    const auto collide = QueryTriggerInteraction::Collide;

    EXPECT_EQ(names(Physics::RaycastAll({0, 0, 0}, math::Forward, 100, all, ignore)), (V{"Near", "Far"}));
    EXPECT_EQ(names(Physics::RaycastAll({0, 0, 0}, math::Forward, 100, all, collide)),
              (V{"Near", "Trigger", "Far"}));
    EXPECT_EQ(names(Physics::RaycastAll({0, 0, 0}, math::Forward, 100, onlyStones, collide)), (V{"Far"}));
    // A length of 3 reaches the first box at 1.5 but ends before the trigger's face at 3.5.
    EXPECT_EQ(names(Physics::RaycastAll({0, 0, 0}, math::Forward, 3, all, collide)), (V{"Near"}));

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, math::Forward, hit, 100, all, ignore));
    EXPECT_EQ(hit.collider->gameObject().name(), "Near");
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, math::Forward, hit, 100, onlyStones, ignore));
    EXPECT_EQ(hit.collider->gameObject().name(), "Far");
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, math::Back, hit, 100));

    EXPECT_TRUE(Physics::CheckSphere({0, 0, 4}, 0.2f, all, collide));
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 4}, 0.2f, all, ignore));
    // The sphere sits in the gap between 4.5 and 5.5 and needs a radius of 0.5 to touch either
    // side.
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 5}, 0.4f, all, collide));
    // Covers z from 1.8 to 4.2, which takes in the first box and the trigger but not the far box
    // at 5.5. Ignoring triggers leaves one.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 3}, 1.2f, all, collide).size(), 2u);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 3}, 1.2f, all, ignore).size(), 1u);

    // A zero-length sweep is an overlap; a long one lists what it meets, nearest first.
    EXPECT_EQ(names(Physics::SphereCastAll({0, 0, 2}, 0.3f, math::Forward, 0, all, ignore)), (V{"Near"}));
    EXPECT_EQ(names(Physics::SphereCastAll({0, 0, -2}, 0.3f, math::Forward, 20, all, collide)),
              (V{"Near", "Trigger", "Far"}));
    auto sweep = Physics::SphereCastAll({0, 0, -2}, 0.3f, math::Forward, 20, onlyStones, ignore);
    ASSERT_EQ(sweep.size(), 1u);
    // The sphere touches when its centre is 0.3 before the face at 5.5, so it travels from -2 to
    // 5.2.
    EXPECT_NEAR(sweep[0].distance, 7.2f, 0.05f);

    // A layer change shows in the very next query.
    near->SetLayer(stones);
    EXPECT_EQ(names(Physics::RaycastAll({0, 0, 0}, math::Forward, 100, onlyStones, ignore)),
              (V{"Near", "Far"}));
}

TEST_F(PhysicsTest, CharacterControllerSlidesAlongAWallAndStaysOnTheGround) {
    Ground();
    GameObject* wall = Box("Wall", {0, 1, 3}, {20, 2, 1});
    wall->AddComponent<Recorder>();
    GameObject* hero = world.Create("Hero");
    // With a height of 2 the centre belongs at y = 1, which puts the feet exactly on the ground.
    hero->transform().SetPosition({0, 1.0f, 0});
    auto* cc = hero->AddComponent<CharacterController>();
    cc->SetRadius(0.5f);
    cc->SetHeight(2);
    auto* rec = hero->AddComponent<Recorder>();
    // Walk diagonally into the wall with gravity, like the joystick does.
    for (int i = 0; i < 240; ++i) {
        // Without the wall, 240 moves would carry the hero 12 units forward. The downward part
        // keeps pressing it to the ground so that it counts as grounded.
        cc->Move(Vector3{0.03f, -0.05f, 0.05f});
        world.Step();
    }
    Vector3 p = hero->transform().position();
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(p.y, 1.0f, 0.05f) << "feet on the ground, not in it";
    // The wall's front face is at 3 - 0.5, and the controller's radius keeps its centre another
    // 0.5 away, so it stops near z = 2.
    EXPECT_LT(p.z, 3 - 0.5f - 0.5f + 0.01f) << "stopped by the wall";
    EXPECT_GT(p.z, 1.9f);
    // Allows a loss of a tenth on the full sideways way of 7.2, so the wall may block only the
    // forward part of the move.
    EXPECT_GT(p.x, 240 * 0.03f * 0.9f) << "kept sliding along it";
    bool hitWall = false, hitGround = false;
    for (auto& h : rec->hits) {
        EXPECT_EQ(h.controller, cc);
        if (h.gameObject == wall) {
            hitWall = true;
            EXPECT_NEAR(h.normal.z, -1.0f, 0.05f);
            // The contact point lies on the wall's front face at z = 2.5, and the normal points
            // back toward the hero.
            EXPECT_NEAR(h.point.z, 2.5f, 0.05f);
            EXPECT_GT(h.moveDirection.z, 0.5f);
        }
        if (h.gameObject->name() == "Ground") hitGround = true;
    }
    EXPECT_TRUE(hitWall);
    EXPECT_TRUE(hitGround);
    // Moving up without gravity leaves the ground.
    cc->Move({0, 0.5f, 0});
    // No step comes after the move, so Move itself must update the grounded state.
    EXPECT_FALSE(cc->isGrounded());
}

TEST_F(PhysicsTest, ControllerClimbsGentleSlopesButNotSteepOnes) {
    Ground();
    for (float slope : {25.0f, 65.0f}) {
        GameObject* ramp = Box("Ramp", {0, 0, 6}, {6, 0.2f, 12});
        ramp->transform().SetEulerAngles({-slope, 0, 0});  // rises toward +z
        GameObject* hero = world.Create("Hero");
        hero->transform().SetPosition({0, 1.0f, -2});
        auto* cc = hero->AddComponent<CharacterController>();
        for (int i = 0; i < 360; ++i) {
            cc->Move({0, -0.1f, 0.04f});
            world.Step();
        }
        const float y = hero->transform().position().y;
        // The 45 only sorts the two test angles into their expected outcomes; it is not a limit
        // set on the controller.
        if (slope < 45)
            EXPECT_GT(y, 3.0f) << "walked up " << slope;
        else
            EXPECT_LT(y, 1.6f) << "held back by " << slope;
        // Both objects go before the next pass, so the steep ramp is not tested with the gentle
        // one still in place.
        Destroy(ramp);
        Destroy(hero);
        world.Step();
    }
}

TEST_F(PhysicsTest, ControllerDetectCollisionsDecidesWhetherBodiesBumpIntoIt) {
    Ground();
    GameObject* hero = world.Create("Hero");
    hero->transform().SetPosition({0, 1, 0});
    auto* cc = hero->AddComponent<CharacterController>();
    // Dropped straight above the hero, so it lands on the middle of the head and has no reason to
    // roll off.
    GameObject* ball = Ball("Ball", {0, 4, 0}, 0.3f);
    world.StepSeconds(1.5);
    EXPECT_GT(ball->transform().position().y, 1.9f) << "rests on the controller's head";

    // Nothing pushes the ball, so switching detection off must by itself take away its support. It
    // then ends on the ground, with its centre near 0.3.
    cc->SetDetectCollisions(false);
    world.StepSeconds(1.5);
    EXPECT_LT(ball->transform().position().y, 0.5f) << "falls through once collisions are off";
}

TEST_F(PhysicsTest, ControllerIsSeenByTriggers) {
    GameObject* pickup = Box("Pickup", {0, 1, 2}, {1, 1, 1}, true);
    auto* rec = pickup->AddComponent<Recorder>();
    GameObject* hero = world.Create("Hero");
    hero->transform().SetPosition({0, 1, 0});
    auto* cc = hero->AddComponent<CharacterController>();
    // Turns off bumping by bodies only. The trigger must still notice the controller as it passes.
    cc->SetDetectCollisions(false);
    // Covers 6 units, from z = 0 right through the trigger at 1.5 to 2.5 and out the far side, so
    // one enter and one exit are due.
    for (int i = 0; i < 60; ++i) {
        cc->Move({0, 0, 0.1f});
        world.Step();
    }
    EXPECT_EQ(rec->log, (std::vector<std::string>{"enter:Hero", "exit:Hero"}));
}

}  // namespace
