#include <gtest/gtest.h>

#include "battle_ui/FructuredParticleManager.h"
#include "battle_ui/ParticleManager.h"
#include "battle_ui/SelfDestroyAnimComponent.h"
#include "content/app/EffectPrefabs.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

class Effects : public ::testing::Test {
protected:
    Effects() {
        fx = Prefab("TestEffect", [](GameObject& root) {
            root.transform().SetLocalRotation(math::Euler(0, 90, 0));  // the template's own rotation
        });
        manager = world.Create("ParticleManager")->AddComponent<ParticleManager>();
        manager->FuseBomb = fx;
        manager->Smoke = fx;
        manager->BuildMap();
    }
    test::TestWorld world;
    Prefab fx;
    ParticleManager* manager;
};

}  // namespace

TEST_F(Effects, TheMapCoversEveryTypeByNumber) {
    ASSERT_EQ(manager->ParticleObjects.size(), 14u);
    EXPECT_EQ(manager->ParticleObjects[3], fx);
    EXPECT_EQ(manager->ParticleObjects[11], fx);
    EXPECT_FALSE(manager->ParticleObjects[0].valid());
    EXPECT_EQ(manager->SpawnParticle(ParticleType::BulletBload, Vector3(0)),
              nullptr);  // no template: nothing
}

TEST_F(Effects, AnEffectWithALifetimeIsGoneWhenItEnds) {
    Ref<GameObject> timed = manager->SpawnParticle(ParticleType::FuseBomb, Vector3(1, 2, 3), 3.0f);
    Ref<GameObject> kept = manager->SpawnParticle(ParticleType::FuseBomb, Vector3(0));
    ASSERT_TRUE(timed);
    world.StepSeconds(2.9);
    EXPECT_TRUE(timed);
    world.StepSeconds(0.2);
    EXPECT_FALSE(timed);
    EXPECT_TRUE(kept);  // no lifetime: it stays
}

TEST_F(Effects, PositionSpaceRule) {
    auto* parent = world.Create("Parent");
    parent->transform().SetPosition({10, 0, 0});
    GameObject* self =
        manager->SpawnParticle(ParticleType::Smoke, Vector3(1, 0, 0), &parent->transform(), Space::Self);
    GameObject* worldSpace =
        manager->SpawnParticle(ParticleType::Smoke, Vector3(1, 0, 0), &parent->transform(), Space::World);
    ASSERT_TRUE(self && worldSpace);
    EXPECT_NEAR(self->transform().position().x, 11, 1e-4);
    EXPECT_NEAR(worldSpace->transform().position().x, 1, 1e-4);
    EXPECT_EQ(self->transform().parent(), &parent->transform());
    size_t before = world.engine().objectCount();
    EXPECT_EQ(
        manager->SpawnParticle(ParticleType::Smoke, Vector3(0), &parent->transform(), static_cast<Space>(7)),
        nullptr);
    EXPECT_EQ(world.engine().objectCount(), before);
}

TEST_F(Effects, RotationIsTheTemplatesUnlessGiven) {
    GameObject* own = manager->SpawnParticle(ParticleType::Smoke, Vector3(0));
    GameObject* given = manager->SpawnParticle(ParticleType::Smoke, Vector3(0), math::Euler(0, 0, 0));
    EXPECT_NEAR(math::EulerAngles(own->transform().rotation()).y, 90, 1e-3);
    EXPECT_NEAR(math::Angle(given->transform().rotation(), math::Identity), 0, 1e-3);
    auto* parent = world.Create("P");
    GameObject* under = manager->SpawnParticle(ParticleType::Smoke, Vector3(0), 1.0f, &parent->transform());
    EXPECT_EQ(under->transform().parent(), &parent->transform());
}

