/*
 * Runs a camera brain against a small world and checks where it puts the camera after a given
 * number of frames. Virtual cameras describe shots of a hero; on each step the brain picks one by
 * priority, blends towards it if the choice changed, and moves its target, or its own object when
 * it has none. Field of view does not go to a camera but through a callback, which the fixture
 * records. The tests change a virtual camera or the hero, step the world, and only then read
 * positions, since the new shot is worked out during a step.
 */
#include <gtest/gtest.h>

#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/GameObject.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

struct CameraFixture : ::testing::Test {
    test::TestWorld world;
    GameObject* hero = nullptr;
    CameraBrain* brain = nullptr;
    std::vector<float> fovs;

    // The brain sits on its own object and reports each field of view to the lambda, so
    // fovs.back() is the latest one. The list is empty until a virtual camera has been live.
    void SetUp() override {
        hero = world.Create("hero");
        auto* main = world.Create("Main Camera");
        brain = main->AddComponent<CameraBrain>();
        brain->fieldOfViewSetter = [this](float f) { fovs.push_back(f); };
    }
    // Makes a virtual camera that follows and looks at the hero. The pitch of 45 degrees fixes the
    // direction of the shot, so by default only the distance and the hero's position decide where
    // the camera ends up.
    VirtualCamera* Cam(const char* name, int priority, float distance = 20) {
        auto* g = world.Create(name);
        g->transform().SetRotation(math::Euler(45, 0, 0));  // looking down at the island
        auto* v = g->AddComponent<VirtualCamera>();
        v->priority = priority;
        v->cameraDistance = distance;
        v->SetFollow(&hero->transform());
        v->SetLookAt(&hero->transform());
        return v;
    }
    Vector3 CameraPos() { return brain->transform().position(); }
    float DistanceToHero() { return math::Distance(CameraPos(), hero->transform().position()); }
};

TEST_F(CameraFixture, FollowsWithDampingAndSettlesAtTheFramingDistance) {
    auto* v = Cam("GamePlayCamera", 10, 27);
    v->damping = {0.5f, 0.5f, 0.5f};
    world.Step();
    EXPECT_NEAR(DistanceToHero(), 27, 1e-3f);  // the first frame snaps into place
    Vector3 back = math::Rotate(math::Euler(45, 0, 0), math::Back);
    // The hero is still at the origin, so the settled position is simply 27 units backwards along
    // the view direction.
    EXPECT_NEAR(math::Distance(CameraPos(), back * 27.0f), 0, 1e-3f);

    // How far the camera is from where it settles.
    auto gap = [&] { return math::Distance(CameraPos(), hero->transform().position() + back * 27.0f); };
    hero->transform().SetPosition({6, 0, 0});
    world.Step();
    float lag = gap();
    // The jump opens a gap of 6. If 1% is left after 0.5 s, one frame of 1/120 s leaves about 93%,
    // so the gap is still near 5.56.
    EXPECT_GT(lag, 5.5f);  // lags behind a sudden move
    world.StepSeconds(0.25);
    EXPECT_LT(gap(), lag);
    // Half the damping time leaves about a tenth of the gap, roughly 0.6, so the camera is close
    // but must not have arrived.
    EXPECT_GT(gap(), 0.3f);
    world.StepSeconds(0.25);  // the damping time: within 1% of the gap
    // 1% of the 6 units is 0.06. The tolerance also covers the one extra frame stepped before the
    // two quarter seconds.
    EXPECT_NEAR(gap(), 0.06f, 0.01f);
    world.StepSeconds(1.0);
    EXPECT_NEAR(DistanceToHero(), 27, 1e-3f);
    EXPECT_NEAR(math::Distance(CameraPos(), Vector3(6, 0, 0) + back * 27.0f), 0, 1e-3f);

    // A new framing distance (a bigger castle) widens the view the same damped way.
    v->cameraDistance = 55;
    world.StepSeconds(2);
    EXPECT_NEAR(DistanceToHero(), 55, 1e-2f);

    // No damping follows in the same frame.
    v->damping = {0, 0, 0};
    hero->transform().SetPosition({-3, 0, 4});
    world.Step();
    // Read after a single step: with zero damping there is no lag to wait out.
    EXPECT_NEAR(DistanceToHero(), 55, 1e-3f);
}

TEST_F(CameraFixture, ComposerLooksAtItsTarget) {
    auto* v = Cam("orbit", 10);
    v->body = CameraBody::Transposer;
    v->aim = CameraAim::Composer;
    v->followOffset = {0, 10, -10};
    hero->transform().SetPosition({3, 0, 3});
    world.Step();
    // The transposer adds the offset to the hero's position: (3, 0, 3) + (0, 10, -10) = (3, 10,
    // -7). The first frame snaps, so damping plays no part.
    EXPECT_NEAR(math::Distance(CameraPos(), Vector3(3, 10, -7)), 0, 1e-3f);
    Vector3 toHero = math::Normalized(hero->transform().position() - CameraPos());
    EXPECT_NEAR(math::Angle(brain->transform().forward(), toHero), 0, 0.1f);
}

