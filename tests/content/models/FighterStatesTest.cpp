/*
 * Checks the animation states of the fighter and archer models: that they exist, look different
 * from one another and are reached through the parameters game code sets. The first test samples
 * poses straight from the controller's layer definitions, without playing them, then drives the
 * same animator live. The second plays an archer and reads the direction of its bow arm from the
 * world rotation. Both create a TestWorld before building a model and step it to let transitions
 * happen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/models/FighterModel.h"
#include "content/models/ModelKit.h"
#include "content/models/SiegeModels.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/PoseRig.h"
#include "platform/core/GameObject.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// How far apart two poses are, in degrees and centimetres over every part.
float Distance(const Pose& a, const Pose& b) {
    float d = 0;
    // Positions are weighted by 100, so a part moved by 0.1 counts as much as one turned by 10
    // degrees.
    for (int i = 0; i < Pose::kCount; ++i)
        d += math::Magnitude(a.euler[i] - b.euler[i]) + 100 * math::Magnitude(a.position[i] - b.position[i]);
    return d;
}

// The pose a state shows a little before its middle: wind-ups, strides and falls all under way.
Pose Sample(const AnimatorLayerDef& layer, const std::string& state) {
    int i = layer.FindState(state);
    EXPECT_GE(i, 0) << state;
    // EXPECT_GE records a failure but does not leave the function, so this return keeps index -1
    // away from the states array.
    if (i < 0) return {};
    const AnimatorStateDef& s = layer.states[static_cast<size_t>(i)];
    // The same moment goes in twice, as a fraction and scaled by the length: a state of length 2
    // is sampled at 0.4 and 0.8.
    return PoseRig::Evaluate(s.pose, 0.4f, 0.4f * s.length);
}

}  // namespace

TEST(FighterStatesTest, EveryStateTheGameCallsExistsAndLooksDifferent) {
    test::TestWorld world;
    GameObject* f = FighterModel::Build();
    auto* animator = f->GetComponent<Animator>();
    ASSERT_TRUE(animator && animator->controller());
    const AnimatorController& c = *animator->controller();
    for (const char* p : {"Run", "Crouch", "Blend", "dance", "Dance", "GetUp"})
        EXPECT_GE(c.FindParameter(p), 0) << p;

    std::vector<std::pair<std::string, Pose>> shown;
    std::vector<std::string> base{"Idle", "Run", "Crouch", "Throw", "Die", "GetUp", "Dance"};
    // The numbered states "2" to "13" add twelve to the seven named ones.
    for (int n = 2; n <= 13; ++n) base.push_back(std::to_string(n));
    for (auto& s : base) shown.emplace_back(s, Sample(c.layers[0], s));
    for (const char* s : {"Hit1", "Hit2"}) shown.emplace_back(s, Sample(c.layers[1], s));
    // Starting j after i compares each pair once: 21 states make 210 pairs.
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_GT(Distance(shown[i].second, shown[j].second), 20.0f)
                << shown[i].first << " and " << shown[j].first << " look alike";

    // The lower-case flag the win sets on archers and fighters starts the dance.
    animator->SetBool("dance", true);
    world.StepSeconds(0.5);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Dance");
    animator->SetBool("dance", false);
    world.StepSeconds(0.5);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Idle");
}

TEST(FighterStatesTest, ArcherRaisesItsBowWhileFiring) {
    test::TestWorld world;
    GameObject* a = SiegeModels::BuildArcher();
    auto* animator = a->GetComponent<Animator>();
    ASSERT_TRUE(animator && animator->controller());
    Transform* bowArm = ModelKit::Find(a->transform(), "ArmL");
    ASSERT_TRUE(bowArm);
    world.StepSeconds(0.3);
    Vector3 resting = bowArm->rotation() * math::Down;
    animator->SetBool("Fire", true);
    world.StepSeconds(0.5);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Shoot");
    // The bow arm points ahead of the archer, not down.
    Vector3 aiming = bowArm->rotation() * math::Down;
    EXPECT_LT(resting.y, -0.9f);
    // A dot product above 0.9 keeps the arm within about 26 degrees of straight ahead.
    EXPECT_GT(math::Dot(aiming, a->transform().forward()), 0.9f);
    // Fire is still set here, so the dance has to win over shooting.
    animator->SetBool("dance", true);
    world.StepSeconds(0.5);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Dance");
}
