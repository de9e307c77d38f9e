/*
 * Tests the effects that run on world time or depend on the camera: particles, trails, arrows for
 * targets out of view, fog, and the display without a window. Most tests set public fields, step a
 * small world and read the result back. The arrow tests place targets around a camera at the
 * origin, then compare each arrow's final spot and angle with its target's direction, with HUD
 * areas and with the other arrows. Screen size, fog settings and keep-out areas are shared by the
 * whole process, so several tests set them first and put them back at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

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
    // Stopped and played again after the fields are set, so the run starts at time 0 with these
    // bursts.
    ps->Stop(true);
    ps->Play();
    world.Step(2);
    EXPECT_EQ(ps->particleCount(), 5);
    world.StepSeconds(0.5);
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
    // 120 a second for half a second makes 60, and none has reached its 1 s lifetime yet. The
    // tolerance of 2 allows for rounding at the step borders.
    EXPECT_NEAR(ps->particleCount(), 60, 2);
    ps->Stop();
    int left = ps->particleCount();
    world.Step(1);
    EXPECT_LE(ps->particleCount(), left);  // no new ones after Stop
    // Longer than the 1 s lifetime, so whatever was alive at Stop has aged out.
    world.StepSeconds(1.1);
    EXPECT_EQ(ps->particleCount(), 0);
}

// With a point shape and no start speed, only gravity moves the particles. At about 9.8 m/s² a
// second from rest gives roughly 4.9 m, so the bound of -4 leaves some room. The 10 s lifetime
// keeps them alive through the simulated second.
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
    // Fatal, because with no particles the loop below would pass without checking anything.
    ASSERT_EQ(ps->particleCount(), 3);
    ps->Simulate(1.0f);
    for (auto& p : ps->particles()) EXPECT_LT(p.position.y, -4.0f);
}

// The runner moves before each step and ends at 119 * 0.05 = 5.95, where the newest point must be.
// The oldest must lie beyond 5.95 - 1.6 = 4.35, which is the 1.5 m of trail plus a little slack.
TEST(Trail, KeepsRecentPointsOnly) {
    test::TestWorld world;
    auto* g = world.Create("Runner");
    auto* trail = g->AddComponent<TrailRenderer>();
    trail->time = 0.25f;
    for (int i = 0; i < 120; ++i) {
        g->transform().SetPosition({i * 0.05f, 0, 0});
        world.Step();
    }
    // Must hold before front() and back() are called, which are undefined on an empty list.
    ASSERT_GE(trail->points().size(), 2u);
    EXPECT_NEAR(trail->points().back().position.x, 119 * 0.05f, 1e-4f);
    // About 0.25 s at 6 m/s: the oldest point is 1.5 m back at most.
    EXPECT_GT(trail->points().front().position.x, 119 * 0.05f - 1.6f);
}

// Angles count from the right, turning towards up: 0 is right, 90 up, 180 left. The target behind
// the camera is the delicate case, since dividing by its negative depth would mirror it to the
// left side.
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
        target->transform().SetPosition(c.pos);
        world.Step();
        EXPECT_EQ(marker->showing(), c.showing) << c.pos.x << "," << c.pos.y << "," << c.pos.z;
        if (!c.showing) continue;
        // Compared through DeltaAngle because 180 and -180 are the same direction.
        EXPECT_NEAR(std::abs(math::DeltaAngle(marker->angleDegrees(), c.angle)), 0, 1.0f);
        // Viewport coordinates run from 0 to 1, and the arrow must lie on one of the four lines
        // set in from the border by the margin.
        Vector2 p = marker->viewportPosition();
        bool onEdge = std::abs(p.x - marker->margin) < 1e-4f ||
                      std::abs(p.x - (1 - marker->margin)) < 1e-4f ||
                      std::abs(p.y - marker->margin) < 1e-4f || std::abs(p.y - (1 - marker->margin)) < 1e-4f;
        EXPECT_TRUE(onEdge) << p.x << "," << p.y;
    }
    // The last case left the target behind the camera with its arrow showing, so the arrow can
    // disappear here only because the target is inactive.
    target->SetActive(false);
    world.Step();
    EXPECT_FALSE(marker->showing());
    (void)cam;
}

// An arrow that would sit under the HUD slides along the edge to the nearest clear spot
// (down the side for a panel in the top corner, along the top for one in the middle),
// still pointing at its target; without keep-out areas it stays on its own spot.
TEST(OffscreenMarkerTest, ArrowsSlideOutFromUnderTheHud) {
    test::TestWorld world;
    Screen::SetSize(720, 1280);
    world.Create("Cam")->AddComponent<Camera>();
    auto* target = world.Create("Target");
    auto* marker = world.Create("Marker")->AddComponent<OffscreenMarker>();
    marker->target = target;
    marker->targetOffset = {0, 0, 0};
    // Half an arrow, in viewport widths and heights.
    const float padX = 0.5f * marker->sizePixels / 720.0f, padY = 0.5f * marker->sizePixels / 1280.0f;
    struct Case {
        const char* what;
        Vector3 pos;
        OffscreenMarker::Area hud;
    } cases[] = {
        {"panel in the top right, target up right", {40, 100, 10}, {{0.6f, 0.8f}, {1.0f, 1.0f}}},
        {"ribbon in the top middle, target straight up", {0, 100, 10}, {{0.35f, 0.85f}, {0.65f, 1.0f}}},
        {"panel on the right, target to the right", {100, 5, 10}, {{0.7f, 0.4f}, {1.0f, 0.7f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        target->transform().SetPosition(c.pos);
        // Each case first runs with no areas, to learn the arrow's own spot and angle for the
        // comparison below.
        OffscreenMarker::KeepOutOf({});
        world.Step();
        ASSERT_TRUE(marker->showing());
        const Vector2 alone = marker->viewportPosition();
        const float angle = marker->angleDegrees();
        // Grows the HUD area by half an arrow on each side, so testing the arrow's centre is the
        // same as testing its whole square for overlap. The 1e-4 lets an arrow that just touches
        // the border count as clear.
        auto under = [&](Vector2 p) {
            return p.x > c.hud.min.x - padX + 1e-4f && p.x < c.hud.max.x + padX - 1e-4f &&
                   p.y > c.hud.min.y - padY + 1e-4f && p.y < c.hud.max.y + padY - 1e-4f;
        };
        ASSERT_TRUE(under(alone)) << "the case must start under the HUD: " << alone.x << "," << alone.y;

        OffscreenMarker::KeepOutOf(std::span(&c.hud, 1));
        world.Step();
        const Vector2 p = marker->viewportPosition();
        EXPECT_FALSE(under(p)) << p.x << "," << p.y;
        const bool onEdge = std::abs(p.x - marker->margin) < 1e-3f || std::abs(p.x - (1 - marker->margin)) < 1e-3f ||
                            std::abs(p.y - marker->margin) < 1e-3f || std::abs(p.y - (1 - marker->margin)) < 1e-3f;
        EXPECT_TRUE(onEdge) << p.x << "," << p.y;
        EXPECT_LT(glm::length(p - alone), 0.5f) << "the nearest clear spot, not across the screen";
        // The angle belongs to the target, not to the place the arrow was pushed to, so sliding
        // must not turn it.
        EXPECT_FLOAT_EQ(marker->angleDegrees(), angle);
    }
    // The areas are static, so they would go on pushing arrows in later tests.
    OffscreenMarker::KeepOutOf({});
}

// Rivals in about the same direction get arrows that do not cover one another: each sits on
// the edge, apart from the rest by the spacing, in the order of its target along the edge,
// near its own spot, and still points at its own target. A lone arrow stays on its spot.
TEST(OffscreenMarkerTest, ArrowsOfTargetsInOneDirectionAreSpreadAlongTheEdge) {
    struct Case {
        const char* what;
        std::vector<Vector3> targets;
    };
    const std::vector<Case> cases{
        {"three far left, nearly in line", {{-100, 0, 10}, {-100, 1, 10}, {-100, -0.5f, 10}}},
        {"two far up, one far right", {{0.2f, 100, 10}, {0, 100, 10}, {100, 0, 10}}},
        {"two by the top-right corner", {{100, 100, 10}, {100, 99, 10}}},
        {"one behind, one in front, both to the left", {{-100, 0, 10}, {3, 0, -10}}},
        {"far apart: nothing moves", {{-100, 0, 10}, {100, 0, 10}, {0, 100, 10}}},
        {"alone", {{0, -100, 10}}},
    };
    struct Size {
        int w, h;
    };
    // Three shapes of screen, since the distance between arrows is measured in pixels while their
    // positions are fractions of width and height.
    for (Size size : {Size{720, 1280}, Size{960, 1280}, Size{1080, 2340}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + ": " + c.what);
            // A world for each case, so arrows of an earlier case cannot take part in the
            // spreading.
            test::TestWorld world;
            Screen::SetSize(size.w, size.h);
            world.Create("Cam")->AddComponent<Camera>();
            std::vector<OffscreenMarker*> markers;
            for (const Vector3& at : c.targets) {
                GameObject* target = world.Create("Target");
                target->transform().SetPosition(at);
                auto* marker = world.Create("Marker")->AddComponent<OffscreenMarker>();
                marker->target = target;
                marker->targetOffset = {0, 0, 0};
                markers.push_back(marker);
            }
            world.Step();
            const float W = static_cast<float>(size.w), H = static_cast<float>(size.h);
            // The arrow size is scaled by the height over 1280: by 1 on the first two screens and
            // by about 1.83 at 2340.
            const float gap = OffscreenMarker::Spacing * markers[0]->sizePixels * H / 1280.0f;
            auto px = [&](Vector2 vp) { return Vector2(vp.x * W, vp.y * H); };
            for (size_t i = 0; i < markers.size(); ++i) {
                const OffscreenMarker& m = *markers[i];
                ASSERT_TRUE(m.showing()) << i;
                // p is where the arrow ends up after spreading, e the spot it would take alone.
                const Vector2 p = m.viewportPosition(), e = m.edgePosition();
                const float lo = m.margin, hi = 1 - m.margin, eps = 1e-4f;
                const bool inside = p.x >= lo - eps && p.x <= hi + eps && p.y >= lo - eps && p.y <= hi + eps;
                const bool onEdge = std::abs(p.x - lo) < eps || std::abs(p.x - hi) < eps ||
                                    std::abs(p.y - lo) < eps || std::abs(p.y - hi) < eps;
                EXPECT_TRUE(inside && onEdge) << i << ": " << p.x << "," << p.y;
                // Pointing at its own target: the direction from the centre to its lone spot.
                EXPECT_NEAR(m.angleDegrees(), std::atan2(e.y - 0.5f, e.x - 0.5f) * math::Rad2Deg, 0.01f) << i;
                // Bounds the push: with three arrows, none may end more than three spacings from
                // its own spot.
                EXPECT_LE(glm::length(px(p) - px(e)), gap * static_cast<float>(markers.size())) << i;
                bool clear = true;  // of every other arrow already: it stays where it is
                // Compares lone spots, not final ones. An arrow whose lone spot is a full spacing
                // from the others' has no reason to move.
                for (const OffscreenMarker* o : markers)
                    if (o != &m && glm::length(px(e) - px(o->edgePosition())) < gap) clear = false;
                if (clear) {
                    EXPECT_NEAR(glm::length(px(p) - px(e)), 0, 0.01f) << i;
                }
                // j < i visits each pair once.
                for (size_t j = 0; j < i; ++j) {
                    const OffscreenMarker& o = *markers[j];
                    const float apart = glm::length(px(p) - px(o.viewportPosition()));
                    const Vector2 q = o.viewportPosition();
                    // Equal x means both sit on the same vertical side, equal y on the same
                    // horizontal one.
                    const bool column = std::abs(p.x - q.x) < eps, row = std::abs(p.y - q.y) < eps;
                    // Along one side a whole spacing; round a corner the spacing is bent in two.
                    EXPECT_GE(apart, (column || row ? gap : gap * 0.7f) - 0.01f) << i << " and " << j;
                    // Neighbours on one side keep their order along it, so arrows do not cross.
                    const Vector2 f = o.edgePosition();
                    // Order is compared only if the lone spots share the side too and differ along
                    // it, since equal spots have no order to keep.
                    if (column && std::abs(e.x - f.x) < eps && std::abs(e.y - f.y) > eps) {
                        EXPECT_EQ(p.y > q.y, e.y > f.y) << i << " and " << j;
                    }
                    if (row && std::abs(e.y - f.y) < eps && std::abs(e.x - f.x) > eps) {
                        EXPECT_EQ(p.x > q.x, e.x > f.x) << i << " and " << j;
                    }
                }
            }
        }
    }
    Screen::SetSize(720, 1280);
}

// A factor of 0 means no fog and 1 full fog. Linear mode must give 0 at its start distance and
// stay at 1 past its end, and with fog off even 1000 gives 0. The settings are static, hence the
// Reset at both ends.
TEST(RenderSettingsTest, FogSwitchesAtRunTime) {
    RenderSettings::Reset();
    EXPECT_EQ(RenderSettings::FogFactor(0), 0);
    float near = RenderSettings::FogFactor(10), far = RenderSettings::FogFactor(100);
    EXPECT_GT(far, near);
    EXPECT_LE(far, 1.0f);
    RenderSettings::fogMode = FogMode::Linear;
    EXPECT_EQ(RenderSettings::FogFactor(RenderSettings::fogStartDistance), 0);
    EXPECT_EQ(RenderSettings::FogFactor(RenderSettings::fogEndDistance + 1), 1);
    RenderSettings::fog = false;
    EXPECT_EQ(RenderSettings::FogFactor(1000), 0);
    RenderSettings::Reset();
}

TEST(HeadlessDisplayTest, KeepsPortraitScreenAndRefusesScreenshots) {
    test::TestWorld world;
    // Set to a square first, so the 720 by 1280 read below can only come from installing the
    // display.
    Screen::SetSize(100, 100);
    auto& d = Display::Install(world.engine(), true);
    EXPECT_TRUE(d.isHeadless());
    EXPECT_EQ(Display::current(), &d);
    EXPECT_EQ(Screen::width(), 720);
    EXPECT_EQ(Screen::height(), 1280);
    test::LogCapture logs;
    test::TempDir dir;
    // The refusal must show in three ways: a false result, a log line that says headless, and no
    // file left behind.
    EXPECT_FALSE(d.SaveScreenshot(dir.path() / "shot.png"));
    EXPECT_TRUE(logs.Contains("headless"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "shot.png"));
    world.Step(3);  // drawing nothing, without trouble
}

}  // namespace