TEST_F(CameraFixture, NoiseShakesOnlyWithAmplitudeAndFadesBackToStill) {
    auto* v = Cam("shaky", 10);
    world.Step();
    const Vector3 still = CameraPos();
    const Quaternion stillRot = brain->transform().rotation();
    v->amplitudeGain = 0;
    v->frequencyGain = 5;
    for (int i = 0; i < 120; ++i) {
        world.Step();
        // Exact equality is meant: with zero amplitude the noise may not add even a rounding
        // error, however high the frequency.
        ASSERT_EQ(CameraPos(), still);
        ASSERT_EQ(brain->transform().rotation(), stillRot);
    }
    v->amplitudeGain = 2.4f;
    float maxAngle = 0, maxMove = 0;
    for (int i = 0; i < 60; ++i) {
        world.Step();
        maxAngle = std::max(maxAngle, math::Angle(brain->transform().rotation(), stillRot));
        maxMove = std::max(maxMove, math::Distance(CameraPos(), still));
    }
    EXPECT_GT(maxAngle, 0.5f);
    // That is 2.4 * 2.5 = 6 degrees. The lower limit above shows that the noise does something,
    // this one that it stays in range.
    EXPECT_LT(maxAngle, 2.4f * 2.5f);  // bounded by the amplitudes times the gain
    EXPECT_GT(maxMove, 0.01f);
    // The same kind of limit for the position: 2.4 * 0.16 = 0.384 units.
    EXPECT_LT(maxMove, 2.4f * 0.16f);
    // The shot itself never drifts: back at gain 0, the camera is where it was.
    v->amplitudeGain = 0;
    world.Step();
    EXPECT_NEAR(math::Distance(CameraPos(), still), 0, 1e-4f);
}

TEST_F(CameraFixture, BrainPicksTheHighestPriorityAndBlends) {
    auto* near = Cam("near", 10, 10);
    near->fieldOfView = 40;
    auto* far = Cam("far", 5, 30);
    far->fieldOfView = 70;
    brain->defaultBlend = 1.0f;
    world.Step();
    EXPECT_EQ(brain->activeVirtualCamera(), near);
    // The first camera to go live has nothing to blend from, so it cuts in spite of the default
    // blend of one second.
    EXPECT_FALSE(brain->isBlending());
    EXPECT_NEAR(DistanceToHero(), 10, 1e-3f);
    EXPECT_FLOAT_EQ(fovs.back(), 40);

    far->priority = 20;
    world.Step();
    EXPECT_EQ(brain->activeVirtualCamera(), far);
    EXPECT_TRUE(brain->isBlending());
    // The step above already spent the first 1/120 s of the blend. Taking that off here lands
    // exactly on 0.5 s, where the distance is (10 + 30) / 2 = 20 and the field of view (40 + 70) /
    // 2 = 55.
    world.StepSeconds(0.5 - 1.0 / 120);
    EXPECT_NEAR(DistanceToHero(), 20, 0.1f);  // half way on the eased curve
    EXPECT_NEAR(fovs.back(), 55, 0.1f);
    world.StepSeconds(0.5);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_NEAR(DistanceToHero(), 30, 1e-3f);
    EXPECT_FLOAT_EQ(fovs.back(), 70);

    // Disabling the live camera falls back to the next one, with a blend.
    far->gameObject().SetActive(false);
    world.Step();
    EXPECT_EQ(brain->activeVirtualCamera(), near);
    EXPECT_TRUE(brain->isBlending());
    world.StepSeconds(1.1);
    EXPECT_NEAR(DistanceToHero(), 10, 1e-3f);

    // A camera with its own blend-in of 0 cuts.
    auto* cut = Cam("cut", 50, 15);
    // The camera's own value wins over the brain's defaultBlend of 1 second.
    cut->blendIn = 0;
    world.Step();
    EXPECT_FALSE(brain->isBlending());
    EXPECT_NEAR(DistanceToHero(), 15, 1e-3f);

    // Equal priority: the camera enabled last wins.
    cut->priority = 10;
    // Both now have priority 10, and cut was enabled later. Switching near off and on makes it the
    // latest, so it takes the tie.
    near->gameObject().SetActive(false);
    near->gameObject().SetActive(true);
    world.Step();
    EXPECT_EQ(brain->activeVirtualCamera(), near);
}

TEST_F(CameraFixture, LostTargetsLeaveTheCameraInPlace) {
    Cam("cam", 10);
    hero->transform().SetPosition({1, 0, 1});
    world.Step();
    Vector3 before = CameraPos();
    Destroy(hero);
    // Destroy is deferred, so the first step may still see the hero. The further ones run with the
    // target gone.
    world.Step(3);
    EXPECT_EQ(CameraPos(), before);
}

TEST_F(CameraFixture, ADestroyedDrivenTargetFallsBackToTheBrainsOwnObject) {
    auto* rig = world.Create("Rig");
    // From here the brain moves the rig and leaves its own object where it is, which is why the
    // two positions differ below.
    brain->SetTarget(&rig->transform());
    Cam("cam", 10);
    hero->transform().SetPosition({3, 0, 3});
    world.Step();
    EXPECT_EQ(brain->target(), &rig->transform());
    Vector3 shot = rig->transform().position();
    EXPECT_NE(shot, CameraPos());
    Destroy(rig);
    // The rig goes at the end of the first step. It takes the second for the brain to move its own
    // object into the same shot.
    world.Step(2);
    EXPECT_EQ(brain->target(), nullptr);
    EXPECT_EQ(CameraPos(), shot);
}

// With no shot to show, the brain must write nothing at all: neither the position nor the field of
// view.
TEST(CameraBrainTest, WithoutVirtualCamerasTheTargetStaysPut) {
    test::TestWorld world;
    auto* g = world.Create("Main Camera");
    g->transform().SetPosition({1, 2, 3});
    auto* brain = g->AddComponent<CameraBrain>();
    bool fovSet = false;
    brain->fieldOfViewSetter = [&](float) { fovSet = true; };
    world.Step(2);
    EXPECT_EQ(g->transform().position(), Vector3(1, 2, 3));
    EXPECT_FALSE(fovSet);
}

}  // namespace
}  // namespace platform
