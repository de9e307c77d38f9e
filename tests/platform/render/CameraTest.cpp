/*
 * Checks the camera's conversions between world, viewport and screen in both directions, and which
 * camera counts as the main one. The fixture sets a 720 by 1280 screen, a 60 degree field of view
 * and a near plane of 0.5, and the expected values are derived from these. The projection tests
 * place the camera before converting anything, because the results depend on its transform.
 */
#include <gtest/gtest.h>

#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(720, 1280);
        auto* g = world.Create("Cam");
        cam = g->AddComponent<Camera>();
        cam->fieldOfView = 60;
        cam->nearClipPlane = 0.5f;
    }
    void Place(const Vector3& pos, const Vector3& euler) {
        cam->transform().SetPosition(pos);
        cam->transform().SetEulerAngles(euler);
    }
    test::TestWorld world;
    Camera* cam = nullptr;
};

// Distance from a point to a ray's line, beyond its origin.
float DistanceToRay(const Ray& r, const Vector3& p) {
    // The direction must have unit length for t to be a distance. A point behind the origin gives
    // -1, which fails a check for nearness to 0.
    float t = glm::dot(p - r.origin, r.direction);
    return t < 0 ? -1.0f : glm::length(r.origin + r.direction * t - p);
}

TEST_F(CameraTest, ViewportPointsInFrontFollowTheLeftHandedConvention) {
    Place({0, 0, 0}, {0, 0, 0});
    // Half of 60 degrees gives 0.577, and times 720 / 1280 a half width of 0.325. Both grow in
    // proportion to distance, so the edge points in the table land exactly on 0 or 1.
    float halfHeight = std::tan(30 * math::Deg2Rad);  // at distance 1
    float halfWidth = halfHeight * 720.0f / 1280.0f;
    struct Case {
        Vector3 world, viewport;
    } cases[] = {
        {{0, 0, 10}, {0.5f, 0.5f, 10}},
        {{0, halfHeight * 4, 4}, {0.5f, 1.0f, 4}},          // top edge
        {{-halfWidth * 2, -halfHeight * 2, 2}, {0, 0, 2}},  // bottom left corner
        {{halfWidth * 3, 0, 3}, {1.0f, 0.5f, 3}},           // +x is right
    };
    for (auto& c : cases) {
        Vector3 v = cam->WorldToViewportPoint(c.world);
        EXPECT_NEAR(v.x, c.viewport.x, 1e-4f) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(v.y, c.viewport.y, 1e-4f);
        EXPECT_NEAR(v.z, c.viewport.z, 1e-4f);
        // v still carries the depth in z, which is what makes the way back unique.
        Vector3 back = cam->ViewportToWorldPoint(v);
        EXPECT_NEAR(glm::distance(back, c.world), 0, 1e-3f);
    }
    Vector3 s = cam->WorldToScreenPoint({0, halfHeight * 4, 4});
    EXPECT_NEAR(s.x, 360, 1e-2f);
    // The top edge maps to 1280, so screen y grows upward.
    EXPECT_NEAR(s.y, 1280, 1e-2f);
}

TEST_F(CameraTest, PointsBehindHaveNegativeDepthAndMirroredPosition) {
    // Turned to look down -x from (5, 0, 0); the point (6, 0, 0) is one unit behind.
    Place({5, 0, 0}, {0, -90, 0});
    Vector3 behind = cam->WorldToViewportPoint({6, 0, 0});
    EXPECT_NEAR(behind.z, -1, 1e-4f);
    // Behind and to the camera's right (+z here, since it faces -x): mirrored to the left half.
    Vector3 behindRight = cam->WorldToViewportPoint({7, 0, 1});
    // The point is 2 behind and 1 to the right. Dividing by a negative depth flips the sideways
    // offset, while its counterpart in front at x = 3 stays on the right.
    EXPECT_LT(behindRight.z, 0);
    EXPECT_LT(behindRight.x, 0.5f);
    Vector3 frontRight = cam->WorldToViewportPoint({3, 0, 1});
    EXPECT_GT(frontRight.z, 0);
    EXPECT_GT(frontRight.x, 0.5f);
}

TEST_F(CameraTest, ScreenPointRaysPassThroughTheProjectedPoint) {
    Place({2, 8, -10}, {35, 20, 0});
    EXPECT_NEAR(glm::distance(cam->ScreenPointToRay({360, 640, 0}).direction, cam->transform().forward()), 0,
                1e-4f);
    const Vector3 points[] = {{0, 0, 0}, {4, 1, 3}, {-3, 2, 8}, {2.5f, 0, -2}};
    for (const auto& p : points) {
        Vector3 s = cam->WorldToScreenPoint(p);
        ASSERT_GT(s.z, 0);
        // s.z holds the point's own depth, yet the ray must still start on the near plane.
        Ray r = cam->ScreenPointToRay(s);
        EXPECT_NEAR(glm::length(r.direction), 1, 1e-5f);
        EXPECT_NEAR(DistanceToRay(r, p), 0, 2e-3f) << p.x << "," << p.y << "," << p.z;
        // The ray starts on the near plane.
        EXPECT_NEAR(glm::dot(r.origin - cam->transform().position(), cam->transform().forward()), 0.5f,
                    1e-4f);
    }
}

TEST_F(CameraTest, RenderTargetSizeDrivesTheAspectHeadless) {
    // This target gives an aspect of 2 in place of the screen's 720 / 1280, and screen points are
    // then counted in the target's pixels.
    cam->targetTexture = std::make_shared<RenderTexture>(200, 100);
    Place({0, 0, 0}, {0, 0, 0});
    float halfHeight = std::tan(30 * math::Deg2Rad);
    Vector3 v = cam->WorldToViewportPoint({halfHeight * 2.0f, 0, 1});  // aspect 2: right edge
    EXPECT_NEAR(v.x, 1.0f, 1e-4f);
    Ray r = cam->ScreenPointToRay({200, 50, 0});
    EXPECT_NEAR(DistanceToRay(r, {halfHeight * 2.0f, 0, 1}), 0, 1e-3f);
}

TEST_F(CameraTest, MainCameraPrefersTheTaggedOne) {
    auto* other = world.Create("Other")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    other->gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), other);
    // The tag gives preference only while the object is active; after this the choice falls back
    // to the untagged camera.
    other->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), cam);
}

TEST(CameraLifetime, CamerasLeaveTheListWithTheirWorld) {
    {
        test::TestWorld world;
        auto* g = world.Create("Cam");
        g->AddComponent<Camera>();
        // A disabled camera is not listed, hence the count of 1 below.
        world.Create("Other")->AddComponent<Camera>()->SetEnabled(false);
        EXPECT_EQ(Camera::allCameras().size(), 1u);
        Destroy(g);
        world.Step();
        EXPECT_TRUE(Camera::allCameras().empty());
        // Left alive on purpose, so the end of the world has to take it off the static list.
        world.Create("Late")->AddComponent<Camera>();
    }
    // A later engine must not meet the cameras of an earlier one.
    EXPECT_TRUE(Camera::allCameras().empty());
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