TEST_F(Effects, UnderARotatedParentAnEffectWithoutRotationFacesLikeItsTemplate) {
    auto* parent = world.Create("Turned");
    parent->transform().SetRotation(math::Euler(0, 45, 0));
    parent->transform().SetPosition({5, 0, 0});
    const Quaternion own = math::Euler(0, 90, 0);
    GameObject* spawned[] = {
        manager->SpawnParticle(ParticleType::Smoke, Vector3(1, 0, 0), &parent->transform(), Space::World),
        manager->SpawnParticle(ParticleType::Smoke, Vector3(1, 0, 0), &parent->transform(), Space::Self),
        manager->SpawnParticle(ParticleType::Smoke, Vector3(1, 0, 0), 2.0f, &parent->transform()),
    };
    for (GameObject* g : spawned) {
        ASSERT_TRUE(g);
        EXPECT_EQ(g->transform().parent(), &parent->transform());
        EXPECT_NEAR(math::Angle(g->transform().rotation(), own), 0, 1e-2);
    }
    EXPECT_NEAR(math::Distance(spawned[0]->transform().position(), Vector3(1, 0, 0)), 0, 1e-4);
}

// The game's own templates: short particle bursts that end long before a long lifetime.
class GameEffects : public ::testing::Test {
protected:
    GameEffects() {
        manager = world.Create("ParticleManager")->AddComponent<ParticleManager>();
        EffectPrefabs::Fill(*manager);
    }
    static bool AnyAlive(GameObject& g) {
        for (auto* ps : g.GetComponentsInChildren<ParticleSystem>(true))
            if (ps->isAlive()) return true;
        return false;
    }
    test::TestWorld world;
    ParticleManager* manager;
};

TEST_F(GameEffects, WithoutALifetimeTheEffectStaysAndCanBeShownAgain) {
    Ref<GameObject> kept = manager->SpawnParticle(ParticleType::FuseBomb, Vector3(0));
    ASSERT_TRUE(kept);
    world.StepSeconds(8);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(AnyAlive(*kept));  // the burst is over, the effect is still there
    for (auto* ps : kept->GetComponentsInChildren<ParticleSystem>(true)) ps->Play();
    world.Step();
    EXPECT_TRUE(AnyAlive(*kept));
}

TEST_F(GameEffects, ALongLifetimeOutlivesTheParticles) {
    Ref<GameObject> timed = manager->SpawnParticle(ParticleType::Smoke, Vector3(0), 6.0f);
    Ref<GameObject> rotated =
        manager->SpawnParticle(ParticleType::itemPick, Vector3(0), 6.0f, math::Euler(0, 30, 0));
    ASSERT_TRUE(timed && rotated);
    world.StepSeconds(5.8);
    EXPECT_TRUE(timed);
    EXPECT_TRUE(rotated);
    EXPECT_FALSE(AnyAlive(*timed));
    world.StepSeconds(0.4);
    EXPECT_FALSE(timed);
    EXPECT_FALSE(rotated);
}

TEST(SelfDestroyAnimComponent, RemovesTheAnimatedObjectsParentOnExit) {
    test::TestWorld world;
    auto* root = world.Create("Effect");
    auto* child = world.Create("Anim", &root->transform());
    auto* animator = child->AddComponent<Animator>();
    Ref<GameObject> ref(root);
    SelfDestroyAnimComponent hook;
    hook.OnStateExit(*animator, AnimatorStateInfo{}, 0);
    world.Step();
    EXPECT_FALSE(ref);
}

TEST(FructuredParticleManager, EmitsTwoColouredParticlesWhereAsked) {
    test::TestWorld world;
    auto* go = world.Create("Fructured");
    auto* fm = go->AddComponent<FructuredParticleManager>();
    auto* ps = world.Create("System", &go->transform())->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->rateOverTime = 0;
    ps->shape = ParticleSystem::Shape::Point;
    ps->startSpeed = 0;
    fm->system1 = ps;
    world.Step();
    EXPECT_EQ(FructuredParticleManager::Singleton, fm);
    fm->Emit({4, 1, 2}, Color(1, 0, 0, 1));
    ASSERT_EQ(ps->particleCount(), 2);
    for (auto& p : ps->particles()) {
        EXPECT_NEAR(math::Distance(ps->ParticleWorldPosition(p), Vector3(4, 1, 2)), 0, 1e-3);
        EXPECT_EQ(p.color, Color(1, 0, 0, 1));
    }
}
