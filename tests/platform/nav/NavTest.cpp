/*
 * Bakes small navigation meshes from boxes, triangle meshes or marked scene objects, then checks
 * point queries, path lengths and the way agents move. The mesh is reached through the single
 * NavMesh::Get() instance, so a test bakes its own level first. Agent tests then create the agent,
 * step the world once, and only after that set a destination or move the agent. Walks are recorded
 * point by point, so a test can check the whole route and not just the arrival.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshModifier.h"
#include "platform/nav/NavMeshObstacle.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

using Kind = NavMeshSource::Kind;

// Uses an identity matrix, so center and size are already in world space.
NavMeshSource Box(Kind kind, Vector3 center, Vector3 size) {
    return NavMeshSource::Box(kind, Matrix4(1.0f), center, size);
}

// Starting at index 1 keeps an empty or single-point path out of the loop, and its length is 0.
float PathLength(const std::vector<Vector3>& c) {
    float d = 0;
    for (size_t i = 1; i < c.size(); ++i) d += math::Distance(c[i - 1], c[i]);
    return d;
}

// A 40 m square of ground with its top at y = 0.
class NavTest : public ::testing::Test {
protected:
    // A box 1 m thick centred at y = -0.5 has its top at 0, and it reaches 20 m from the origin
    // along x and z.
    std::vector<NavMeshSource> Level() { return {Box(Kind::Walkable, {0, -0.5f, 0}, {40, 1, 40})}; }

    NavMeshAgent* Agent(const std::string& name, Vector3 pos) {
        GameObject* g = world.Create(name);
        // The object is placed before the agent component is added, so the agent begins at the
        // right spot.
        g->transform().SetPosition(pos);
        auto* a = g->AddComponent<NavMeshAgent>();
        a->SetSpeed(4);
        a->SetAcceleration(20);
        return a;
    }

    // Runs until the agent is within `tolerance` of its destination; records its track.
    bool WalkTo(NavMeshAgent* a, float seconds, float tolerance = 0.3f) {
        // Callers test every recorded point against an obstacle, so points of an earlier walk must
        // not remain.
        track.clear();
        return world.StepUntil(
            [&] {
                // The condition doubles as the recorder: each time it is evaluated it stores the
                // current position. The time limit becomes a number of steps, 15 s giving 1800,
                // and the walk fails if they run out.
                track.push_back(a->transform().position());
                return math::Distance(a->transform().position(), a->destination()) < tolerance;
            },
            static_cast<int>(seconds * 120));
    }

    test::TestWorld world;
    std::vector<Vector3> track;
};

TEST_F(NavTest, BakesGroundAndAnswersWhereTheMeshIs) {
    NavMesh& nav = NavMesh::Get();
    ASSERT_TRUE(nav.Bake(Level()));
    EXPECT_GT(nav.polygonCount(), 0);
    Vector3 hit;
    // The last argument is the search distance: the point floats 0.5 m above the ground, within
    // the 1 m allowed.
    ASSERT_TRUE(nav.SamplePosition({3, 0.5f, 4}, hit, 1));
    EXPECT_NEAR(hit.x, 3, 0.05f);
    EXPECT_NEAR(hit.y, 0, 0.15f);
    EXPECT_FALSE(nav.SamplePosition({60, 0, 0}, hit, 1));
    // The edge keeps the agent radius free.
    EXPECT_FALSE(nav.SamplePosition({19.9f, 0, 0}, hit, 0.2f));
}

TEST_F(NavTest, BakeWithoutWalkableGroundFails) {
    test::LogCapture logs;
    EXPECT_FALSE(NavMesh::Get().Bake({Box(Kind::Obstacle, {0, 1, 0}, {2, 2, 2})}));
    EXPECT_FALSE(NavMesh::Get().isBaked());
    EXPECT_TRUE(logs.Contains("no walkable ground"));
}

TEST_F(NavTest, MeshSourcesAndTheSlopeSetting) {
    // A 10 m quad tilted 35 degrees about x, its centre at the origin.
    const float t = std::tan(35 * math::Deg2Rad) * 5;
    // The edges sit about 3.5 m below and above the centre at 5 m either side of it, which makes
    // the 35 degree slope.
    std::vector<Vector3> quad{{-5, -t, -5}, {5, -t, -5}, {5, t, 5}, {-5, t, 5}};
    // The triangles are wound so that their normals, (b - a) x (c - a), point upwards.
    auto ramp = NavMeshSource::Mesh(Kind::Walkable, Matrix4(1.0f), quad, {0, 2, 1, 0, 3, 2});
    NavMesh& nav = NavMesh::Get();
    Vector3 hit;
    for (float slope : {45.0f, 30.0f}) {
        NavMeshBuildSettings settings;
        settings.agentSlope = slope;
        const bool baked = nav.Bake({ramp}, settings);
        // With the limit at 30 the ramp is the only source and too steep, so the bake itself may
        // fail. Either a failed bake or a missed sample counts as not found.
        const bool found = baked && nav.SamplePosition({0, 0, 0}, hit, 0.5f);
        EXPECT_EQ(found, slope > 35) << "slope limit " << slope;
    }
    test::LogCapture logs;
    // Index 7 is outside the four vertices. The error is logged, and the bake still succeeds with
    // the box beside it.
    auto broken = NavMeshSource::Mesh(Kind::Walkable, Matrix4(1.0f), quad, {0, 2, 1, 0, 3, 7});
    EXPECT_TRUE(nav.Bake({broken, Box(Kind::Walkable, {20, -0.5f, 0}, {10, 1, 10})}));
    EXPECT_TRUE(logs.Contains("index out of range"));
}

TEST_F(NavTest, AgentWalksAroundAStaticObstacleToItsDestination) {
    auto level = Level();
    // The wall covers x from -6 to 6 and z from -0.5 to 0.5, right across the straight line the
    // agent would take.
    level.push_back(Box(Kind::Obstacle, {0, 1, 0}, {12, 2, 1}));
    ASSERT_TRUE(NavMesh::Get().Bake(level));
    NavMeshAgent* a = Agent("Rival", {0, 0, -6});
    world.Step();
    ASSERT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->SetDestination({0, 0, 6}));
    world.Step(3);
    // The straight line is 12 m, while the way round a wall corner is at least 8.1 + 1 + 8.1 =
    // 17.3 m, so 13 tells the two apart.
    EXPECT_GT(a->remainingDistance(), 13.0f) << "measured along the way around";
    ASSERT_TRUE(WalkTo(a, 15));
    float widest = 0;
    for (auto& p : track) {
        widest = std::max(widest, std::fabs(p.x));
        // Never inside the wall's footprint.
        EXPECT_FALSE(std::fabs(p.x) < 6 && std::fabs(p.z) < 0.5f) << p.x << "," << p.z;
        EXPECT_NEAR(p.y, 0, 0.15f);
    }
    // Passing x = 6 proves that the agent went round an end of the wall.
    EXPECT_GT(widest, 6.0f);
    EXPECT_LT(a->remainingDistance(), 0.3f);
}

TEST_F(NavTest, UnreachableDestinationsAreRefused) {
    auto level = Level();
    // The ground ends at x = 20 and this box begins at 55, so its surface has mesh but no
    // connection.
    level.push_back(Box(Kind::Walkable, {60, -0.5f, 0}, {10, 1, 10}));  // an island
    level.push_back(Box(Kind::Obstacle, {10, 2, 10}, {4, 4, 4}));       // a tall block
    ASSERT_TRUE(NavMesh::Get().Bake(level));
    NavMeshAgent* a = Agent("Rival", {0, 0, 0});
    world.Step();
    struct Case {
        const char* what;
        Vector3 target;
        bool ok;
    } cases[] = {
        {"on the ground", {5, 0, 5}, true},
        {"far off any mesh", {0, 0, 100}, false},
        {"high above the ground", {0, 10, 0}, false},
        {"on an island", {60, 0, 0}, false},
    };
    // The good target has to come first, because the check after the loop expects the three
    // refusals to leave its x of 5 in place.
    for (auto& c : cases) EXPECT_EQ(a->SetDestination(c.target), c.ok) << c.what;
    EXPECT_NEAR(a->destination().x, 5, 0.1f) << "a refused destination keeps the last good one";
}

TEST_F(NavTest, StoppedAgentStaysPutAndResumes) {
    ASSERT_TRUE(NavMesh::Get().Bake(Level()));
    NavMeshAgent* a = Agent("Rival", {-10, 0, 0});
    world.Step();
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    world.StepSeconds(1);
    EXPECT_GT(a->transform().forward().x, 0.95f) << "turned to face where it walks";
    EXPECT_GT(a->velocity().x, 3.0f);
    a->SetStopped(true);
    const Vector3 held = a->transform().position();
    // The agent must have covered more than 1 m before the stop, otherwise standing still
    // afterwards would prove nothing.
    EXPECT_GT(held.x, -9.0f);
    world.StepSeconds(2);
    EXPECT_LT(math::Distance(a->transform().position(), held), 0.01f);
    EXPECT_TRUE(a->isStopped());
    // Stopping keeps the path, which is why the agent can resume without a new SetDestination.
    EXPECT_TRUE(a->hasPath());
    a->SetStopped(false);
    EXPECT_TRUE(WalkTo(a, 10));
}

TEST_F(NavTest, AgentHaltsAtItsStoppingDistance) {
    ASSERT_TRUE(NavMesh::Get().Bake(Level()));
    NavMeshAgent* a = Agent("Rival", {-8, 0, 0});
    a->SetStoppingDistance(2);
    world.Step();
    ASSERT_TRUE(a->SetDestination({8, 0, 0}));
    // About 14 m at 4 m/s takes some 3.5 s, so after 8 s the agent has long come to rest.
    world.StepSeconds(8);
    const float gap = math::Distance(a->transform().position(), a->destination());
    EXPECT_GT(gap, 1.0f);
    EXPECT_LT(gap, 2.5f);
    // On open ground the path is straight, so the remaining distance equals the direct gap and
    // does not have the stopping distance taken off.
    EXPECT_NEAR(a->remainingDistance(), gap, 0.05f);
}

TEST_F(NavTest, ObstacleSwitchedOnMakesAgentsRouteAroundIt) {
    NavMesh& nav = NavMesh::Get();
    ASSERT_TRUE(nav.Bake(Level()));
    GameObject* blocker = world.Create("Blocker");
    blocker->transform().SetPosition({0, 1, 0});
    auto* ob = blocker->AddComponent<NavMeshObstacle>();
    ob->SetShape(NavMeshObstacleShape::Box);
    ob->SetSize({10, 2, 1});
    blocker->SetActive(false);

    std::vector<Vector3> corners;
    ASSERT_TRUE(nav.CalculatePath({0, 0, -6}, {0, 0, 6}, corners));
    EXPECT_NEAR(PathLength(corners), 12, 0.2f);

    blocker->SetActive(true);
    // No step lies between switching the blocker on and this query, so the obstacle has to count
    // at once.
    ASSERT_TRUE(nav.CalculatePath({0, 0, -6}, {0, 0, 6}, corners));
    // Round a corner of the 10 m wide box the way is at least 7.4 + 1 + 7.4 = 15.9 m, against 12 m
    // straight.
    EXPECT_GT(PathLength(corners), 14);

    NavMeshAgent* a = Agent("Rival", {0, 0, -6});
    world.Step();
    ASSERT_TRUE(a->SetDestination({0, 0, 6}));
    ASSERT_TRUE(WalkTo(a, 15));
    for (auto& p : track) EXPECT_FALSE(std::fabs(p.x) < 5 && std::fabs(p.z) < 0.5f) << p.x << "," << p.z;

    // Switched off again, the way is straight.
    blocker->SetActive(false);
    world.Step();
    ASSERT_TRUE(nav.CalculatePath({0, 0, -6}, {0, 0, 6}, corners));
    EXPECT_NEAR(PathLength(corners), 12, 0.2f);

    // On again but moved aside: it carves where it now stands.
    blocker->SetActive(true);
    // The box now covers x from 7 to 17, which clears the line at x = 0 and blocks the one at x =
    // 12.
    blocker->transform().SetPosition({12, 1, 0});
    world.Step();
    ASSERT_TRUE(nav.CalculatePath({0, 0, -6}, {0, 0, 6}, corners));
    EXPECT_NEAR(PathLength(corners), 12, 0.2f);
    ASSERT_TRUE(nav.CalculatePath({12, 0, -6}, {12, 0, 6}, corners));
    EXPECT_GT(PathLength(corners), 14);
}

TEST_F(NavTest, ObstacleSwitchedOnMidWalkReroutesTheAgent) {
    ASSERT_TRUE(NavMesh::Get().Bake(Level()));
    GameObject* blocker = world.Create("Blocker");
    blocker->transform().SetPosition({0, 1, 2});
    auto* ob = blocker->AddComponent<NavMeshObstacle>();
    ob->SetShape(NavMeshObstacleShape::Cylinder);
    ob->SetRadius(3);
    ob->SetEnabled(false);
    NavMeshAgent* a = Agent("Rival", {0, 0, -8});
    world.Step();
    ASSERT_TRUE(a->SetDestination({0, 0, 10}));
    // At 4 m/s the agent covers at most 2 m here and is still at z = -6 or before, well short of
    // the cylinder's near edge at z = -1.
    world.StepSeconds(0.5);
    ob->SetEnabled(true);
    ASSERT_TRUE(WalkTo(a, 15));
    // Height is dropped so that the distance is measured on the ground from the cylinder's axis,
    // where its radius applies.
    for (auto& p : track) EXPECT_GT(math::Distance(Vector3{p.x, 0, p.z}, Vector3{0, 0, 2}), 3.0f);
}

TEST_F(NavTest, BakesFromMarkedSceneObjects) {
    GameObject* ground = world.Create("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    // Scaled this way, the ground reaches 10 m from the origin and its top lies at y = 0.
    ground->transform().SetLocalScale({20, 1, 20});
    ground->AddComponent<NavMeshModifier>();  // a unit box scaled by its object
    GameObject* rock = world.Create("Rock");
    rock->transform().SetPosition({0, 1, 0});
    auto* m = rock->AddComponent<NavMeshModifier>();
    m->kind = Kind::Obstacle;
    // Centred at y = 1, the rock stands on the ground and fills the heights from 0 to 2.
    m->size = {3, 2, 3};
    NavMesh& nav = NavMesh::Get();
    ASSERT_TRUE(nav.BakeFromScene());
    Vector3 hit;
    EXPECT_TRUE(nav.SamplePosition({6, 0, 6}, hit, 0.3f));
    EXPECT_FALSE(nav.SamplePosition({0, 0, 0}, hit, 0.5f)) << "the rock is cut out";
    EXPECT_FALSE(nav.SamplePosition({0, 2, 0}, hit, 0.5f)) << "and its top is not walkable";
}

TEST_F(NavTest, AgentsAvoidEachOtherAndAllArrive) {
    ASSERT_TRUE(NavMesh::Get().Bake(Level()));
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 6; ++i) {
        float z = -5.0f + 2.0f * i;
        agents.push_back(Agent("Rival" + std::to_string(i), {-10, 0, z}));
    }
    world.Step();
    // Starts run from z = -5 to 5 and targets from 5 to -5, so the routes all cross near the
    // middle.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(agents[i]->SetDestination({10, 0, 5.0f - 2.0f * i}));
    // The longest route is about 22.4 m, or 5.6 s at full speed, which leaves time for giving way.
    world.StepSeconds(12);
    for (auto* a : agents) EXPECT_LT(math::Distance(a->transform().position(), a->destination()), 0.6f);
}

TEST_F(NavTest, MovedTransformAndWarpPlaceTheAgent) {
    ASSERT_TRUE(NavMesh::Get().Bake(Level()));
    NavMeshAgent* a = Agent("Rival", {0, 0, 0});
    world.Step();
    // Writing the transform directly must carry the agent along, and not have it pulled back to
    // its old place over the next steps.
    a->transform().SetPosition({5, 0, 5});
    world.StepSeconds(0.2);
    EXPECT_LT(math::Distance(a->transform().position(), {5, 0, 5}), 0.1f);
    EXPECT_TRUE(a->Warp({-5, 0, -5}));
    EXPECT_FALSE(a->hasPath());
    world.Step();
    EXPECT_LT(math::Distance(a->transform().position(), {-5, 0, -5}), 0.1f);
    // The target is far beyond the ground's edge at 20, so Warp reports failure.
    EXPECT_FALSE(a->Warp({100, 0, 100}));
}

}  // namespace
