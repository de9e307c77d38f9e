/*
 * Steps a world by hand and checks effects that change with time or view: particles, trails,
 * markers for off-screen targets, fog and the headless display. Expected counts and positions
 * follow from the times and speeds set in the tests. Screen size and fog settings are static
 * state, so the tests that depend on them set them first.
 */
#include <gtest/gtest.h>

#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/HeadlessDisplay.h"
#include "platform/render/OffscreenMarker.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TrailRenderer.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

TEST(Particles, BurstsRateLifetimeAndStop) {
    test::TestWorld world;
    auto* ps = world.Create("Sparks")->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->bursts = {{0.5f, 7}, {0.0f, 5}};  // out of order on purpose
    ps->duration = 2;
    ps->loop = false;
    ps->startLifetime = 1.0f;
    // Stopping and playing again restarts the clock with the settings above, which were changed
    // after the component was added.
    ps->Stop(true);
    ps->Play();
    world.Step(2);
    EXPECT_EQ(ps->particleCount(), 5);
    world.StepSeconds(0.5);
    // Just past 0.5 s both bursts are alive, 5 + 7 = 12. At about 1.1 s the first five have
    // outlived their 1 s, and the other seven end at about 1.5 s.
    EXPECT_EQ(ps->particleCount(), 12);
    world.StepSeconds(0.6);  // the first burst has aged out
    EXPECT_EQ(ps->particleCount(), 7);
    world.StepSeconds(1.0);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());  // past its duration without looping
    EXPECT_FALSE(ps->isAlive());

    ps->rateOverTime = 120;
    ps->bursts.clear();
    ps->loop = true;
    ps->Play();
    world.StepSeconds(0.5);
    // 120 a second for half a second gives 60, and with a lifetime of 1 s none has expired yet.
    EXPECT_NEAR(ps->particleCount(), 60, 2);
    // Without the argument, emission ends but living particles stay and age out, which takes at
    // most their lifetime of 1 s.
    ps->Stop();
    int left = ps->particleCount();
    world.Step(1);
    EXPECT_LE(ps->particleCount(), left);  // no new ones after Stop
    world.StepSeconds(1.1);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST(Particles, GravityPullsAndCapHolds) {
    test::TestWorld world;
    auto* ps = world.Create("Drops")->AddComponent<ParticleSystem>();
    ps->Stop(true);
    ps->shape = ParticleSystem::Shape::Point;
    ps->startSpeed = 0;
    ps->gravityModifier = 1;
    ps->startLifetime = 10;
    ps->maxParticles = 3;
    ps->Emit(10);
    ASSERT_EQ(ps->particleCount(), 3);
    // A fall from rest covers about 4.9 m in 1 s, so the bound of 4 leaves room for coarse
    // integration. The lifetime of 10 keeps the particles alive to be measured.
    ps->Simulate(1.0f);
    for (auto& p : ps->particles()) EXPECT_LT(p.position.y, -4.0f);
}

TEST(Trail, KeepsRecentPointsOnly) {
    test::TestWorld world;
    auto* g = world.Create("Runner");
    auto* trail = g->AddComponent<TrailRenderer>();
    trail->time = 0.25f;
    for (int i = 0; i < 120; ++i) {
        g->transform().SetPosition({i * 0.05f, 0, 0});
        world.Step();
    }
    ASSERT_GE(trail->points().size(), 2u);
    // The newest point is at the back and the oldest at the front; the last step put the runner at
    // 5.95.
    EXPECT_NEAR(trail->points().back().position.x, 119 * 0.05f, 1e-4f);
    // About 0.25 s at 6 m/s: the oldest point is 1.5 m back at most.
    EXPECT_GT(trail->points().front().position.x, 119 * 0.05f - 1.6f);
}

TEST(OffscreenMarkerTest, ShowsOnlyForTargetsOffScreenAndPointsTheRightWay) {
    test::TestWorld world;
    Screen::SetSize(720, 1280);
    auto* cam = world.Create("Cam")->AddComponent<Camera>();
    auto* target = world.Create("Target");
    auto* marker = world.Create("Marker")->AddComponent<OffscreenMarker>();
    marker->target = target;
    marker->targetOffset = {0, 0, 0};
    struct Case {
        Vector3 pos;
        bool showing;
        float angle;  // expected arrow angle when showing
    } cases[] = {
        {{0, 0, 10}, false, 0},     {{100, 0, 10}, true, 0},  // far right
        {{0, 100, 10}, true, 90},                             // far up
        {{-100, 0, 10}, true, 180},                           // far left
        {{5, 0, -10}, true, 0},                               // behind, to the right: still points right
    };
    for (auto& c : cases) {
        // A target behind the camera projects mirrored, so (5, 0, -10) would appear on the left.
        // The marker has to undo that to point right.
        target->transform().SetPosition(c.pos);
        world.Step();
        EXPECT_EQ(marker->showing(), c.showing) << c.pos.x << "," << c.pos.y << "," << c.pos.z;
        if (!c.showing) continue;
        // DeltaAngle takes the shortest way round, so 180 and -180 count as the same direction.
        EXPECT_NEAR(std::abs(math::DeltaAngle(marker->angleDegrees(), c.angle)), 0, 1.0f);
        Vector2 p = marker->viewportPosition();
        // One coordinate on the inset frame is enough, since the other is free to slide along that
        // edge.
        bool onEdge = std::abs(p.x - marker->margin) < 1e-4f ||
                      std::abs(p.x - (1 - marker->margin)) < 1e-4f ||
                      std::abs(p.y - marker->margin) < 1e-4f || std::abs(p.y - (1 - marker->margin)) < 1e-4f;
        EXPECT_TRUE(onEdge) << p.x << "," << p.y;
    }
    // The last case left the marker showing, so this checks a real change.
    target->SetActive(false);
    world.Step();
    EXPECT_FALSE(marker->showing());
    (void)cam;
}

TEST(RenderSettingsTest, FogSwitchesAtRunTime) {
    RenderSettings::Reset();
    EXPECT_EQ(RenderSettings::FogFactor(0), 0);
    float near = RenderSettings::FogFactor(10), far = RenderSettings::FogFactor(100);
    EXPECT_GT(far, near);
    EXPECT_LE(far, 1.0f);
    RenderSettings::fogMode = FogMode::Linear;
    EXPECT_EQ(RenderSettings::FogFactor(RenderSettings::fogStartDistance), 0);
    // One unit past the end must still give exactly 1, so the factor is clamped.
    EXPECT_EQ(RenderSettings::FogFactor(RenderSettings::fogEndDistance + 1), 1);
    RenderSettings::fog = false;
    EXPECT_EQ(RenderSettings::FogFactor(1000), 0);
    // Without this, the fog switched off above would stay off for later tests in the same process.
    RenderSettings::Reset();
}

TEST(HeadlessDisplayTest, KeepsPortraitScreenAndRefusesScreenshots) {
    test::TestWorld world;
    Screen::SetSize(100, 100);
    // Installing the headless display must replace the 100 by 100 size set just before, which is
    // why that size differs from the expected one.
    auto& d = Display::Install(world.engine(), true);
    EXPECT_TRUE(d.isHeadless());
    EXPECT_EQ(Display::current(), &d);
    EXPECT_EQ(Screen::width(), 720);
    EXPECT_EQ(Screen::height(), 1280);
    test::LogCapture logs;
    test::TempDir dir;
    EXPECT_FALSE(d.SaveScreenshot(dir.path() / "shot.png"));
    EXPECT_TRUE(logs.Contains("headless"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "shot.png"));
    world.Step(3);  // drawing nothing, without trouble
}

}  // namespace
