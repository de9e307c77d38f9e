/*
 * Tests the coin burst in two halves: its timing, from the call to Play through the delay to the
 * close, and the placing of its camera. Coins builds the component with a particle system, camera,
 * canvas image and one target, then activates it. The burst changes the global fog setting, so the
 * tests follow that along with the container's visibility.
 */
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "map/M_ParticleCoin.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "support/MathAsserts.h"

using namespace platform;

namespace {

struct Coins {
    Coins() {
        GameObject* parent = m.world->Create("Menu");
        GameObject* root = m.world->Create("M_ParticleCoin", &parent->transform());
        // Kept inactive until the references and the target are set, since the texture and the
        // camera's place are derived from them.
        root->SetActive(false);
        coins = root->AddComponent<M_ParticleCoin>();
        GameObject* container = m.world->Create("Container", &root->transform());
        coins->Container = container;
        coins->ParticleSystem = container->AddComponent<ParticleSystem>();
        coins->ParticleCamera = m.world->Create("Cam", &root->transform())->AddComponent<Camera>();
        GameObject* image = m.world->Create("Image");
        // An uneven size, so that swapped width and height would show up in the texture.
        image->AddComponent<ui::RectTransform>()->SetSizeDelta({400, 300});
        coins->CanvasRawImage = image->AddComponent<ui::RawImage>();
        target = m.world->Create("Target");
        target->transform().SetPosition({2, 3, 4});
        coins->SetTargets({target});
        root->SetActive(true);
        m.world->Step();
    }
    MenuWorld m;
    M_ParticleCoin* coins = nullptr;
    GameObject* target = nullptr;
};

}  // namespace

TEST(M_ParticleCoin, ABurstClampsItsRateAndKeepsTheFogOffUntilItCloses) {
    struct Case {
        int count, rate;
    } cases[] = {{5, 10}, {10, 10}, {120, 120}, {300, 300}, {1000, 300}};
    // The rate follows the count between 10 and 300: 5 is raised to 10, 120 stays, 1000 is cut to
    // 300.
    for (const auto& c : cases) EXPECT_EQ(M_ParticleCoin::EmissionRate(c.count), c.rate) << c.count;

    Coins c;
    // It was created under "Menu" and has detached itself by the time it has started.
    EXPECT_EQ(c.coins->transform().parent(), nullptr);  // a root object
    EXPECT_EQ(M_ParticleCoin::I(), c.coins);
    EXPECT_FALSE(c.coins->Container->activeSelf());
    c.coins->Play(1000, 1);
    EXPECT_FALSE(RenderSettings::fog);  // from the call on, the delay included
    c.m.world->StepSeconds(0.5);
    EXPECT_FALSE(RenderSettings::fog);
    EXPECT_FALSE(c.coins->Container->activeSelf());
    // 1.1 s after the call, the delay of 1 s has passed and the container is showing.
    c.m.world->StepSeconds(0.6);
    EXPECT_TRUE(c.coins->Container->activeSelf());
    EXPECT_FLOAT_EQ(c.coins->ParticleSystem->rateOverTime, 300);
    EXPECT_TRUE(c.coins->ParticleCamera->enabled());
    // At 5.7 s from the call the burst has closed, and closing it turns the fog back on.
    c.m.world->StepSeconds(4.6);
    EXPECT_FALSE(c.coins->Container->activeSelf());
    EXPECT_TRUE(RenderSettings::fog);
}

TEST(M_ParticleCoin, TheCameraFramesItsTargets) {
    Coins c;
    // The texture takes the image's size.
    ASSERT_TRUE(c.coins->Rendertexture);
    EXPECT_EQ(c.coins->Rendertexture->width(), 400);
    EXPECT_EQ(c.coins->Rendertexture->height(), 300);
    EXPECT_EQ(c.coins->CanvasRawImage->texture, c.coins->Rendertexture);
    // One target, no margins: the camera sits on the target (3 in front of the plane, 3 back).
    auto pr = c.coins->TargetPositionAndRotation({{2, 3, 4}}, 60, 1.5f);
    EXPECT_NEAR(pr.Position.x, 2, 1e-4f);
    EXPECT_NEAR(pr.Position.y, 3, 1e-4f);
    EXPECT_NEAR(pr.Position.z, 4, 1e-4f);
    EXPECT_NEAR(math::Distance(c.coins->ParticleCamera->transform().position(), {2, 3, 4}), 0, 1e-3f);
    // Margins move it back along its view; with a pitch it looks down at the same point.
    c.coins->PaddingUp = c.coins->PaddingDown = 2;
    pr = c.coins->TargetPositionAndRotation({{2, 3, 4}}, 60, 1.5f);
    EXPECT_NEAR(pr.Position.x, 2, 1e-4f);
    EXPECT_LT(pr.Position.z, 4 - 1);
    c.coins->Pitch = 30;
    pr = c.coins->TargetPositionAndRotation({{2, 3, 4}}, 60, 1.5f);
    const Vector3 toTarget = math::Normalized(Vector3(2, 3, 4) - pr.Position);
    // Both vectors have length 1, so a dot product of 1 means that the camera looks straight at
    // the target.
    EXPECT_NEAR(math::Dot(toTarget, math::Rotate(pr.Rotation, Vector3(0, 0, 1))), 1, 1e-3f);
    // Two targets apart in x both stay inside the horizontal view.
    c.coins->Pitch = 0;
    c.coins->PaddingUp = c.coins->PaddingDown = 0;
    pr = c.coins->TargetPositionAndRotation({{-5, 0, 0}, {5, 0, 0}}, 60, 0.5f);
    // Half of the horizontal view: tan 30° is about 0.577, halved by the aspect of 0.5 to 0.289,
    // which gives about 16°. A target 5 to the side therefore needs a distance of about 17.3.
    const float h = std::atan(std::tan(30 * 0.017453292f) * 0.5f);
    for (float x : {-5.0f, 5.0f}) {
        const Vector3 d = Vector3(x, 0, 0) - pr.Position;
        EXPECT_LE(std::fabs(std::atan2(d.x, d.z)), h + 1e-3f);
    }
}

TEST(M_ParticleCoin, WithoutTargetsItCentresOnTheCanvasAndSaysSo) {
    // Capturing starts before the component exists, so nothing it logs is missed.
    test::LogCapture logs;
    Coins c;
    c.coins->SetTargets(std::vector<GameObject*>{});
    // Setup is run again because the component has already placed its camera for the old target.
    c.coins->Setup();
    EXPECT_TRUE(logs.Contains("no targets"));
    // The fallback puts the camera 10 units before the container along z.
    EXPECT_NEAR(math::Distance(c.coins->ParticleCamera->transform().position(),
                               c.coins->Container->transform().position() - Vector3(0, 0, 10)),
                0, 1e-3f);
}
